/*
 * Implements the endings as short sequences of SetError, SetResult and Finish calls on the Output.
 * The two daemon-status endings share DaemonFailureText and differ only in whether Finish follows
 * a failure. EndWithTrueUnlessHostFails runs an action and catches HostCtlException, so that the
 * result and Finish are set in one place.
 */
#include "support/CommandEndings.h"

#include <sstream>

#include "HostCtl/Lib.h"

namespace HalvikCli {
namespace TarnNamespace {

using Fendle::MetaObj::MetaBool;

void EndWithResult(const OutputPtr& output,
                   const boost::shared_ptr<Fendle::MetaObj::MetaObject>& result) {
  output->SetResult(result);
  output->Finish();
}

void EndWithText(const OutputPtr& output, const std::string& text) {
  EndWithResult(output, Fendle::MetaObj::MetaString::New(text));
}

void EndWithTrue(const OutputPtr& output) { EndWithResult(output, MetaBool::New(true)); }

void EndWithError(const OutputPtr& output, const std::string& text) { output->SetError(text); }

void EndWithErrorAndFinish(const OutputPtr& output, const std::string& text) {
  output->SetError(text);
  output->Finish();
}

void EndWithErrorAndFalse(const OutputPtr& output, const std::string& text) {
  output->SetError(text);
  output->SetResult(MetaBool::New(false));
}

void EndWithErrorFalseAndFinish(const OutputPtr& output, const std::string& text) {
  EndWithErrorAndFalse(output, text);
  output->Finish();
}

namespace {

std::string DaemonFailureText(TarnLib_Status status, const std::string& failurePrefix) {
  std::ostringstream text;
  // std::endl appends the line feed. For example, a failurePrefix of "Failed: " gives "Failed: ",
  // then the status text, then "\n".
  text << failurePrefix << TarnLib_Err2String(status) << std::endl;
  return text.str();
}

}  // namespace

void EndWithDaemonStatus(const OutputPtr& output, TarnLib_Status status,
                         const std::string& failurePrefix) {
  // A success is ended the same way by both status variants: EndWithTrue sets true and finishes.
  if (status == TARNLIB_OK) {
    EndWithTrue(output);
    return;
  }
  EndWithError(output, DaemonFailureText(status, failurePrefix));
}

void EndWithDaemonStatusAndFinish(const OutputPtr& output, TarnLib_Status status,
                                  const std::string& failurePrefix) {
  if (status == TARNLIB_OK) {
    EndWithTrue(output);
    return;
  }
  EndWithErrorAndFinish(output, DaemonFailureText(status, failurePrefix));
}

void EndWithTrueUnlessHostFails(const OutputPtr& output, const std::string& failurePrefix,
                                const std::function<void()>& action) {
  try {
    action();
    // The true result is set only after action returns, so a throw leaves no true result behind.
    output->SetResult(MetaBool::New(true));
  } catch (const HostCtl::Lib::HostCtlException& e) {
    EndWithErrorAndFalse(output, failurePrefix + e.GetMessage(false));
  }
  // Finish comes after the try, so the normal path and the caught path both reach it.
  output->Finish();
}

}  // namespace TarnNamespace
}  // namespace HalvikCli
