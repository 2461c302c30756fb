/*
 * Turns command-line words into a CallSpec::Input checked against an InputSpec. Pass walks the
 * words once. It stops at the terminator, collects a tool option's values when the spec does not
 * claim that name, and notes help words. Every other word goes to Take, which resolves the option,
 * refuses duplicates, reads its value and has Store convert it by parameter type. After the first
 * error Pass only keeps walking for help and the tool option. Help clears any error; otherwise the
 * required options are checked. Parse throws the error, while ParseWithTool returns it in
 * ParsedWords.
 */
#include "fendle/ArgumentParser.h"

#include <boost/algorithm/string/predicate.hpp>
#include <charconv>
#include <cstdint>

#include "fendle/Text.h"

namespace Fendle {
namespace CommandLine {

using CallSpec::ParameterSpec;
using CallSpec::ParameterType;

UsageError::UsageError(const std::string& message) : std::runtime_error(message) {}

UsageError::~UsageError() = default;

namespace {

using Text::Echo;

std::string OptionName(const ParameterSpec& parameter) { return "--" + parameter.GetName(); }

const char kTerminator[] = "--";

// "Unknown option" with the closest long names, for a long option only: one
// letter is too little to guess from.
[[noreturn]] void RefuseUnknown(const std::string& word, const CallSpec::InputSpec& spec) {
  // Suggestions are offered only for words beginning with "--". Names are compared without dashes,
  // and the dashes are put back on each suggestion.
  std::string text = "Unknown option " + Echo(word);
  if (word.compare(0, 2, "--") == 0) {
    std::vector<std::string> names;
    for (const auto& parameter : spec.GetParameters()) names.push_back(parameter->GetName());
    std::vector<std::string> closest = Text::ClosestNames(word.substr(2), names);
    for (std::string& name : closest) name = "--" + name;
    text += Text::SuggestionText(closest);
  }
  throw UsageError(text);
}

// Options of these types may be given repeatedly; each occurrence appends a value.
bool IsList(ParameterType type) {
  return type == ParameterType::StringList || type == ParameterType::IntList ||
         type == ParameterType::BoolList;
}

// A signed decimal with nothing around it: no blanks, no base prefix, no junk.
int64_t ParseInt(const ParameterSpec& parameter, const std::string& text) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  // from_chars takes a minus but not a plus sign.
  if (begin != end && *begin == '+' && end - begin > 1 && begin[1] != '-') ++begin;
  int64_t value = 0;
  // The base is fixed at 10 and from_chars skips no whitespace, so "0x10" and " 5" both fail the
  // check below.
  std::from_chars_result parsed = std::from_chars(begin, end, value, 10);
  if (parsed.ec == std::errc::result_out_of_range) {
    throw UsageError("Value " + Echo(text) + " of option " + OptionName(parameter) +
                     " is out of range for a 64-bit integer");
  }
  // The ptr check refuses trailing text: "12abc" parses 12 but is rejected.
  if (parsed.ec != std::errc() || parsed.ptr != end) {
    throw UsageError("Value " + Echo(text) + " of option " + OptionName(parameter) +
                     " is not an integer");
  }
  return value;
}

// Matching ignores case, so "YES", "True" and "0" are accepted. Any other text, including an empty
// one, is refused.
bool ParseBool(const ParameterSpec& parameter, const std::string& text) {
  for (const char* word : {"true", "1", "yes"}) {
    if (boost::algorithm::iequals(text, word)) return true;
  }
  for (const char* word : {"false", "0", "no"}) {
    if (boost::algorithm::iequals(text, word)) return false;
  }
  throw UsageError("Value " + Echo(text) + " of option " + OptionName(parameter) +
                   " must be true or false");
}

}  // namespace

// A null spec becomes an empty one, so the other methods can always dereference spec_.
ArgumentParser::ArgumentParser(const boost::shared_ptr<CallSpec::InputSpec>& spec)
    : spec_(spec ? spec : CallSpec::InputSpec::New()) {}

boost::shared_ptr<CallSpec::Input> ArgumentParser::Parse(
    const std::vector<std::string>& words) const {
  // With helpWords false, "--help" is an ordinary word: Take refuses it unless the spec declares a
  // parameter named help.
  const ParsedWords parsed = Pass(words, "", "", false);
  if (!parsed.error.empty()) throw UsageError(parsed.error);
  return parsed.input;
}

// Only the help mark is read; errors from other words do not hide a help request.
bool ArgumentParser::AsksForHelp(const std::vector<std::string>& words) const {
  return Pass(words, "", "", true).help;
}

std::size_t ArgumentParser::Take(const std::vector<std::string>& words, std::size_t at,
                                 std::set<std::string>& given, CallSpec::Input& input) const {
  const std::string& word = words[at];
  boost::shared_ptr<ParameterSpec> parameter;
  bool inlineValue = false;
  std::string value;
  // The length test means "--" alone never reaches this branch.
  if (word.size() > 2 && word.compare(0, 2, "--") == 0) {
    std::string::size_type equals = word.find('=');
    // For "--rows=5", equals is at 6 and the length 6 - 2 = 4 takes "rows", leaving value "5".
    // "--rows=" gives an empty inline value.
    std::string name = word.substr(2, equals == std::string::npos ? equals : equals - 2);
    if (equals != std::string::npos) {
      inlineValue = true;
      value = word.substr(equals + 1);
    }
    parameter = spec_->FindParameter(name);
    if (!parameter) RefuseUnknown("--" + name, *spec_);
  } else if (word.size() > 1 && word[0] == '-' && word[1] != '-') {
    parameter = spec_->FindAlias(word.substr(1));
    if (!parameter) RefuseUnknown(word, *spec_);
  } else {
    throw UsageError("Unexpected argument " + Echo(word));
  }

  const ParameterType type = parameter->GetType();
  // Duplicates are detected by the canonical name, so giving a non-list option once by its long
  // name and once by its alias is refused.
  if (!IsList(type) && !given.insert(parameter->GetName()).second) {
    throw UsageError("Option " + OptionName(*parameter) + " is given more than once");
  }
  if (type == ParameterType::Flag) {
    if (inlineValue) throw UsageError("Option " + OptionName(*parameter) + " takes no value");
    input.SetFlag(parameter->GetName());
    return at;
  }
  // Take returns the index of the last word it consumed, so Pass's loop resumes after the value.
  if (!inlineValue) {
    // The next word is the value even when it starts with a dash ("-t -5").
    if (at + 1 >= words.size()) {
      throw UsageError("Option " + OptionName(*parameter) + " needs a value");
    }
    value = words[++at];
  }
  Store(*parameter, value, input);
  return at;
}

// Mirrors Take's lookup without throwing. A long word with "=" carries its value inline, so it
// returns null and Pass does not skip the next word.
boost::shared_ptr<ParameterSpec> ArgumentParser::Named(const std::string& word) const {
  if (word.size() > 2 && word.compare(0, 2, "--") == 0) {
    if (word.find('=') != std::string::npos) return nullptr;
    return spec_->FindParameter(word.substr(2));
  }
  if (word.size() > 1 && word[0] == '-' && word[1] != '-') return spec_->FindAlias(word.substr(1));
  return nullptr;
}

ParsedWords ArgumentParser::ParseWithTool(const std::vector<std::string>& words,
                                          const std::string& toolName,
                                          const std::string& toolAlias) const {
  return Pass(words, toolName, toolAlias, true);
}

ParsedWords ArgumentParser::Pass(const std::vector<std::string>& words, const std::string& toolName,
                                 const std::string& toolAlias, bool helpWords) const {
  ParsedWords parsed;
  // The tool option, and its short alias, apply only when the spec declares no parameter of that
  // name. For example, with tool name "format" and no such parameter, both "--format=json" and
  // "--format json" go to toolValues.
  const bool toolTaken = !toolName.empty() && !spec_->FindParameter(toolName);
  const std::string toolOption = toolTaken ? "--" + toolName : "";
  const std::string toolShort =
      toolTaken && !toolAlias.empty() && !spec_->FindAlias(toolAlias) ? "-" + toolAlias : "";
  // "-h" means help only while the spec leaves h free as an alias.
  const bool shortHelp = !spec_->FindAlias("h");
  const boost::shared_ptr<CallSpec::Input> input = CallSpec::Input::New();
  std::set<std::string> given;
  for (std::size_t at = 0; at < words.size(); ++at) {
    const std::string& word = words[at];
    if (word == kTerminator) {
      // Only the first word after the terminator is reported, and only when no earlier error
      // exists; the walk then stops.
      if (at + 1 < words.size() && parsed.error.empty()) {
        parsed.error = "Unexpected argument " + Echo(words[at + 1]);
      }
      break;
    }
    // Compares the leading characters against "--name=" to catch the inline form.
    if (toolTaken && word.compare(0, toolOption.size() + 1, toolOption + "=") == 0) {
      parsed.toolValues.push_back(word.substr(toolOption.size() + 1));
      continue;
    }
    if (toolTaken && (word == toolOption || (!toolShort.empty() && word == toolShort))) {
      // A tool option without a value throws at once instead of being recorded, even from
      // ParseWithTool.
      if (at + 1 >= words.size() || words[at + 1] == kTerminator) {
        throw UsageError("Option " + toolOption + " needs a value");
      }
      parsed.toolValues.push_back(words[++at]);
      continue;
    }
    if (helpWords && (word == "--help" || (shortHelp && word == "-h"))) {
      parsed.help = true;
      continue;
    }
    if (parsed.error.empty()) {
      try {
        at = Take(words, at, given, *input);
        continue;
      } catch (const UsageError& e) {
        parsed.error = e.what();
      }
    }
    // Past the first error the words are only walked, for help and the tool's
    // option: an option's value is skipped.
    const boost::shared_ptr<ParameterSpec> parameter = Named(word);
    // Skips the value of a non-flag option, so in "--name --help" after an error, "--help" is
    // taken as the value and not as a help request.
    if (parameter && parameter->GetType() != ParameterType::Flag) ++at;
  }
  // Help wins over everything: the error is cleared, input stays null and required options go
  // unchecked.
  if (parsed.help) {
    parsed.error.clear();
    return parsed;
  }
  if (parsed.error.empty()) {
    std::string missing;
    for (const auto& parameter : spec_->GetParameters()) {
      // All missing required options are named together, for example "Missing required option:
      // --a, --b".
      if (parameter->IsRequired() && !input->IsSet(parameter->GetName())) {
        missing += (missing.empty() ? "" : ", ") + OptionName(*parameter);
      }
    }
    if (!missing.empty()) parsed.error = "Missing required option: " + missing;
  }
  // Input is set only when no error remains, so a caller gets either an input or an error text.
  if (parsed.error.empty()) parsed.input = input;
  return parsed;
}

void ArgumentParser::Store(const ParameterSpec& parameter, const std::string& value,
                           CallSpec::Input& input) const {
  const std::string& name = parameter.GetName();
  // Scalar types are set and list types appended. Take handles flags before it calls Store, so the
  // Flag case is only reached when Store is called directly.
  switch (parameter.GetType()) {
    case ParameterType::String:
      input.SetString(name, value);
      break;
    case ParameterType::StringList:
      input.AddString(name, value);
      break;
    case ParameterType::Int:
      input.SetInt(name, ParseInt(parameter, value));
      break;
    case ParameterType::IntList:
      input.AddInt(name, ParseInt(parameter, value));
      break;
    case ParameterType::Bool:
      input.SetBool(name, ParseBool(parameter, value));
      break;
    case ParameterType::BoolList:
      input.AddBool(name, ParseBool(parameter, value));
      break;
    case ParameterType::Flag:
      input.SetFlag(name);
      break;
  }
}

}  // namespace CommandLine
}  // namespace Fendle
