// The SYNOPSIS and COMMANDS parts of hyrasim(1), made from the declarations of
// Commands.h and written into the hand-written page.
#include <cctype>
#include <cstring>
#include <sstream>
#include <string>

#include "Commands.h"
#include "fendle/Text.h"

namespace HyraSimTool {

namespace {

using Fendle::Text::RoffText;

// mandoc's limit for a line of text.
constexpr std::size_t kLineBytes = 80;

std::string Typed(const std::string& text) { return RoffText(text, true); }
std::string Prose(const std::string& text) { return RoffText(text, false); }

// A value as the page shows it: "FILE" as file.
std::string ValueWord(const std::string& name) {
  std::string word;
  for (char c : name) word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return word;
}

std::string Bold(const std::string& text) { return "\\fB" + Typed(text) + "\\fR"; }
std::string Italic(const std::string& text) { return "\\fI" + Typed(ValueWord(text)) + "\\fR"; }

void WriteSynopsis(std::ostream& out) {
  bool first = true;
  for (const Form& form : kForms) {
    if (!first) out << ".br\n";
    first = false;
    out << ".B hyrasim " << Typed(form.command) << "\n";
    if (form.operand == Operand::Word) {
      out << ".RB (";
      bool firstWord = true;
      for (const std::string& word : WordsOf(form)) {
        out << (firstWord ? " " : " | ") << Typed(word);
        firstWord = false;
      }
      out << " )\n";
    }
    if (form.operand == Operand::Operation) out << ".I operation\n";
    for (const Option* option : OptionsOf(form)) {
      const bool value = option->value != Value::None;
      if (form.selects) {
        out << ".B " << Typed(option->name) << "\n";
        if (value) out << ".I " << ValueWord(option->valueName) << "\n";
      } else if (value) {
        out << ".RB [ " << Typed(option->name) << "\n.IR " << ValueWord(option->valueName)
            << " ]\n";
      } else {
        out << ".RB [ " << Typed(option->name) << " ]\n";
      }
    }
  }
}

// The tag of a form in the command list: "init --scenario file".
std::string Tag(const Form& form) {
  std::string tag = Bold(form.command);
  if (form.operand == Operand::Word) {
    std::string words;
    for (const std::string& word : WordsOf(form)) words += (words.empty() ? "" : "|") + word;
    tag += " " + Bold(words);
  }
  if (form.operand == Operand::Operation) tag += " " + Italic("OPERATION");
  for (const Option* option : OptionsOf(form)) {
    std::string text = Bold(option->name);
    if (option->value != Value::None) text += " " + Italic(option->valueName);
    tag += " " + (form.selects ? text : "[" + text + "]");
  }
  return tag;
}

// The help of a form as sentences, each on lines of its own of at most 80
// bytes, as roff wants them: options in bold, the values the form names in
// italics. A form with neither operand nor options is its command's.
std::string Sentences(const Form& form) {
  std::string text = form.help;
  if (form.operand == Operand::None && OptionsOf(form).empty()) {
    for (const Command& command : kCommands) {
      if (std::strcmp(command.name, form.command) == 0) text = command.help;
    }
  }
  text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  text += ".";
  if (*form.more != '\0') text += std::string(" ") + form.more;
  std::istringstream words(text);
  std::string line, word, written;
  while (words >> word) {
    std::size_t end = word.find_last_not_of(".,;:)");
    std::size_t begin = word.find_first_not_of("(");
    if (end == std::string::npos || begin == std::string::npos || begin > end) {
      begin = 0;
      end = word.size() - 1;
    }
    const std::string bare = word.substr(begin, end + 1 - begin);
    bool value = bare == "OPERATION";
    for (const Option* option : OptionsOf(form)) value = value || bare == option->valueName;
    std::string shown = Prose(bare);
    if (bare.compare(0, 2, "--") == 0) shown = Bold(bare);
    if (value) shown = Italic(bare);
    shown = word.substr(0, begin) + shown + word.substr(end + 1);
    if (!line.empty() && line.size() + 1 + shown.size() > kLineBytes) {
      written += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + shown;
    if (word.back() == '.') {
      written += line + "\n";
      line.clear();
    }
  }
  return line.empty() ? written : written + line + "\n";
}

void WriteCommands(std::ostream& out) {
  for (const Form& form : kForms) out << ".TP\n" << Tag(form) << "\n" << Sentences(form);
}

}  // namespace

void WriteManPage(const std::string& page, std::ostream& out) {
  std::istringstream lines(page);
  std::string line;
  while (std::getline(lines, line)) {
    if (line == "@SYNOPSIS@") {
      WriteSynopsis(out);
    } else if (line == "@COMMANDS@") {
      WriteCommands(out);
    } else {
      out << line << "\n";
    }
  }
}

}  // namespace HyraSimTool
