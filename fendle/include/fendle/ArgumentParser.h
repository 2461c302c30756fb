// Turns the words after a command's path into the command's parsed Input.
//
//   --name VALUE, --name=VALUE, -a VALUE   an option that takes a value; the
//                                          next word is taken even when it
//                                          starts with a dash
//   --name, -a                             a Flag
//   --                                     ends the options; the command
//                                          takes no other words, so any word
//                                          after it is refused
//
// Everything the command could not run with is refused with a UsageError
// before the command sees it.
#pragma once

#include <boost/shared_ptr.hpp>
#include <set>
#include <string>
#include <vector>

#include "Fendle/CallSpec.h"
#include "fendle/UsageError.h"

namespace Fendle {
namespace CommandLine {

// What one pass over a command's words found.
struct ParsedWords {
  boost::shared_ptr<CallSpec::Input> input;  // null when help is asked or error is set
  bool help = false;                         // "--help" (or "-h") stood where an option is expected
  std::vector<std::string> toolValues;       // the values of the tool's option, in order
  std::string error;                         // the first usage error, when help is not asked
};

class ArgumentParser {
 public:
  explicit ArgumentParser(const boost::shared_ptr<CallSpec::InputSpec>& spec);

  // Throws UsageError for an unknown option, a stray word, a missing or bad
  // value, a single-valued option given twice or a missing required option.
  boost::shared_ptr<CallSpec::Input> Parse(const std::vector<std::string>& words) const;

  // True when "--help" (or "-h", unless the command has an alias "h") stands
  // where an option is expected, not where it is the value of the option
  // before it ("-v --help" names something --help) or after "--".
  bool AsksForHelp(const std::vector<std::string>& words) const;

  // Parse and AsksForHelp in one pass, which also takes "--toolName VALUE",
  // "--toolName=VALUE" and "-toolAlias VALUE" where an option is expected, for
  // an option the tool offers beside the command's own; a command that
  // declares the name (or the alias) itself keeps it. Help asked wins over
  // any other error; only a tool option without its value throws UsageError.
  ParsedWords ParseWithTool(const std::vector<std::string>& words, const std::string& toolName,
                            const std::string& toolAlias) const;

 private:
  // ParseWithTool; with helpWords false "--help" and "-h" are options like any other.
  ParsedWords Pass(const std::vector<std::string>& words, const std::string& toolName,
                   const std::string& toolAlias, bool helpWords) const;

  // The parameter a word at an option's place names, or null.
  boost::shared_ptr<CallSpec::ParameterSpec> Named(const std::string& word) const;

  // Takes the option at words[at] and its value into input; answers the index
  // of the last word used. Throws UsageError.
  std::size_t Take(const std::vector<std::string>& words, std::size_t at,
                   std::set<std::string>& given, CallSpec::Input& input) const;

  // Stores one value of parameter, converted to its type.
  void Store(const CallSpec::ParameterSpec& parameter, const std::string& value,
             CallSpec::Input& input) const;

  boost::shared_ptr<CallSpec::InputSpec> spec_;
};

}  // namespace CommandLine
}  // namespace Fendle
