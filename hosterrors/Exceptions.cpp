/*
 * Defines the exceptions of the HostCtl and OskCtl libraries: each keeps the message and
 * KelmMessage it was built with, and OskCtlException also the source file and line it was given.
 * GetMessage and what() both answer from the one stored message, so the text a handler prints is
 * the same whichever it calls. KelmMessage is only default-constructible here, and its id is read
 * through GetId.
 */
#include "HostCtl/Lib.h"
#include "OskCtl/Lib.h"

namespace HostCtl {
namespace Lib {

KelmMessage::KelmMessage() = default;

const std::string& KelmMessage::GetId() const { return id_; }

HostCtlException::HostCtlException(const std::string& message, const KelmMessage& kelmMessage)
    : message_(message), kelmMessage_(kelmMessage) {}

HostCtlException::~HostCtlException() = default;

// The details flag is not consulted: with or without details, the answer is the message given to
// the constructor.
std::string HostCtlException::GetMessage(bool /*withDetails*/) const { return message_; }

// The pointer points into message_, so it stays valid only as long as this exception object lives.
const char* HostCtlException::what() const noexcept { return message_.c_str(); }

const KelmMessage& HostCtlException::GetKelmMessage() const { return kelmMessage_; }

}  // namespace Lib
}  // namespace HostCtl

namespace OskCtl {
namespace Lib {

OskCtlException::OskCtlException(const std::string& message, const std::string& sourceFile,
                                 int line, const HostCtl::Lib::KelmMessage& kelmMessage)
    : message_(message), sourceFile_(sourceFile), line_(line), kelmMessage_(kelmMessage) {}

OskCtlException::~OskCtlException() = default;

std::string OskCtlException::GetMessage(bool /*withDetails*/) const { return message_; }

// Like the HostCtl form, this answers from the stored message without adding the source file or
// line.
const char* OskCtlException::what() const noexcept { return message_.c_str(); }

const std::string& OskCtlException::GetSourceFile() const { return sourceFile_; }

int OskCtlException::GetLine() const { return line_; }

const HostCtl::Lib::KelmMessage& OskCtlException::GetKelmMessage() const { return kelmMessage_; }

}  // namespace Lib
}  // namespace OskCtl
