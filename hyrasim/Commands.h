// hyrasim's commands, their words and options, declared once: the parser, the
// usage text, the completion scripts and the manual page all read this table.
#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace HyraSimTool {

// What follows an option on the command line.
enum class Value {
  None,    // a switch
  File,    // a file name
  Number,  // a whole number
  Text,    // any text
};

struct Option {
  const char* name;       // with its dashes: "--scenario"
  Value value;            // what follows it
  const char* valueName;  // the value as the usage shows it ("FILE"), or "" for a switch
  const char* help;       // one line, lower case, no full stop
};

// What a form takes before its options.
enum class Operand {
  None,
  Word,       // one of the words in Form::words
  Operation,  // an operation the world can arm, as `fail --list` names them
};

// One way to call a command: one entry of the usage. The forms of a command
// exclude each other, and so do their options. A form whose option is
// `selects` is chosen by that option and takes nothing else; the options of
// any other form are optional and may follow in any order.
struct Form {
  const char* command;
  Operand operand;
  const char* words;  // for Operand::Word: the words, "start|stop"
  bool selects;       // its one option is required and chooses the form
  Option options[4];  // the first ones; the rest have no name
  const char* help;   // one line or more, lower case, no full stop
  const char* more;   // for the manual page: sentences added to the help, or ""
};

struct Command {
  const char* name;
  const char* help;     // one line, lower case, no full stop
  const char* refusal;  // the usage error for a call that fits none of its forms
};

inline constexpr Command kCommands[] = {
    {"init", "replace the world", "init takes --demo or --scenario FILE"},
    {"show", "print the world", "show takes only --json"},
    {"daemon", "start or stop the simulated Tarnd", "daemon takes start or stop"},
    {"fail", "make a host operation fail on purpose", "fail needs an OPERATION, --clear or --list"},
    {"journal", "print or empty the journal of host calls", "journal takes only --json or --clear"},
    {"completion", "print a shell completion script", "completion takes bash, zsh or fish"},
    {"help", "print the usage", ""},  // takes any words, and prints the usage
};

// The forms in the order the usage lists them, kept one form to a row.
// clang-format off
inline constexpr Form kForms[] = {
    {"init", Operand::None, "", true,
     {{"--demo", Value::None, "", "replace the world by the demo world"}},
     "replace the world by the demo world", ""},
    {"init", Operand::None, "", true,
     {{"--scenario", Value::File, "FILE", "replace the world by the scenario in FILE"}},
     "replace the world by the scenario in FILE (JSON)",
     "The file has the shape that show --json prints. A scenario is read strictly: a misspelt or "
     "repeated key, a value outside its field's range or a duplicate name is refused naming the "
     "field."},
    {"show", Operand::None, "", false,
     {{"--json", Value::None, "", "print the world as a scenario"}},
     "print the world; --json prints it as a scenario",
     "It only reads the world, so a world the user may read but not write can be shown."},
    {"daemon", Operand::Word, "start|stop", false, {}, "start or stop the simulated Tarnd", ""},
    {"fail", Operand::Operation, "", false,
     {{"--message", Value::Text, "TEXT", "the error text of the failing calls"},
      {"--after", Value::Number, "N", "how many calls pass first (default 0)"},
      {"--times", Value::Number, "K", "how many calls fail (default 1)"},
      {"--null", Value::None, "", "answer nothing without an error"}},
     "make OPERATION fail: the first N calls pass (default 0), the next K calls (default 1) "
     "fail with TEXT, or with --null answer nothing without an error",
     ""},
    {"fail", Operand::None, "", true, {{"--clear", Value::None, "", "disarm every operation"}},
     "disarm every operation", ""},
    {"fail", Operand::None, "", true,
     {{"--list", Value::None, "", "list the operations that can be armed"}},
     "list the operations that can be armed", ""},
    {"journal", Operand::None, "", false,
     {{"--json", Value::None, "", "print the journal as JSON"}},
     "print the latest host calls (at most 10,000), oldest first: operation, arguments and "
     "outcome (passed, refused, failed or nothing)",
     ""},
    {"journal", Operand::None, "", true, {{"--clear", Value::None, "", "empty the journal"}},
     "empty the journal", ""},
    {"completion", Operand::Word, "bash|zsh|fish", false, {},
     "print the completion script of the shell", ""},
    {"help", Operand::None, "", false, {}, "print this text", ""},
};
// clang-format on

// The form of `fail` that lists the operations it arms, for completion.
inline constexpr const char* kOperationListing[] = {"fail", "--list"};

// A command line hyrasim cannot follow; reported with a hint at the usage.
struct UsageError {
  std::string text;
};

// A command line read against the table.
struct Call {
  const Command* command = nullptr;
  const Form* form = nullptr;                 // null for a request for help (--help, -h)
  std::string operand;                        // the word or operation, or empty
  std::map<std::string, std::string> values;  // option name -> value ("" for a switch)

  bool Has(const std::string& option) const { return values.count(option) != 0; }
  // The value of a Value::Number option; `fallback` when it was not given.
  int64_t Number(const std::string& option, int64_t fallback) const;
};

// Reads `args`, the words after `command`, against the table. Throws
// UsageError for a command line that fits none of the command's forms.
Call Parse(const std::string& command, const std::vector<std::string>& args);

// The words of a form's operand ("start|stop" gives start and stop).
std::vector<std::string> WordsOf(const Form& form);

// The options of a form (those with a name).
std::vector<const Option*> OptionsOf(const Form& form);

// The text `hyrasim help` prints.
const std::string& UsageText();

// The shells `hyrasim completion` writes a script for.
const std::vector<std::string>& CompletionShells();

// Writes the completion script of `shell` (one of CompletionShells()).
void WriteCompletionScript(const std::string& shell, std::ostream& out);

// Writes the manual page from `page`, a template in which the lines
// "@SYNOPSIS@" and "@COMMANDS@" stand for the parts made from the table.
void WriteManPage(const std::string& page, std::ostream& out);

}  // namespace HyraSimTool
