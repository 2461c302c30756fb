/*
 * Builds the bash, zsh and fish completion scripts from the command tree loaded now. StopsOf walks
 * the tree into Stops (each namespace and runnable command, plus the completion word), each with
 * the child names and options offered there. The shell writers turn the stops into shell code, and
 * WriteFilled splices that code into a static script at its marker; bash and zsh share
 * WriteShTable, zsh adds described menu entries, and fish gets one complete line per child and
 * option. RunCompletion checks the completion word's arguments and writes the script only when it
 * was built whole.
 */
#include "hyracli/Completion.h"

#include <algorithm>
#include <sstream>

#include "CompletionScripts.h"
#include "TreeWalk.h"
#include "fendle/Formatter.h"
#include "fendle/Text.h"
#include "hyracli/GlobalOptions.h"
#include "hyracli/HyraCli.h"

namespace Hyracli {

namespace {

using Fendle::CallSpec::ParameterType;
using Fendle::Text::FishQuote;
using Fendle::Text::ShellQuote;

// What an option takes after it on the command line.
enum class Value { None, Text, Bool, Formatter, Directory, File };

// One option as offered at a stop, made from a command's parameter or from one of the tool's
// global options.
struct Option {
  std::string name;   // long name, without dashes
  std::string alias;  // one letter, or empty
  Value value;
  std::string help;  // one line
};

enum class Kind { Namespace, Command, Shells };

struct Child {
  std::string name;
  std::string description;  // one line
};

// One place a user can stand on the command line: a namespace, a command, or
// the completion word itself (which takes a shell name).
struct Stop {
  // This is the case key in the generated scripts, for example "ns sub" for a nested namespace;
  // the root's key is the empty text.
  std::string path;  // the words from the root, joined by blanks; empty for the root
  Kind kind;
  std::vector<Child> children;  // namespaces and commands, or shell names
  std::vector<Option> options;
};

// Texts that span lines are shown on one.
std::string OneLine(const std::string& text) {
  std::string line;
  // For example, "List items.\n" becomes "List items."; tabs become blanks as well.
  for (char c : text) line += (c == '\n' || c == '\t') ? ' ' : c;
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// The menu line of a parameter: its type, whether it is required, and its help.
std::string OptionLine(const Fendle::CallSpec::ParameterSpec& parameter) {
  // The line is the type's name, then ", required" when the parameter must be given, then ": " and
  // the help when there is any.
  const std::string line = Fendle::CallSpec::ParameterTypeName(parameter.GetType()) +
                           (parameter.IsRequired() ? ", required" : "");
  const std::string help = OneLine(parameter.GetHelp());
  return help.empty() ? line : line + ": " + help;
}

// A parameter cannot declare that it names a file (configtarn add --policy
// does), so a string completes file names, as bash's -o default would.
Value ValueOf(ParameterType type) {
  switch (type) {
    case ParameterType::Flag:
      return Value::None;
    case ParameterType::Bool:
    case ParameterType::BoolList:
      return Value::Bool;
    case ParameterType::String:
    case ParameterType::StringList:
      return Value::File;
    // The remaining types take free text: the shell waits for a value but has nothing to offer.
    default:
      return Value::Text;
  }
}

Value ValueOf(OptionValue value) {
  switch (value) {
    case OptionValue::Formatter:
      return Value::Formatter;
    case OptionValue::Directory:
      return Value::Directory;
    case OptionValue::File:
      return Value::File;
    default:
      // A global option of any other value kind takes nothing after it.
      return Value::None;
  }
}

Option ToolOptionOf(const GlobalOption& option) {
  return {option.name, option.alias, ValueOf(option.value), option.help};
}

// The global options that ask for help, which every namespace and command takes too.
std::vector<Option> HelpOptions() {
  std::vector<Option> options;
  for (const GlobalOption& option : kGlobalOptions) {
    // Only options named help are kept, so every stop but the root offers help and none of the
    // tool's other global options.
    if (option.name == std::string("help")) options.push_back(ToolOptionOf(option));
  }
  return options;
}

std::vector<Stop> StopsOf(const boost::shared_ptr<Fendle::AutoCli::NamespaceNode>& root) {
  std::vector<Stop> stops;
  VisitTree(root, [&stops](const boost::shared_ptr<Fendle::AutoCli::NamespaceNode>& node) {
    // Only the root has no parent, so only its path is empty; deeper paths join the names with
    // blanks.
    Stop stop{
        node->GetParent() ? node->GetPathString(' ') : std::string(), Kind::Namespace, {}, {}};
    if (boost::shared_ptr<Fendle::AutoCli::Command> command = AsCommand(node)) {
      stop.kind = Kind::Command;
      // Held here: the parameters belong to the input declaration, which may be made per call.
      const boost::shared_ptr<Fendle::CallSpec::InputSpec> spec = command->GetInputSpec();
      for (const auto& parameter : spec->GetParameters()) {
        stop.options.push_back({parameter->GetName(), parameter->GetAlias(),
                                ValueOf(parameter->GetType()), OptionLine(*parameter)});
      }
    } else if (node->GetType() == Fendle::AutoCli::NodeType::Command) {
      return;  // not runnable, so nothing to complete
    }
    for (const auto& child : node->GetNamespaceNodes()) {
      stop.children.push_back({child->GetName(), OneLine(child->GetDescription())});
    }
    const std::vector<Option> help = HelpOptions();
    stop.options.insert(stop.options.end(), help.begin(), help.end());
    stops.push_back(stop);
  });
  // The root takes the global options and the tool's own completion word.
  Stop& top = stops.front();
  top.options.clear();
  for (const GlobalOption& option : kGlobalOptions) top.options.push_back(ToolOptionOf(option));
  // The completion word is added only when no registered node already has that name, so such a
  // node keeps its own completions.
  if (!root->HasNamespaceNode(kCompletionWord)) {
    top.children.push_back({kCompletionWord, "Print a shell completion script."});
    // The shells stop's path is the completion word itself, so the word after it is offered the
    // shell names.
    Stop shells{kCompletionWord, Kind::Shells, {}, {}};
    for (const std::string& shell : CompletionShells()) shells.children.push_back({shell, ""});
    stops.push_back(shells);
  }
  return stops;
}

std::vector<std::string> WordsOf(const Option& option) {
  // The long spelling comes first, then the alias: an option named help with alias h gives --help
  // and -h.
  std::vector<std::string> words{"--" + option.name};
  if (!option.alias.empty()) words.push_back("-" + option.alias);
  return words;
}

// "a b c" as a quoted list: 'a' 'b' 'c'.
std::string ShList(const std::vector<std::string>& words) {
  std::string list;
  // Each word is quoted on its own; no words give an empty text, so the script writes an empty
  // array ().
  for (const std::string& word : words) list += (list.empty() ? "" : " ") + ShellQuote(word);
  return list;
}

std::vector<std::string> NamesOf(const std::vector<Child>& children) {
  std::vector<std::string> names;
  for (const Child& child : children) names.push_back(child.name);
  return names;
}

std::vector<std::string> OptionWords(const std::vector<Option>& options) {
  std::vector<std::string> words;
  for (const Option& option : options) {
    for (const std::string& word : WordsOf(option)) words.push_back(word);
  }
  return words;
}

const char* KindWord(Kind kind) {
  switch (kind) {
    case Kind::Command:
      return "cmd";
    case Kind::Shells:
      return "shell";
    default:
      return "ns";
  }
}

// Every spelling of a Bool value the parser takes (in any case), and the
// formatter names, as offered after their option.
std::vector<std::string> ValuesOf(Value value) {
  // Offered in lower case, although the parser takes any case.
  if (value == Value::Bool) return {"true", "false", "yes", "no", "1", "0"};
  if (value == Value::Formatter) return Fendle::Format::FormatterNames();
  // Other value kinds have no fixed words to offer.
  return {};
}

// The table bash and zsh share: what each place on the command line offers,
// and which options take a value and which values.
void WriteShTable(const std::vector<Stop>& stops, std::ostream& out) {
  out << "# The place named by the words in $1: sets __hyracli_kind (ns, cmd or shell),\n"
         "# __hyracli_reply (the words that may follow) and __hyracli_options.\n"
         "__hyracli_node() {\n"
         "  case \"$1\" in\n";
  for (const Stop& stop : stops) {
    // One case arm per stop sets all three variables in one line.
    out << "    " << ShellQuote(stop.path) << ") __hyracli_kind=" << KindWord(stop.kind)
        << "; __hyracli_reply=(" << ShList(NamesOf(stop.children)) << "); __hyracli_options=("
        << ShList(OptionWords(stop.options)) << ");;\n";
  }
  // An unknown path makes __hyracli_node fail, so the script can tell a mistyped word from a known
  // place.
  out << "    *) return 1;;\n"
         "  esac\n"
         "}\n\n";

  out << "# Succeeds when option $2 at the place $1 takes a value, and sets\n"
         "# __hyracli_reply to the values to offer, or __hyracli_files to dirs or files\n"
         "# for an option that takes a directory or a file name.\n"
         "__hyracli_value() {\n"
         "  __hyracli_files=''\n"
         "  case \"$1|$2\" in\n";
  for (const Stop& stop : stops) {
    for (const Option& option : stop.options) {
      // Options that take nothing get no arm, so __hyracli_value fails for them and the next word
      // is completed as a place.
      if (option.value == Value::None) continue;
      std::string keys;
      for (const std::string& word : WordsOf(option)) {
        // One alternative per spelling, each key being the path and the word joined by |: path "a
        // b" and option x with alias y give 'a b|--x'|'a b|-y'.
        keys += (keys.empty() ? "" : "|") + ShellQuote(stop.path + "|" + word);
      }
      std::string files;
      if (option.value == Value::Directory) files = " __hyracli_files=dirs;";
      if (option.value == Value::File) files = " __hyracli_files=files;";
      out << "    " << keys << ")" << files << " __hyracli_reply=("
          << ShList(ValuesOf(option.value)) << ");;\n";
    }
  }
  out << "    *) return 1;;\n"
         "  esac\n"
         "}\n";
}

// The static script with the table written at its marker.
void WriteFilled(const char* script, const std::string& table, std::ostream& out) {
  const std::string text = script;
  const std::size_t marker = text.find(kCompletionTableMarker);
  out << text.substr(0, marker);
  // Without a marker, the whole script is written with no table, since substr(0, npos) takes all
  // of it.
  if (marker == std::string::npos) return;
  // The marker itself is skipped, and the rest of the script follows the table.
  out << table << text.substr(marker + std::string(kCompletionTableMarker).size());
}

void WriteBash(const std::vector<Stop>& stops, std::ostream& out) {
  std::ostringstream table;
  WriteShTable(stops, table);
  WriteFilled(kBashScript, table.str(), out);
}

// Descriptions for zsh's menus, as "name:description" with colons in the name escaped.
std::string Described(const std::string& name, const std::string& description) {
  std::string escaped;
  // zsh reads the first unescaped colon as the end of the name, so colons in the name are escaped;
  // those in the description are left as they are.
  for (char c : name) escaped += c == ':' ? std::string("\\:") : std::string(1, c);
  return description.empty() ? escaped : escaped + ":" + description;
}

void WriteZsh(const std::vector<Stop>& stops, std::ostream& out) {
  std::ostringstream table;
  WriteShTable(stops, table);
  // This function has no *) arm, so for an unknown place it sets nothing.
  table << "\n# The described words of the place $1: sets __hyracli_words and __hyracli_flags.\n"
           "__hyracli_described() {\n"
           "  case \"$1\" in\n";
  for (const Stop& stop : stops) {
    std::vector<std::string> words, flags;
    for (const Child& child : stop.children)
      words.push_back(Described(child.name, child.description));
    for (const Option& option : stop.options) {
      // Every spelling of an option carries the same help text.
      for (const std::string& word : WordsOf(option)) flags.push_back(Described(word, option.help));
    }
    table << "    " << ShellQuote(stop.path) << ") __hyracli_words=(" << ShList(words)
          << "); __hyracli_flags=(" << ShList(flags) << ");;\n";
  }
  table << "  esac\n"
           "}\n";
  WriteFilled(kZshScript, table.str(), out);
}

void WriteFish(const std::vector<Stop>& stops, std::ostream& out) {
  std::ostringstream table;
  table << "# Succeeds when option $argv[2] at the place $argv[1] takes a value.\n"
           "function __hyracli_takes_value\n"
           "    switch \"$argv[1]|$argv[2]\"\n";
  // The keys of all stops are gathered into one case arm, which returns 0 for any of them.
  std::string keys;
  for (const Stop& stop : stops) {
    for (const Option& option : stop.options) {
      if (option.value == Value::None) continue;
      for (const std::string& word : WordsOf(option)) {
        keys += " \\\n            " + FishQuote(stop.path + "|" + word);
      }
    }
  }
  // With no option that takes a value, no case arm is written, and the function always returns 1.
  if (!keys.empty()) {
    table << "        case" << keys << "\n"
          << "            return 0\n";
  }
  table << "    end\n"
           "    return 1\n"
           "end\n\n";
  for (const Stop& stop : stops) {
    // The path is quoted once as the argument of __hyracli_at and the whole call once more for -n:
    // path a b gives -n '__hyracli_at \'a b\''.
    const std::string condition = " -n " + FishQuote("__hyracli_at " + FishQuote(stop.path));
    for (const Child& child : stop.children) {
      table << "complete -c hyracli" << condition << " -a " << FishQuote(child.name);
      if (!child.description.empty()) table << " -d " << FishQuote(child.description);
      table << "\n";
    }
    for (const Option& option : stop.options) {
      table << "complete -c hyracli" << condition << " -l " << FishQuote(option.name);
      if (!option.alias.empty()) table << " -s " << FishQuote(option.alias);
      switch (option.value) {
        case Value::None:
          break;
        case Value::Text:
          table << " -r";
          break;
        case Value::Bool:
        case Value::Formatter: {
          std::string values;
          for (const std::string& value : ValuesOf(option.value)) {
            values += (values.empty() ? "" : " ") + value;
          }
          // -x makes the option require a value and turns off file completion; all values go in
          // one argument, which fish splits at the blanks.
          table << " -x -a " << FishQuote(values);
          break;
        }
        case Value::Directory:
          table << " -x -a '(__fish_complete_directories)'";
          break;
        case Value::File:
          // -r -F: the option takes a value, and file names are completed for it.
          table << " -r -F";
          break;
      }
      if (!option.help.empty()) table << " -d " << FishQuote(option.help);
      table << "\n";
    }
  }
  WriteFilled(kFishScript, table.str(), out);
}

}  // namespace

const std::vector<std::string>& CompletionShells() {
  // This order sets the usage text's list and the order in which the shells stop offers them.
  static const std::vector<std::string> kShells = {"bash", "zsh", "fish"};
  return kShells;
}

// For an unknown shell, nothing is written and false is returned; the stops are built anew for
// each script.
bool WriteCompletionScript(const std::string& shell,
                           const boost::shared_ptr<Fendle::AutoCli::NamespaceNode>& root,
                           std::ostream& out) {
  if (shell == "bash") {
    WriteBash(StopsOf(root), out);
  } else if (shell == "zsh") {
    WriteZsh(StopsOf(root), out);
  } else if (shell == "fish") {
    WriteFish(StopsOf(root), out);
  } else {
    return false;
  }
  return true;
}

int RunCompletion(const std::vector<std::string>& args,
                  const boost::shared_ptr<Fendle::AutoCli::NamespaceNode>& root, std::ostream& out,
                  std::ostream& err) {
  std::string shells;
  // The shells joined for the usage text: bash|zsh|fish.
  for (const std::string& shell : CompletionShells()) shells += (shells.empty() ? "" : "|") + shell;
  const std::string usage = std::string("Usage: hyracli ") + kCompletionWord + " " + shells + "\n";
  // --help anywhere among the arguments wins, even next to a missing or unknown shell.
  if (std::find(args.begin(), args.end(), "--help") != args.end()) {
    out << usage << "\nPrints the shell's completion script for the commands loaded now.\n";
    return kExitOk;
  }
  // The script goes to a buffer and reaches out only after the arguments proved valid.
  std::ostringstream script;
  // No argument or more than one is refused like an unknown shell, with the usage line on err.
  if (args.size() != 1 || !WriteCompletionScript(args.front(), root, script)) {
    err << "hyracli: " << kCompletionWord << " takes one shell: " << shells << "\n" << usage;
    return kExitUsage;
  }
  out << script.str();
  return kExitOk;
}

}  // namespace Hyracli
