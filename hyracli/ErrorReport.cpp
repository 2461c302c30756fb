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

// Text as XML 1.0 element content or attribute value: what is not UTF-8, and
// the control characters XML cannot carry, become U+FFFD.
void WriteXmlText(const std::string& text, std::ostream& out) {
  for (std::size_t at = 0; at < text.size();) {
    const Fendle::Text::Utf8Unit unit = Fendle::Text::NextUtf8Unit(text, at);
    const uint32_t c = unit.codePoint;
    if (!unit.valid || (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xFFFE ||
        c == 0xFFFF) {
      out << "\xEF\xBF\xBD";
    } else if (c == '&') {
      out << "&amp;";
    } else if (c == '<') {
      out << "&lt;";
    } else if (c == '>') {
      out << "&gt;";
    } else if (c == '"') {
      out << "&quot;";
    } else if (c == '\r' || c == '\t' || c == '\n') {
      out << "&#" << c << ";";  // kept through a parser's normalisation of blanks
    } else {
      out.write(text.data() + at, static_cast<std::streamsize>(unit.length));
    }
    at += unit.length;
  }
}

}  // namespace

void ErrorReport::Add(ErrorKind kind, const std::string& text) {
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
  if (messages_.empty()) return;
  if (status != 0 && boost::algorithm::iequals(formatter_, "json")) {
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
      WriteXmlText(Bare(message), err);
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
    if (shown.empty() || shown.back() != '\n') err << '\n';
  }
}

}  // namespace Hyracli
