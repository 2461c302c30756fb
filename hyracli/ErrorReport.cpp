/*
 * Gathers the messages a run reports, and writes them to standard error once the run ends. Add
 * fixes the error kind with the first message; the only later change is from kCommand to kHost.
 * Write then picks one of three layouts from the exit status and the formatter name: a JSON
 * object, an XML document, or plain lines. WriteJsonObject also serves callers that embed the
 * object in a larger JSON document.
 */
#include "ErrorReport.h"

#include <boost/algorithm/string/predicate.hpp>

#include "Fendle/MetaObj.h"
#include "fendle/FormatHints.h"
#include "fendle/Formatter.h"
#include "fendle/Text.h"

namespace Hyracli {

namespace {

// A message in a document: the line feed that ends it in plain text is the writer's.
std::string Bare(const std::string& message) {
  // Only one trailing line feed is removed: "bad\n" becomes "bad", and "bad\n\n" becomes "bad\n".
  return !message.empty() && message.back() == '\n' ? message.substr(0, message.size() - 1)
                                                    : message;
}

const char* KindName(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::kUsage:
      return "usage";
    case ErrorKind::kCommand:
      return "command";
    case ErrorKind::kHost:
      return "host";
    case ErrorKind::kUnavailable:
      return "unavailable";
    case ErrorKind::kOutput:
      return "output";
  }
  return "unknown";
}

}  // namespace

void ErrorReport::Add(ErrorKind kind, const std::string& text) {
  // Once a kind is set, only a kHost after a kCommand replaces it. For example, Add(kCommand) then
  // Add(kHost) gives "host", while Add(kHost) then Add(kCommand) stays "host".
  if (!kindSet_ || (kind_ == ErrorKind::kCommand && kind == ErrorKind::kHost)) kind_ = kind;
  kindSet_ = true;
  messages_.push_back(Fendle::Text::Cut(text, Fendle::Text::kMessageLimit));
}

void ErrorReport::WriteJsonObject(int status, std::ostream& out) const {
  const boost::shared_ptr<Fendle::MetaObj::MetaStruct> error =
      Fendle::MetaObj::MetaStruct::New("error");
  error->SetField("kind", KindName(kind_));
  error->SetField("exit", static_cast<int64_t>(status));
  std::vector<std::string> messages;
  for (const std::string& message : messages_) messages.push_back(Bare(message));
  error->SetField("messages", messages);
  Fendle::Format::WriteJson(error, Fendle::Format::FormatHints(), -1, out);
}

void ErrorReport::Write(int status, std::ostream& err) const {
  // With no messages nothing is written, even when the status is a failure.
  if (messages_.empty()) return;
  // Status 0 always takes the plain-line path below, even when the formatter is json or xml.
  if (status != 0 && boost::algorithm::iequals(formatter_, "json")) {
    // The object is wrapped as {"error":{...}} and ended with one line feed, so the document fills
    // exactly one line.
    err << "{\"error\":";
    WriteJsonObject(status, err);
    err << "}\n";
    return;
  }
  if (status != 0 && boost::algorithm::iequals(formatter_, "xml")) {
    err << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<error kind=\"" << KindName(kind_)
        << "\" exit=\"" << status << "\">\n";
    for (const std::string& message : messages_) {
      err << "  <message>";
      Fendle::Format::WriteXmlEscaped(Bare(message), false, err);
      err << "</message>\n";
    }
    err << "</error>\n";
    return;
  }
  // Messages may echo what a user typed or the host stored: control bytes are
  // shown escaped, so nothing drives the terminal.
  for (const std::string& message : messages_) {
    const std::string shown = Fendle::Text::TerminalSafe(message);
    err << shown;
    // A message that already ends in a line feed gets no second one; an empty message still
    // becomes one empty line.
    if (shown.empty() || shown.back() != '\n') err << '\n';
  }
}

}  // namespace Hyracli
