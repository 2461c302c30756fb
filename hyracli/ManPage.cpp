/*
 * Generates roff manual pages, one for the tool itself and one for each command found by walking
 * the namespace tree. Each page is built in an in-memory stream by small section writers, and
 * Wrapped then breaks its long text lines before the page is written out. The tool page and every
 * command page share the exit status, diagnostics and environment sections through
 * WriteCommonSections. Examples are parsed once from a text file by ReadManPageExamples and given
 * to each command page by ExamplesOf. WriteManPages ties it together by writing NAME.1 files into
 * one directory and returning their names.
 */
#include "hyracli/ManPage.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "TreeWalk.h"
#include "fendle/FormatHints.h"
#include "fendle/Formatter.h"
#include "fendle/ResultFields.h"
#include "fendle/Text.h"
#include "hyracli/Completion.h"
#include "hyracli/GlobalOptions.h"
#include "hyracli/HyraCli.h"
#include "hyracli/PluginLoader.h"

namespace Hyracli {

namespace {

using Fendle::AutoCli::Command;
using Fendle::AutoCli::NamespaceNode;
using Fendle::Text::RoffText;

const char kManual[] = "Hyra host commands";

std::string Typed(const std::string& text) { return RoffText(text, true); }

// A paragraph of free text, line by line: a line starting with a period or an
// apostrophe would be read as a request, and blanks at a line's ends and empty
// lines would each be a warning, so they become a break or are dropped.
void WriteText(const std::string& text, std::ostream& out) {
  std::istringstream lines(text);
  std::string line;
  bool first = true;
  while (std::getline(lines, line)) {
    const std::size_t begin = line.find_first_not_of(" \t");
    const std::size_t end = line.find_last_not_of(" \t");
    // A line holding only blanks is skipped. It emits neither text nor a break, so runs of blank
    // lines vanish.
    if (begin == std::string::npos) continue;
    line = line.substr(begin, end - begin + 1);
    // The .br goes between kept lines, never before the first one. Each input line therefore
    // starts an output line without an empty break leading the paragraph.
    if (!first) out << ".br\n";
    first = false;
    // After trimming, a line such as "  .conf" becomes ".conf". It is then written as "\&.conf" so
    // roff prints it instead of reading a request.
    if (line[0] == '.' || line[0] == '\'') out << "\\&";
    out << RoffText(line, false) << "\n";
  }
}

void WriteHeader(const std::string& name, const ManPageInfo& info, std::ostream& out) {
  std::string title = name;
  // The cast to unsigned char keeps toupper defined for bytes above 127. For example,
  // "hyracli-vm-list" becomes "HYRACLI-VM-LIST" in the title.
  std::transform(title.begin(), title.end(), title.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  // The .TH fields are the title, section 1, the date, a quoted "hyracli VERSION" and the quoted
  // manual name.
  out << ".TH " << Typed(title) << " 1 " << info.date << " \"hyracli " << info.version << "\" \""
      << kManual << "\"\n";
}

// The first line of a description, for the NAME line and the command list.
std::string Summary(const std::string& description) {
  // With no newline, find returns npos and substr keeps the whole description. An empty
  // description yields an empty line.
  const std::string line = description.substr(0, description.find('\n'));
  const std::size_t begin = line.find_first_not_of(" \t");
  // Only leading blanks are removed. A first line that is empty or all blanks gives an empty
  // summary, which callers test for.
  return begin == std::string::npos ? std::string() : line.substr(begin);
}

std::string FormatterList() {
  std::string list;
  for (const std::string& name : Fendle::Format::FormatterNames()) {
    // The first name gets no comma. Names a and b give "\fBa\fR, \fBb\fR".
    list += (list.empty() ? "\\fB" : ", \\fB") + Typed(name) + "\\fR";
  }
  return list;
}

void WriteGlobalOptions(std::ostream& out) {
  for (const GlobalOption& option : kGlobalOptions) {
    out << ".TP\n\\fB\\-\\-" << Typed(option.name) << "\\fR";
    // The alias is a C string, and an empty one means the option has no short form.
    if (*option.alias != '\0') out << ", \\fB\\-" << Typed(option.alias) << "\\fR";
    if (option.value == OptionValue::Formatter) out << " \\fIname\\fR";
    if (option.value == OptionValue::Directory) out << " \\fIdirectory\\fR";
    if (option.value == OptionValue::File) out << " \\fIfile\\fR";
    out << "\n";
    // Appending the period first guarantees help[0] exists even for empty help. For example,
    // "print more" becomes "Print more.".
    std::string help = std::string(option.help) + ".";
    help[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(help[0])));
    WriteText(help, out);
    if (option.value == OptionValue::Formatter) {
      out << "One of " << FormatterList() << ".\n";
    }
  }
}

// Every formatter with its summary, and what a reader of csv must know.
void WriteFormats(std::ostream& out) {
  out << ".SH OUTPUT FORMATS\n"
         "Each command picks its default; \\fB\\-\\-formatter\\fR chooses another.\n";
  for (const Fendle::Format::FormatterEntry& entry : Fendle::Format::Formatters()) {
    out << ".TP\n.B " << Typed(entry.name) << "\n" << RoffText(entry.summary, false) << ".\n";
  }
  out << ".PP\n"
         "\\fBcsv\\fR writes every cell as the value is, quoted only where RFC 4180 needs it,\n"
         "and changes nothing to suit a spreadsheet. A spreadsheet may treat a cell that\n"
         "begins with \\fB=\\fR, \\fB+\\fR, \\fB\\-\\fR or \\fB@\\fR as a formula: "
         "import such output as text.\n";
}

struct ExitStatusText {
  int status;
  const char* text;
};

// The order of this table is the order of the EXIT STATUS section.
const ExitStatusText kExitStatuses[] = {
    {kExitOk, "Success."},
    {kExitCommandFailed,
     "The command reported an error, or an exception left it; the error text is on standard "
     "error and nothing is on standard output."},
    {kExitUsage, "Usage error: the command line could not be run as written."},
    {kExitPlugin,
     "A plug-in could not be loaded or registered (for example because the Tarnd daemon is "
     "stopped)."},
};

// What a script reads on standard error when a run fails.
void WriteDiagnostics(std::ostream& out) {
  out << ".SH DIAGNOSTICS\n"
         "Error texts go to standard error.\n"
         "Under \\fB\\-\\-formatter json\\fR a failing run writes instead one JSON document on one "
         "line:\n"
         ".PP\n"
         ".nf\n"
         "{\"error\":{\"kind\":\"usage\",\"exit\":2,\"messages\":[\"...\",\"...\"]}}\n"
         ".fi\n"
         ".PP\n"
         "and under \\fB\\-\\-formatter xml\\fR an XML document, "
         "\\fB<error kind=\"usage\" exit=\"2\">\\fR holding one \\fB<message>\\fR per message.\n"
         "The messages are the texts the plain form prints, as they are (not escaped for a "
         "terminal).\n"
         "With \\fB\\-\\-batch\\fR under \\fB\\-\\-formatter json\\fR, each line's outcome is "
         "instead one line of JSON on standard output:\n"
         "its \\fBline\\fR number, its \\fBwords\\fR, its \\fBexit\\fR status, and its "
         "\\fBresult\\fR, the inner object of its \\fBerror\\fR document, or the \\fBtext\\fR it "
         "printed.\n"
         ".PP\n"
         "The \\fBkind\\fR is one of:\n"
         ".TP\n.B usage\nthe command line could not be run as written (exit status 2);\n"
         ".TP\n.B command\nthe command refused or reported an error (exit status 1);\n"
         ".TP\n.B host\nan exception left the command, such as a failed host call (exit status "
         "1);\n"
         ".TP\n.B unavailable\na plug-in could not be loaded or registered (exit status 3);\n"
         ".TP\n.B output\nthe result could not be rendered or written (exit status 1).\n";
}

void WriteCommonSections(std::ostream& out) {
  out << ".SH EXIT STATUS\n";
  for (const ExitStatusText& entry : kExitStatuses) {
    // The status is printed as its number, in bold, as the tag of each entry.
    out << ".TP\n.B " << entry.status << "\n" << entry.text << "\n";
  }
  WriteDiagnostics(out);
  out << ".SH ENVIRONMENT\n"
         ".TP\n.B HYRA_SIM_DB\n"
         "The simulated host's world, an SQLite file that its first use fills with the demo "
         "world.\n"
         "Without it the world is \\fI$XDG_STATE_HOME/hyrasim/world.db\\fR, else "
         "\\fI~/.local/state/hyrasim/world.db\\fR.\n"
         ".TP\n.B HYRACLI_PLUGIN_DIR\n"
         "The directory whose \\fI*.plugin.so\\fR files are loaded, when "
         "\\fB\\-\\-plugin\\-dir\\fR is not given.\n"
         "Without either, the plug-ins are those of \\fI"
      << Typed(PluginSubdirectory()) << "\\fR from the directory holding \\fBhyracli\\fR.\n";
}

std::string PathOf(const NamespaceNode& node) { return node.GetPathString(' '); }

// The fields of the result in display order, from the declarations the
// formatters follow; nested records' fields indented below their field.
void WriteResult(Command& command, std::ostream& out) {
  const Fendle::Format::FormatHints hints(command.GetDefaultOutputFormatParameters(),
                                          command.GetOutputSpec()->GetResultType());
  // A result type with no prototype gets no RESULT section at all.
  if (!hints.Prototype()) return;
  const std::vector<Fendle::Format::ResultField> fields = Fendle::Format::ResultFields(hints);
  out << ".SH RESULT\n"
      << "\\fI" << RoffText(Fendle::Format::ResultTypeName(hints.Prototype()), false) << "\\fR"
      << (fields.empty() ? ".\n"
                         : ", with these fields, in the order every formatter writes them "
                           "(the keys of a \\fBjson\\fR object):\n");
  int depth = 0;
  for (const Fendle::Format::ResultField& field : fields) {
    // Each step deeper opens one .RS and each step back closes one .RE. Field depths 0, 1, 1, 0
    // give one .RS before the first depth-1 field and one .RE before the last field.
    for (; depth < field.depth; ++depth) out << ".RS\n";
    for (; depth > field.depth; --depth) out << ".RE\n";
    out << ".TP\n.B \"" << Typed(field.name) << "\"\n"
        << RoffText(field.type + (field.unit.empty() ? "" : ", in " + field.unit), false) << "\n";
  }
  // This closes whatever nesting the last field left open, so the sections that follow are not
  // indented.
  for (; depth > 0; --depth) out << ".RE\n";
}

// Each example as typed at a shell prompt and what it prints, unfilled.
void WriteExamples(const std::vector<ManPageExample>& examples, std::ostream& out) {
  // A command with no matching examples gets no EXAMPLES section.
  if (examples.empty()) return;
  out << ".SH EXAMPLES\n"
         "Each example starts from the demo world\n(\\fBhyrasim init \\-\\-demo\\fR, see\n"
         ".BR hyrasim (1)):\n";
  for (const ManPageExample& example : examples) {
    // .nf keeps each output line as printed. .RS 4 indents the block, and both are undone by the
    // .fi and .RE after the steps.
    out << ".PP\n.RS 4\n.nf\n";
    for (const ManPageExample::Step& step : example.steps) {
      out << "\\fB$ " << Typed(step.commandLine) << "\\fR\n";
      std::istringstream lines(step.output);
      for (std::string line; std::getline(lines, line);) {
        // Output lines starting with a period or an apostrophe are escaped as in WriteText. Empty
        // output lines pass through and stay empty in the unfilled block.
        out << (!line.empty() && (line[0] == '.' || line[0] == '\'') ? "\\&" : "")
            << Typed(line) << "\n";
      }
    }
    out << ".fi\n.RE\n";
  }
}

// The page with every text line longer than kWidth bytes broken at blanks,
// which in filled text reads the same; between .nf and .fi a broken line ends
// in \c, which joins it to the next again. Requests stay as they are.
std::string Wrapped(const std::string& page) {
  const std::size_t kWidth = 80;
  std::istringstream lines(page);
  std::string wrapped, line;
  bool unfilled = false;
  while (std::getline(lines, line)) {
    // The .nf/.fi state is tracked before wrapping because the break style differs inside unfilled
    // blocks.
    if (line == ".nf") unfilled = true;
    if (line == ".fi") unfilled = false;
    // Requests and empty lines are copied unchanged; only text lines are broken.
    if (!line.empty() && line[0] != '.') {
      while (line.size() > kWidth) {
        // rfind from kWidth finds the last blank at or before byte 80. A line with no such blank,
        // or only one at its start, stays long.
        const std::size_t blank = line.rfind(' ', kWidth);
        if (blank == std::string::npos || blank == 0) break;
        // Unfilled, the blank stays and \c joins the next input line to this one.
        wrapped += unfilled ? line.substr(0, blank + 1) + "\\c\n" : line.substr(0, blank) + "\n";
        line = line.substr(blank + 1);
        // A line of its own that starts like a request would be read as one.
        if (!line.empty() && (line[0] == '.' || line[0] == '\'')) line = "\\&" + line;
      }
    }
    wrapped += line + "\n";
  }
  return wrapped;
}

}  // namespace

// The format has "#" comment lines, "$ COMMAND" steps, "| OUTPUT" or bare "|" lines for the
// previous step's output, and blank lines ending an example. Consecutive "$" lines with no blank
// between them form one example with several steps.
std::vector<ManPageExample> ReadManPageExamples(std::istream& text) {
  std::vector<ManPageExample> examples;
  bool open = false;  // a blank line closes the example the next step would join
  std::string line;
  // The count includes comment and blank lines, so error messages give the line's position in the
  // file.
  for (int number = 1; std::getline(text, line); ++number) {
    if (!line.empty() && line[0] == '#') continue;
    if (line.empty()) {
      open = false;
    } else if (line.compare(0, 2, "$ ") == 0) {
      // A step opens a new example only after a blank line or at the start. Every example
      // therefore holds at least one step, which ExamplesOf relies on.
      if (!open) examples.emplace_back();
      open = true;
      examples.back().steps.push_back({line.substr(2), ""});
    } else if (open && line[0] == '|' && (line.size() == 1 || line[1] == ' ')) {
      // Both "|" and "| " add an empty output line, while "| x" adds "x". Output is kept
      // newline-terminated line by line.
      examples.back().steps.back().output += (line.size() > 2 ? line.substr(2) : "") + "\n";
    } else {
      // Any other line throws, including an output line before any step or right after a blank
      // line.
      throw std::runtime_error("examples, line " + std::to_string(number) +
                               ": neither \"$ COMMAND\" nor \"| OUTPUT\"");
    }
  }
  return examples;
}

std::vector<ManPageExample> ExamplesOf(const std::vector<ManPageExample>& examples,
                                       const std::string& path) {
  // Only the last step's command line decides which command an example belongs to.
  const std::string prefix = "hyracli " + path;
  std::vector<ManPageExample> found;
  for (const ManPageExample& example : examples) {
    const std::string& line = example.steps.back().commandLine;
    if (line.compare(0, prefix.size(), prefix) == 0 &&
        (line.size() == prefix.size() || line[prefix.size()] == ' ')) {
      found.push_back(example);
    }
  }
  return found;
}

std::string ManPageName(const NamespaceNode& node) {
  std::string name = "hyracli";
  // A node without a parent is the root and names the tool's own page.
  if (!node.GetParent()) return name;
  // Each path word is appended after a hyphen, so words vm and list give "hyracli-vm-list". This
  // matches the file names WriteManPages writes.
  for (const std::string& word : node.GetPath()) name += "-" + word;
  return name;
}

void WriteToolManPage(const boost::shared_ptr<NamespaceNode>& root, const ManPageInfo& info,
                      std::ostream& page) {
  std::ostringstream out;
  WriteHeader("hyracli", info, out);
  out << ".SH NAME\nhyracli \\- " << RoffText(Summary(root->GetDescription()), false) << "\n"
      << ".SH SYNOPSIS\n"
         ".B hyracli\n"
         ".RI [ \"global options\" ]\n"
         ".I namespace\n"
         "\\&...\n"
         ".I command\n"
         ".RI [ options ]\n"
         ".br\n"
         ".B hyracli "
      << kCompletionWord
      << "\n"
         ".BR";
  for (std::size_t i = 0; i < CompletionShells().size(); ++i) {
    // The shell names are separated by " | " on the .BR line; the first is preceded only by a
    // space.
    out << (i == 0 ? " " : " | ") << Typed(CompletionShells()[i]);
  }
  out << "\n.SH DESCRIPTION\n";
  WriteText(root->GetDescription(), out);
  out << ".PP\n"
         "The commands come from plug-ins, loaded at start from the plug-in directory (see\n"
         ".BR ENVIRONMENT ).\n"
         "The words name a namespace or a command of the tree they registered; a namespace\n"
         "alone, or any words followed by \\fB\\-\\-help\\fR, prints help.\n"
         "A command's options follow its words, as \\fB\\-\\-name\\fR \\fIvalue\\fR,\n"
         "\\fB\\-\\-name=\\fR\\fIvalue\\fR or \\fB\\-a\\fR \\fIvalue\\fR;\n"
         "a Bool option takes \\fBtrue\\fR or \\fBfalse\\fR, and a list option is repeated.\n"
         "The result goes to standard output, error texts to standard error.\n"
         ".PP\n"
         ".B hyracli "
      << kCompletionWord
      << "\n"
         "prints a completion script for the named shell, made from the commands loaded now.\n"
         ".SH OPTIONS\n"
         "These global options stand before the words.\n";
  WriteGlobalOptions(out);
  WriteFormats(out);
  out << ".SH COMMANDS\n";
  std::vector<std::string> pages;
  // Only command nodes get an entry. Their page names are collected in visit order for SEE ALSO.
  VisitTree(root, [&out, &pages](const boost::shared_ptr<NamespaceNode>& node) {
    if (!AsCommand(node)) return;
    out << ".TP\n.B " << Typed(PathOf(*node)) << "\n";
    WriteText(Summary(node->GetDescription()), out);
    out << ".br\nSee\n.BR " << Typed(ManPageName(*node)) << " (1).\n";
    pages.push_back(ManPageName(*node));
  });
  WriteCommonSections(out);
  out << ".SH SEE ALSO\n";
  for (std::size_t i = 0; i < pages.size(); ++i) {
    // Every name but the last is followed by a comma.
    out << ".BR " << Typed(pages[i]) << " (1)" << (i + 1 < pages.size() ? "," : "") << "\n";
  }
  // With no commands loaded, SEE ALSO still names one page rather than staying empty.
  if (pages.empty()) out << ".BR hyrasim (1)\n";
  page << Wrapped(out.str());
}

void WriteCommandManPage(Command& command, const ManPageInfo& info, std::ostream& page) {
  std::ostringstream out;
  const std::string name = ManPageName(command);
  // Held here: the parameters belong to the input declaration, which may be made per call.
  boost::shared_ptr<Fendle::CallSpec::InputSpec> spec = command.GetInputSpec();
  const auto& parameters = spec->GetParameters();

  WriteHeader(name, info, out);
  const std::string summary = Summary(command.GetDescription());
  // An empty summary is replaced by "the PATH command" so the NAME line always has text after the
  // dash.
  out << ".SH NAME\n"
      << Typed(name) << " \\- "
      << RoffText(summary.empty() ? "the " + PathOf(command) + " command" : summary, false) << "\n"
      << ".SH SYNOPSIS\n"
      << ".B hyracli " << Typed(PathOf(command)) << "\n";
  // Optional parameters are bracketed and flags show no value. An optional valued "count" gives
  // "[--count TYPE]" in bold and italics.
  for (const auto& parameter : parameters) {
    const std::string type = Fendle::CallSpec::ParameterTypeName(parameter->GetType());
    const bool flag = parameter->GetType() == Fendle::CallSpec::ParameterType::Flag;
    out << (parameter->IsRequired() ? "" : "[") << "\\fB\\-\\-" << Typed(parameter->GetName())
        << "\\fR" << (flag ? "" : " \\fI" + Typed(type) + "\\fR")
        << (parameter->IsRequired() ? "" : "]") << "\n";
  }
  out << ".SH DESCRIPTION\n";
  WriteText(command.GetDescription().empty() ? summary : command.GetDescription(), out);
  const boost::shared_ptr<NamespaceNode> parent = command.GetParent();
  // The parent is named only when it is not the root, which is detected by it having a parent of
  // its own.
  if (parent && parent->GetParent()) {
    out << ".PP\nPart of\n.B " << Typed(PathOf(*parent)) << "\n";
    if (!Summary(parent->GetDescription()).empty()) {
      out << "(" << RoffText(Summary(parent->GetDescription()), false) << ")\n";
    }
  }
  // An empty default formatter is shown as "simple".
  const std::string formatter =
      command.GetDefaultOutputFormatter().empty() ? "simple" : command.GetDefaultOutputFormatter();
  out << ".PP\nThe result is rendered by the \\fB" << Typed(formatter)
      << "\\fR formatter unless \\fB\\-\\-formatter\\fR names another\n(" << FormatterList()
      << ").\n";

  out << ".SH OPTIONS\n";
  for (const auto& parameter : parameters) {
    const bool flag = parameter->GetType() == Fendle::CallSpec::ParameterType::Flag;
    out << ".TP\n\\fB\\-\\-" << Typed(parameter->GetName()) << "\\fR";
    if (!parameter->GetAlias().empty())
      out << ", \\fB\\-" << Typed(parameter->GetAlias()) << "\\fR";
    if (!flag) {
      out << " \\fI" << Typed(Fendle::CallSpec::ParameterTypeName(parameter->GetType())) << "\\fR";
    }
    out << "\n" << (parameter->IsRequired() ? "Required." : "Optional.") << "\n";
    if (!parameter->GetHelp().empty()) {
      out << ".br\n";
      WriteText(parameter->GetHelp(), out);
    }
  }
  // --help is listed for every command, after its declared parameters.
  out << ".TP\n\\fB\\-\\-help\\fR\nShow the command's help and do nothing else.\n";
  WriteResult(command, out);
  // Only the examples whose last step runs this command's path are included.
  WriteExamples(ExamplesOf(info.examples, PathOf(command)), out);
  WriteCommonSections(out);
  out << ".SH SEE ALSO\n.BR hyracli (1)\n";
  page << Wrapped(out.str());
}

std::vector<std::string> WriteManPages(const boost::shared_ptr<NamespaceNode>& root,
                                       const std::string& directory, const ManPageInfo& info) {
  std::vector<std::string> files;
  // Each page becomes NAME.1 in the directory, truncating any existing file. Only the bare file
  // name is recorded.
  auto write = [&directory, &files](const std::string& name, const std::string& text) {
    const std::string file = name + ".1";
    std::ofstream page(directory + "/" + file, std::ios::binary | std::ios::trunc);
    page << text;
    page.close();
    // The stream is tested after close, so a failure to open, write or flush throws the same error
    // naming the path.
    if (!page) throw std::runtime_error("cannot write " + directory + "/" + file);
    files.push_back(file);
  };
  std::ostringstream tool;
  WriteToolManPage(root, info, tool);
  // The tool page is written first, so it leads the returned list.
  write("hyracli", tool.str());
  // A throw from any command page stops the walk. Files written before it stay on disk, and the
  // list is not returned.
  VisitTree(root, [&info, &write](const boost::shared_ptr<NamespaceNode>& node) {
    boost::shared_ptr<Command> command = AsCommand(node);
    if (!command) return;
    std::ostringstream page;
    WriteCommandManPage(*command, info, page);
    write(ManPageName(*command), page.str());
  });
  return files;
}

}  // namespace Hyracli
