// The tool's global options, declared once: the parser, the root help, the
// completion scripts and the manual page all read this table.
#pragma once

#include <cstddef>
#include <string>

namespace Hyracli {

// What follows a global option on the command line.
enum class OptionValue {
  None,       // a switch
  Formatter,  // a formatter name
  Directory,  // a directory
  File,       // a file name, "-" for standard input
};

// Where on the command line an option may stand.
enum class OptionPlace {
  BeforeWords,  // only before the command words
  Anywhere,     // also among the command's own options (unless the command has one of that name)
};

// Whether an option may also stand on a line of a batch (--batch).
enum class OptionScope {
  Command,  // belongs to one command: allowed on each line of a batch
  Run,      // belongs to the whole run: only on the tool's own command line
};

struct GlobalOption {
  const char* name;       // long name, without the dashes
  const char* alias;      // one letter, or ""
  OptionValue value;      // what follows it
  const char* valueName;  // the value as help shows it ("NAME"), or "" for a switch
  const char* help;       // one line, lower case, no full stop
  OptionPlace place;
  OptionScope scope;
};

// The global options in the order help lists them.
inline constexpr GlobalOption kGlobalOptions[] = {
    {"formatter", "o", OptionValue::Formatter, "NAME", "render the result with the named formatter",
     OptionPlace::Anywhere, OptionScope::Command},
    {"plugin-dir", "", OptionValue::Directory, "DIR", "load the plug-ins from this directory",
     OptionPlace::BeforeWords, OptionScope::Run},
    {"help", "h", OptionValue::None, "", "show help for the words that follow",
     OptionPlace::Anywhere, OptionScope::Command},
    {"version", "", OptionValue::None, "", "show the versions of hyracli and its plug-ins",
     OptionPlace::BeforeWords, OptionScope::Command},
    {"batch", "", OptionValue::File, "FILE",
     "run one command per line of the file (- for standard input)", OptionPlace::BeforeWords,
     OptionScope::Run},
    {"keep-going", "", OptionValue::None, "", "with --batch, run every line even after one failed",
     OptionPlace::BeforeWords, OptionScope::Run},
};

// The option whose long name ("formatter", without dashes) or alias ("o") is
// given; null for none.
const GlobalOption* FindGlobalOption(const std::string& name);
const GlobalOption* FindGlobalAlias(const std::string& alias);

// The word on the command line that prints a completion script ("completion").
extern const char kCompletionWord[];

// The word that asks for help like --help ("help").
extern const char kHelpWord[];

}  // namespace Hyracli
