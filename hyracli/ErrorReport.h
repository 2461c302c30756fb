// What a run has to say on standard error, kept until the run ends so that it
// can be written as plain lines or, for a script, as one document.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace Hyracli {

// What failed, as the error document names it.
enum class ErrorKind {
  kUsage,        // the command line could not be run as written
  kCommand,      // the command reported an error (a refusal)
  kHost,         // an exception left the command (a failed host call)
  kUnavailable,  // a plug-in could not be loaded or registered
  kOutput,       // the result could not be rendered or written
};

class ErrorReport {
 public:
  // Adds a message. The first message names the kind, except that an
  // exception leaving a command after it reported errors makes it kHost.
  void Add(ErrorKind kind, const std::string& text);

  bool Empty() const { return messages_.empty(); }

  // The formatter the run renders with; "json" and "xml" (any case) make a
  // failure's messages one document.
  void SetFormatter(const std::string& name) { formatter_ = name; }
  const std::string& Formatter() const { return formatter_; }

  // Writes the messages on err: for a failure (status not 0) under json or
  // xml as one document, else as lines made safe for a terminal.
  void Write(int status, std::ostream& err) const;

  // {"kind": .., "exit": status, "messages": [..]} on one line, without a line feed.
  void WriteJsonObject(int status, std::ostream& out) const;

 private:
  bool kindSet_ = false;
  ErrorKind kind_ = ErrorKind::kUsage;
  std::vector<std::string> messages_;
  std::string formatter_;
};

}  // namespace Hyracli
