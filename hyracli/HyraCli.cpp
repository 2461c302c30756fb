#include "hyracli/HyraCli.h"

#include <algorithm>
#include <boost/algorithm/string/predicate.hpp>
#include <boost/pointer_cast.hpp>
#include <cerrno>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "BatchLine.h"
#include "ErrorReport.h"
#include "ExceptionText.h"
#include "Fendle/MetaObj.h"
#include "fendle/ArgumentParser.h"
#include "fendle/CommandPath.h"
#include "fendle/FormatHints.h"
#include "fendle/Formatter.h"
#include "fendle/Text.h"
#include "hyracli/Completion.h"
#include "hyracli/GlobalOptions.h"
#include "hyracli/PluginLoader.h"

namespace Hyracli {

using Fendle::AutoCli::Command;
using Fendle::AutoCli::CommandLineOf;
using Fendle::AutoCli::Namespace;
using Fendle::AutoCli::NamespaceNode;
using Fendle::AutoCli::NodeType;
using Fendle::CommandLine::UsageError;

namespace {

const char kTool[] = "hyracli";

const char kFormatterOption[] = "formatter";

// The formatter name checked against the registry; throws UsageError.
std::string CheckFormatter(const std::string& name) {
  if (!Fendle::Format::CreateFormatter(name)) {
    throw UsageError("Unknown formatter " + Fendle::Text::Echo(name) + "; choose " +
                     Fendle::Text::JoinChoices(Fendle::Format::FormatterNames()) +
                     Fendle::Text::SuggestionText(
                         Fendle::Text::ClosestNames(name, Fendle::Format::FormatterNames())));
  }
  return name;
}

int ReportUsage(ErrorReport& errors, const std::string& message, const std::string& helpLine) {
  errors.Add(ErrorKind::kUsage, std::string(kTool) + ": " + message);
  errors.Add(ErrorKind::kUsage, "Run '" + helpLine + " --help' for help.");
  return kExitUsage;
}

// Adds the error texts the command reported, in order.
void AddErrors(const Fendle::CallSpec::Output& output, ErrorReport& errors) {
  for (const std::string& error : output.GetErrors()) errors.Add(ErrorKind::kCommand, error);
}

// Reports the exception in flight that left a command (kHost) or its
// rendering (kOutput); never rethrows.
int ReportCommandException(ErrorReport& errors, ErrorKind kind = ErrorKind::kHost) {
  errors.Add(kind, std::string(kTool) + ": " +
                       CurrentExceptionText(ExceptionOrigin::kLeftOut,
                                            "the command failed with an unknown exception"));
  return kExitCommandFailed;
}

bool IsHelpWord(const std::string& word) { return word == "--help" || word == "-h"; }

// Where the command words lead, found in one walk over them.
struct PathWalk {
  boost::shared_ptr<NamespaceNode> node;  // the deepest node the words name
  bool help = false;                      // "--help" (or "-h") stood among the path's words
  std::size_t rest = 0;  // the first word after the path and the help words that follow it
};

// Follows the words from root while each names a child; "--help" and "-h"
// may stand anywhere among them and right after them, unless options ended.
PathWalk WalkPath(const boost::shared_ptr<NamespaceNode>& root,
                  const std::vector<std::string>& words, bool optionsEnded) {
  PathWalk walk;
  walk.node = root;
  for (; walk.rest < words.size(); ++walk.rest) {
    const std::string& word = words[walk.rest];
    if (!optionsEnded && IsHelpWord(word)) {
      walk.help = true;
      continue;
    }
    boost::shared_ptr<NamespaceNode> child = walk.node->GetNamespaceNode(word);
    if (!child) break;
    walk.node = child;
  }
  return walk;
}

// Children of one kind as "  name  description" lines, names aligned.
void ListChildren(const NamespaceNode& node, NodeType type, const std::string& title,
                  std::ostream& out) {
  std::vector<boost::shared_ptr<NamespaceNode> > children;
  std::size_t width = 0;
  for (const auto& child : node.GetNamespaceNodes()) {
    if (child->GetType() != type) continue;
    children.push_back(child);
    width = std::max(width, child->GetName().size());
  }
  if (children.empty()) return;
  out << "\n" << title << ":\n";
  for (const auto& child : children) {
    // Descriptions are written exactly as declared, blanks included.
    const std::string description = child->GetDescription();
    out << "  " << child->GetName();
    if (!description.empty()) {
      out << std::string(width - child->GetName().size() + 2, ' ') << description;
    }
    out << "\n";
  }
}

// The root help's list of global options, from their table.
void WriteGlobalOptionList(std::ostream& out) {
  std::vector<std::pair<std::string, std::string> > rows;
  for (const GlobalOption& option : kGlobalOptions) {
    const std::string value = *option.valueName ? std::string(" ") + option.valueName : "";
    std::string names = std::string("--") + option.name + value;
    if (*option.alias) names += std::string(", -") + option.alias + value;
    if (option.name == std::string("help")) names += std::string(", ") + kHelpWord;
    std::string help = option.help;
    if (option.value == OptionValue::Formatter) {
      help += ": " + Fendle::Text::JoinChoices(Fendle::Format::FormatterNames()) + " (any case)";
    }
    rows.emplace_back(names, help);
  }
  rows.emplace_back("--", "end the global options");
  std::size_t width = 0;
  for (const auto& row : rows) width = std::max(width, row.first.size());
  out << "\nGlobal options (before the command words; --formatter and --help also after them):\n";
  for (const auto& row : rows) {
    out << "  " << row.first << std::string(width - row.first.size() + 2, ' ') << row.second
        << "\n";
  }
  out << "\nShell completion:\n"
         "  "
      << kCompletionWord << " bash|zsh|fish" << std::string(width > 24 ? width - 24 + 2 : 2, ' ')
      << "print the shell's completion script\n";
}

void ListNamespace(const NamespaceNode& node, std::ostream& out) {
  const bool root = !node.GetParent();
  if (root) {
    out << "Usage: " << kTool << " [global options] <namespace> ... <command> [options]\n";
  } else {
    out << "Usage: " << CommandLineOf(node) << " <namespace|command> ...\n";
  }
  if (!node.GetDescription().empty()) out << "\n" << node.GetDescription() << "\n";
  if (root) {
    WriteGlobalOptionList(out);
  }
  ListChildren(node, NodeType::Namespace, "Namespaces", out);
  ListChildren(node, NodeType::Command, "Commands", out);
}

// Picks the formatter: the one asked for, else the command's default, else
// "simple" (which also writes a boolean as true or false).
std::unique_ptr<Fendle::Format::Formatter> ChooseFormatter(const std::string& asked,
                                                           const Command& command) {
  std::unique_ptr<Fendle::Format::Formatter> formatter =
      Fendle::Format::CreateFormatter(asked.empty() ? command.GetDefaultOutputFormatter() : asked);
  return formatter ? std::move(formatter) : Fendle::Format::CreateFormatter("simple");
}

// How a result is written: by the formatter, or as JSON on one line (a line
// of a batch's JSON Lines), which then tells whether a result was written.
struct Rendering {
  bool jsonLine = false;
  bool wroteResult = false;
};

int RunCommand(Command& command, const boost::shared_ptr<Fendle::CallSpec::Input>& input,
               const std::string& formatterName, Rendering& rendering, std::ostream& out,
               ErrorReport& errors) {
  boost::shared_ptr<Fendle::CallSpec::Output> output = Fendle::CallSpec::Output::New();
  boost::shared_ptr<Fendle::CallSpec::OutputSpec> outputSpec;
  try {
    outputSpec = command.GetOutputSpec();
    command.Execute(input, output);
  } catch (...) {
    // What the command reported before the exception left it is not lost.
    AddErrors(*output, errors);
    return ReportCommandException(errors);
  }

  // An error wins over any result the command also set: nothing on standard output.
  if (output->HasError()) {
    AddErrors(*output, errors);
    return kExitCommandFailed;
  }
  if (!output->IsFinished()) {
    errors.Add(ErrorKind::kCommand, std::string(kTool) + ": the command ended without finishing");
    return kExitCommandFailed;
  }
  if (!output->GetResult()) {
    errors.Add(ErrorKind::kCommand, std::string(kTool) + ": the command finished without a result");
    return kExitCommandFailed;
  }
  // Written as it is rendered: a large result is never held twice. A failure
  // while rendering may leave part of it written, and is then reported.
  try {
    const Fendle::Format::FormatHints hints(command.GetDefaultOutputFormatParameters(),
                                            outputSpec->GetResultType());
    if (rendering.jsonLine) {
      Fendle::Format::WriteJson(output->GetResult(), hints, -1, out);
      rendering.wroteResult = true;
    } else {
      ChooseFormatter(formatterName, command)->Render(output->GetResult(), hints, out);
    }
  } catch (...) {
    return ReportCommandException(errors, ErrorKind::kOutput);
  }
  return kExitOk;
}

}  // namespace

bool& GlobalOptions::Switch(const GlobalOption& option) {
  const std::string name = option.name;
  if (name == "help") return help;
  if (name == "version") return version;
  if (name == "keep-going") return keepGoing;
  throw std::logic_error("global option --" + name + " has no switch");
}

std::string& GlobalOptions::Value(const GlobalOption& option) {
  const std::string name = option.name;
  if (name == kFormatterOption) return formatter;
  if (name == "plugin-dir") return pluginDirectory;
  if (name == "batch") return batch;
  throw std::logic_error("global option --" + name + " has no value");
}

GlobalOptions ParseGlobalOptions(const std::vector<std::string>& args) {
  GlobalOptions options;
  ParseGlobalOptionsInto(args, options);
  return options;
}

void ParseGlobalOptionsInto(const std::vector<std::string>& args, GlobalOptions& options) {
  options = GlobalOptions();
  std::size_t at = 0;
  for (; at < args.size() && !args[at].empty() && args[at][0] == '-'; ++at) {
    const std::string& word = args[at];
    if (word == "--") {
      options.terminated = true;
      ++at;
      break;
    }
    const std::string::size_type equals = word.find('=');
    const GlobalOption* option = nullptr;
    if (word.compare(0, 2, "--") == 0) {
      option = FindGlobalOption(word.substr(2, equals == std::string::npos ? equals : equals - 2));
    } else if (word.size() == 2) {
      option = FindGlobalAlias(word.substr(1));
    }
    if (!option) {
      std::vector<std::string> names;
      for (const GlobalOption& known : kGlobalOptions)
        names.push_back(std::string("--") + known.name);
      throw UsageError(
          "Unknown global option " + Fendle::Text::Echo(word) +
          Fendle::Text::SuggestionText(Fendle::Text::ClosestNames(word.substr(0, equals), names)));
    }
    const std::string shown = std::string("--") + option->name;
    const bool repeated =
        std::find(options.given.begin(), options.given.end(), option) != options.given.end();
    if (!repeated) options.given.push_back(option);
    if (option->value == OptionValue::None) {
      if (equals != std::string::npos) throw UsageError("Option " + shown + " takes no value");
      options.Switch(*option) = true;
      continue;
    }
    if (repeated) throw UsageError("Option " + shown + " is given more than once");
    std::string& target = options.Value(*option);
    if (equals != std::string::npos) {
      target = word.substr(equals + 1);
    } else if (at + 1 < args.size()) {
      target = args[++at];
    }
    if (target.empty()) throw UsageError("Option " + shown + " needs a value");
  }
  if (!options.formatter.empty()) CheckFormatter(options.formatter);
  options.words.assign(args.begin() + static_cast<std::ptrdiff_t>(at), args.end());
  // "hyracli help WORDS" is "hyracli --help WORDS".
  if (!options.words.empty() && options.words.front() == kHelpWord) {
    options.help = true;
    options.words.erase(options.words.begin());
  }
}

boost::shared_ptr<Namespace> NewRootNamespace() {
  boost::shared_ptr<Namespace> root = Namespace::New();
  root->SetName(kTool);
  root->SetDescription("Manage the Hyra host.");
  boost::shared_ptr<Namespace> storage = Namespace::New();
  storage->SetDescription("Storage related operations.");
  root->RegisterNamespaceNode(storage, "storage");
  return root;
}

namespace {

int DispatchTo(const GlobalOptions& options, const boost::shared_ptr<NamespaceNode>& root,
               Rendering& rendering, std::ostream& out, ErrorReport& errors) {
  errors.SetFormatter(options.formatter);
  const PathWalk walk = WalkPath(root, options.words, options.terminated);
  const boost::shared_ptr<NamespaceNode>& node = walk.node;
  bool help = options.help || walk.help;
  if (node->GetType() == NodeType::Command) {
    boost::shared_ptr<Command> command = boost::dynamic_pointer_cast<Command>(node);
    if (!command) {
      errors.Add(ErrorKind::kCommand, std::string(kTool) + ": '" + CommandLineOf(*node) +
                                          "' is marked as a command but cannot be run");
      return kExitCommandFailed;
    }
    // After the path, "--help" counts only where an option is expected.
    const std::vector<std::string> arguments(
        options.words.begin() + static_cast<std::ptrdiff_t>(walk.rest), options.words.end());
    std::string text;
    try {
      Fendle::CommandLine::ParsedWords parsed;
      std::string formatter = options.formatter;
      try {
        // The global --formatter (-o) may also follow the command's own
        // options, where the command has no option of that name itself.
        parsed = Fendle::CommandLine::ArgumentParser(command->GetInputSpec())
                     .ParseWithTool(arguments, kFormatterOption, "o");
        for (const std::string& late : parsed.toolValues) {
          if (!formatter.empty()) throw UsageError("Option --formatter is given more than once");
          formatter = CheckFormatter(late);
          errors.SetFormatter(formatter);
        }
      } catch (const UsageError& e) {
        return ReportUsage(errors, e.what(), CommandLineOf(*command));
      }
      if (!help && !parsed.help) {
        if (!parsed.error.empty())
          return ReportUsage(errors, parsed.error, CommandLineOf(*command));
        return RunCommand(*command, parsed.input, formatter, rendering, out, errors);
      }
      text = command->GenerateHelpOutput();
    } catch (...) {
      return ReportCommandException(errors);
    }
    out << text;
    return kExitOk;
  }
  // Past a namespace's words "--help" and "-h" change nothing: it is listed.
  std::vector<std::string> words;
  for (std::size_t at = walk.rest; at < options.words.size(); ++at) {
    if (options.terminated || !IsHelpWord(options.words[at])) words.push_back(options.words[at]);
  }
  // "help" after a namespace's words lists it, unless it names a child.
  if (words.size() == 1 && words.front() == kHelpWord) words.clear();
  if (!words.empty()) {
    const std::string where = CommandLineOf(*node);
    if (words.front()[0] == '-' && !options.terminated) {
      return ReportUsage(
          errors,
          "'" + where + "' is a namespace and takes no option " + Fendle::Text::Echo(words.front()),
          where);
    }
    // At the root the tool's own words are names too.
    std::vector<std::string> names = node->GetNamespaceNodeNames();
    if (!node->GetParent()) {
      for (const char* word : {kHelpWord, kCompletionWord}) {
        if (std::find(names.begin(), names.end(), word) == names.end()) names.push_back(word);
      }
    }
    return ReportUsage(
        errors,
        "Unknown namespace or command " + Fendle::Text::Echo(words.front()) + " in '" + where +
            "'" + Fendle::Text::SuggestionText(Fendle::Text::ClosestNames(words.front(), names)),
        where);
  }
  ListNamespace(*node, out);
  return kExitOk;
}

}  // namespace

int Dispatch(const GlobalOptions& options, const boost::shared_ptr<NamespaceNode>& root,
             std::ostream& out, std::ostream& err) {
  ErrorReport errors;
  Rendering rendering;
  const int status = DispatchTo(options, root, rendering, out, errors);
  errors.Write(status, err);
  return status;
}

void WriteVersions(const std::vector<PluginVersion>& plugins, std::ostream& out) {
  out << kTool << " " << HYRA_VERSION << "\n";
  for (const PluginVersion& plugin : plugins) {
    out << plugin.name << " " << (plugin.version.empty() ? "(no version)" : plugin.version) << "\n";
  }
}

namespace {

// The versions as a result: {"Tool", "Version", "Plugins": [{"File", "Version"}]},
// a plug-in without a version note with an empty Version.
void RenderVersions(const std::vector<PluginVersion>& plugins, const std::string& formatter,
                    Rendering& rendering, std::ostream& out) {
  const auto plugin = Fendle::MetaObj::MetaStruct::New("Plugin");
  plugin->SetField("File", "");
  plugin->SetField("Version", "");
  const auto list = Fendle::MetaObj::MetaList::New(Fendle::MetaObj::MetaType::Struct, plugin);
  for (const PluginVersion& loaded : plugins) {
    const auto row = Fendle::MetaObj::MetaStruct::New("Plugin");
    row->SetField("File", loaded.name);
    row->SetField("Version", loaded.version);
    list->Append(row);
  }
  const auto versions = Fendle::MetaObj::MetaStruct::New("Versions");
  versions->SetField("Tool", kTool);
  versions->SetField("Version", HYRA_VERSION);
  versions->SetField("Plugins", list);
  const Fendle::Format::FormatHints hints({}, versions);
  if (rendering.jsonLine) {
    Fendle::Format::WriteJson(versions, hints, -1, out);
    rendering.wroteResult = true;
  } else {
    Fendle::Format::CreateFormatter(formatter)->Render(versions, hints, out);
  }
}

// True for a run that needs no plug-in: the versions, and help asked for the
// root itself ("hyracli --help"; a bare "hyracli" still fails as it did).
bool NeedsNoPlugin(const GlobalOptions& options) {
  return options.version || (options.help && options.words.empty());
}

// The tree the plug-ins filled, and what the tool knows of them.
struct LoadedTree {
  boost::shared_ptr<NamespaceNode> root;
  std::vector<PluginVersion> versions;
  std::string directory;  // where plug-ins were looked for; empty: none were
};

// Runs what one command line asks on the loaded tree: the versions, a
// completion script, help or a command.
int RunWords(const GlobalOptions& options, const LoadedTree& tree, Rendering& rendering,
             std::ostream& out, ErrorReport& errors) {
  errors.SetFormatter(options.formatter);
  if (options.version) {
    try {
      if (options.formatter.empty() && !rendering.jsonLine) {
        WriteVersions(tree.versions, out);
      } else {
        RenderVersions(tree.versions, options.formatter, rendering, out);
      }
    } catch (...) {
      return ReportCommandException(errors, ErrorKind::kOutput);
    }
    return kExitOk;
  }
  // The tool's own word, unless a plug-in took that name.
  if (!options.words.empty() && options.words.front() == kCompletionWord &&
      !tree.root->HasNamespaceNode(kCompletionWord)) {
    std::vector<std::string> rest(options.words.begin() + 1, options.words.end());
    if (options.help) rest.push_back("--help");
    std::ostringstream said;
    const int status = RunCompletion(rest, tree.root, out, said);
    std::istringstream lines(said.str());
    for (std::string line; std::getline(lines, line);) errors.Add(ErrorKind::kUsage, line);
    return status;
  }
  const int status = DispatchTo(options, tree.root, rendering, out, errors);
  if (status == kExitUsage && tree.versions.empty() && !tree.directory.empty()) {
    errors.Add(ErrorKind::kUsage, std::string(kTool) + ": no plug-in was loaded from " +
                                      tree.directory + " (plug-ins are its *.plugin.so files)");
  }
  return status;
}

// The words of a batch's line that the whole run owns, refused there.
void CheckBatchLine(const GlobalOptions& line, const GlobalOptions& tool) {
  for (const GlobalOption* option : line.given) {
    if (option->scope == OptionScope::Run) {
      throw UsageError(std::string("Option --") + option->name +
                       " belongs on hyracli's own command line, not on a line of the batch");
    }
  }
  if (!line.formatter.empty() && boost::algorithm::iequals(tool.formatter, "json") &&
      !boost::algorithm::iequals(line.formatter, "json")) {
    throw UsageError("Option --formatter " + Fendle::Text::Echo(line.formatter) +
                     " cannot stand on a line of a batch that writes JSON Lines");
  }
}

// One line of JSON Lines for a line of a batch.
void WriteJsonLine(std::size_t number, const std::vector<std::string>* words, int status,
                   const std::string& output, const Rendering& rendering, const ErrorReport& errors,
                   std::ostream& out) {
  const Fendle::Format::FormatHints none;
  out << "{\"line\":" << number;
  if (words) {
    out << ",\"words\":";
    const auto list = Fendle::MetaObj::MetaList::New(Fendle::MetaObj::MetaType::String);
    for (const std::string& word : *words) list->Append(Fendle::MetaObj::MetaString::New(word));
    Fendle::Format::WriteJson(list, none, -1, out);
  }
  out << ",\"exit\":" << status;
  if (status != kExitOk) {
    out << ",\"error\":";
    errors.WriteJsonObject(status, out);
  } else if (rendering.wroteResult) {
    out << ",\"result\":" << output;
  } else {
    // Help, a listing or a completion script: text, not a result.
    out << ",\"text\":";
    Fendle::Format::WriteJson(Fendle::MetaObj::MetaString::New(output), none, -1, out);
  }
  out << "}\n";
}

int RunBatch(const GlobalOptions& tool, const LoadedTree& tree, std::ostream& out,
             std::ostream& err) {
  const bool jsonLines = boost::algorithm::iequals(tool.formatter, "json");
  std::ifstream file;
  if (tool.batch != "-") file.open(tool.batch);
  std::istream& in = tool.batch == "-" ? std::cin : file;
  int first = kExitOk;
  std::string text;
  for (std::size_t number = 1; first == kExitOk || tool.keepGoing; ++number) {
    if (!in || !std::getline(in, text)) break;
    const BatchLine line = SplitBatchLine(text);
    if (line.problem.empty() && line.words.empty()) continue;  // blank or a comment
    Rendering rendering;
    rendering.jsonLine = jsonLines;
    ErrorReport errors;
    errors.SetFormatter(tool.formatter);
    std::ostringstream held;  // a JSON line is written whole, once its status is known
    std::ostream& to = jsonLines ? held : out;
    int status = kExitOk;
    if (!line.problem.empty()) {
      status =
          ReportUsage(errors, "batch line " + std::to_string(number) + ": " + line.problem, kTool);
    } else {
      GlobalOptions options;
      try {
        ParseGlobalOptionsInto(line.words, options);
        CheckBatchLine(options, tool);
        if (options.formatter.empty()) options.formatter = tool.formatter;
      } catch (const UsageError& e) {
        if (!options.formatter.empty()) errors.SetFormatter(options.formatter);
        status = ReportUsage(errors, e.what(), kTool);
      }
      if (status == kExitOk) status = RunWords(options, tree, rendering, to, errors);
    }
    if (jsonLines) {
      WriteJsonLine(number, line.problem.empty() ? &line.words : nullptr, status, held.str(),
                    rendering, errors, out);
    } else {
      errors.Write(status, err);
    }
    out.flush();
    if (status != kExitOk && first == kExitOk) first = status;
    if (out.fail()) break;  // reported once the run ends
  }
  if (in.bad() || (tool.batch != "-" && !file.is_open())) {
    const int error = errno;
    ErrorReport errors;
    errors.SetFormatter(tool.formatter);
    const int status = ReportUsage(errors,
                                   "cannot read the batch " + Fendle::Text::Echo(tool.batch) +
                                       ": " + (error != 0 ? std::strerror(error) : "read error"),
                                   kTool);
    errors.Write(status, err);
    return first != kExitOk ? first : status;
  }
  return first;
}

// What the tool's command line may not combine with --batch.
void CheckBatchRun(const GlobalOptions& options) {
  if (options.keepGoing && options.batch.empty()) {
    throw UsageError("Option --keep-going needs --batch");
  }
  if (options.batch.empty()) return;
  if (options.help || options.version) {
    throw UsageError(std::string("Option --") + (options.help ? "help" : "version") +
                     " cannot stand beside --batch; put it on a line of the batch");
  }
  if (!options.words.empty()) {
    throw UsageError("Unexpected argument " + Fendle::Text::Echo(options.words.front()) +
                     ": with --batch the commands are the batch's lines");
  }
}

int LoadAndRun(const GlobalOptions& options, std::ostream& out, std::ostream& err,
               ErrorReport& errors) {
  // The root's help lists the tool's own namespaces (plug-ins register below
  // them), so it loads nothing: it answers even where no plug-in could open
  // its libraries.
  if (options.help && options.words.empty() && !options.version) {
    Rendering rendering;
    return DispatchTo(options, NewRootNamespace(), rendering, out, errors);
  }
  // Declared before the tree so that it is destroyed after it: command objects
  // must die while the libraries holding their code are still loaded.
  PluginLoader loader;
  LoadedTree tree;
  boost::shared_ptr<Namespace> root = NewRootNamespace();
  tree.root = root;
  try {
    tree.directory = PluginDirectory(options.pluginDirectory);
    // The versions are read from the loaded libraries: building the tree
    // (which opens the host's libraries) would add nothing to them.
    loader.LoadDirectory(tree.directory, root, !options.version);
  } catch (const PluginError& e) {
    errors.Add(ErrorKind::kUnavailable, std::string(kTool) + ": " + e.what());
    // The root's help and the versions still answer, from what did load.
    if (!NeedsNoPlugin(options)) return kExitPlugin;
  }
  tree.versions = loader.Versions();
  if (!options.batch.empty()) {
    // What loading said is written before the lines run.
    errors.Write(kExitOk, err);
    errors = ErrorReport();
    return RunBatch(options, tree, out, err);
  }
  Rendering rendering;
  return RunWords(options, tree, rendering, out, errors);
}

}  // namespace

int Run(const std::vector<std::string>& args, const boost::shared_ptr<NamespaceNode>& root,
        std::ostream& out, std::ostream& err) {
  GlobalOptions options;
  ErrorReport errors;
  int status = kExitOk;
  try {
    ParseGlobalOptionsInto(args, options);
  } catch (const UsageError& e) {
    errors.SetFormatter(options.formatter);
    status = ReportUsage(errors, e.what(), kTool);
  }
  if (status == kExitOk) {
    LoadedTree tree;
    tree.root = root;
    Rendering rendering;
    status = RunWords(options, tree, rendering, out, errors);
  }
  errors.Write(status, err);
  return status;
}

int Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  GlobalOptions options;
  ErrorReport errors;
  int status = kExitOk;
  try {
    ParseGlobalOptionsInto(args, options);
    CheckBatchRun(options);
  } catch (const UsageError& e) {
    status = ReportUsage(errors, e.what(), kTool);
  }
  errors.SetFormatter(options.formatter);
  if (status == kExitOk) status = LoadAndRun(options, out, err, errors);
  // Output that could not be written is a failure, as for any other tool
  // (a full disk, a closed descriptor); the exit status must not hide it.
  out.flush();
  if (out.fail()) {
    const int error = errno;
    errors.Add(ErrorKind::kOutput, std::string(kTool) + ": cannot write the output: " +
                                       (error != 0 ? std::strerror(error) : "write error"));
    if (status == kExitOk) status = kExitCommandFailed;
  }
  errors.Write(status, err);
  return status;
}

}  // namespace Hyracli
