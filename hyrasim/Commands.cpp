/*
 * Reads hyrasim's command lines against the kCommands and kForms tables and builds its usage text
 * from the same tables. Parse finds the command, lets ChooseForm pick one of its forms from the
 * first argument, checks the operand, then hands the rest to ReadOptions. ReadOptions fills
 * Call::values and turns anything that fits no form into a UsageError: either the command's
 * refusal, or an unknown-option message with suggestions. Synopsis and Wrapped lay out each form
 * as one usage entry. UsageText and CompletionShells compute their results once and keep them in
 * function statics.
 */
#include "Commands.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <sstream>

#include "fendle/Text.h"

namespace HyraSimTool {

namespace {

const char kUsageStart[] =
    R"(Usage: hyrasim COMMAND [OPTIONS]

Sets up and steers the simulated Hyra host that hyracli's tarn commands run
against. The world lives in the file HYRA_SIM_DB, else in
$XDG_STATE_HOME/hyrasim/world.db (XDG_STATE_HOME defaults to ~/.local/state);
its first use creates the demo world.

Commands:
)";

const char kUsageEnd[] =
    R"(
The host calls of a process that changed nothing are written to the journal
at its end, and only if the world can be written at once: on a world this
user may only read, with the disk full, or while another process holds the
world's write lock, they are left out, and nothing says so. A process that
changes the world writes them with its change, in the order of the calls.

show and journal print control characters (but the line feed) and bytes that
are not UTF-8 as a backslash and three octal digits (ESC is \033); --json
output is JSON, which escapes them itself. show and journal only read: they
never create or change the world's files (where no world file exists at all,
the first command that uses the world creates the demo world; help and
completion never touch it).
)";

// Where the help of a usage entry starts, and where its lines end.
constexpr std::size_t kHelpColumn = 26;
constexpr std::size_t kLineWidth = 78;

using Args = std::vector<std::string>;

bool IsOption(const std::string& word) { return !word.empty() && word[0] == '-'; }

// What follows a word hyrasim does not know: the names it is closest to.
std::string Suggestions(const std::string& word, const std::vector<std::string>& names) {
  return Fendle::Text::SuggestionText(Fendle::Text::ClosestNames(word, names));
}

std::vector<const Form*> FormsOf(const Command& command) {
  std::vector<const Form*> forms;
  for (const Form& form : kForms) {
    if (std::strcmp(form.command, command.name) == 0) forms.push_back(&form);
  }
  return forms;
}

const Option* FindOption(const Form& form, const std::string& name) {
  for (const Option* option : OptionsOf(form)) {
    if (name == option->name) return option;
  }
  return nullptr;
}

// The whole text must be consumed, so "12x", an empty text and a number outside int64_t's range
// are all refused.
bool ParseNumber(const std::string& text, int64_t& value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return !text.empty() && error == std::errc() && stop == end;
}

// The form the first of `args` chooses: by its operand, by the option that
// selects it, or the one that needs neither. Null when none fits.
const Form* ChooseForm(const std::vector<const Form*>& forms, const Args& args) {
  // A leading non-option word picks the first form with an operand. A leading option picks the
  // selecting form whose one option it is.
  for (const Form* form : forms) {
    if (!args.empty() && !IsOption(args[0])) {
      if (form->operand != Operand::None) return form;
    } else if (form->selects) {
      if (!args.empty() && args[0] == form->options[0].name) return form;
    }
  }
  // A bare word with no operand form to take it fits nothing.
  if (!args.empty() && !IsOption(args[0])) return nullptr;
  // The fallback for an empty line or a non-selecting option: "show --json" and "journal --json"
  // both end up here.
  for (const Form* form : forms) {
    if (form->operand == Operand::None && !form->selects) return form;
  }
  return nullptr;
}

// The options of `args` from `next` on, into `call`.
void ReadOptions(const std::vector<const Form*>& forms, const Args& args, std::size_t next,
                 Call& call) {
  const Form& form = *call.form;
  std::vector<std::string> names;
  for (const Option* option : OptionsOf(form)) names.push_back(option->name);
  while (next < args.size()) {
    const std::string& word = args[next++];
    const Option* option = FindOption(form, word);
    if (option == nullptr) {
      // A word that is no option of this form is still a real option if any sibling form has it,
      // and then the forms exclude each other.
      const bool another = std::any_of(forms.begin(), forms.end(), [&word](const Form* other) {
        return FindOption(*other, word) != nullptr;
      });
      // An option of another form excludes this one.
      if (another || names.empty()) throw UsageError{call.command->refusal};
      throw UsageError{"unknown option " + word + Suggestions(word, names)};
    }
    std::string value;
    if (option->value != Value::None) {
      if (next == args.size()) throw UsageError{word + " needs a value"};
      value = args[next++];
      int64_t number = 0;
      if (option->value == Value::Number && !ParseNumber(value, number)) {
        throw UsageError{word + " needs a whole number, not \"" + value + "\""};
      }
    }
    // A repeated option keeps the value given last.
    call.values[word] = value;
  }
}

// For example, "fail OPERATION [--message TEXT] [--after N] [--times K] [--null]". A selecting
// form shows its option unbracketed: "init --scenario FILE".
std::string Synopsis(const Form& form) {
  std::string synopsis = form.command;
  if (form.operand == Operand::Word) synopsis += std::string(" ") + form.words;
  if (form.operand == Operand::Operation) synopsis += " OPERATION";
  for (const Option* option : OptionsOf(form)) {
    std::string text = option->name;
    if (option->value != Value::None) text += std::string(" ") + option->valueName;
    synopsis += " " + (form.selects ? text : "[" + text + "]");
  }
  return synopsis;
}

// `text` broken into lines no longer than kLineWidth, each but the first
// indented to kHelpColumn; the first starts at `start`.
std::string Wrapped(const std::string& text, std::size_t start) {
  std::istringstream words(text);
  std::string wrapped, word;
  std::size_t column = start;
  bool first = true;
  while (words >> word) {
    // Breaks only between words, so a word longer than the line still stands alone on one.
    // Resetting first after a break keeps a blank off the start of the new line.
    if (!first && column + 1 + word.size() > kLineWidth) {
      wrapped += "\n" + std::string(kHelpColumn, ' ');
      column = kHelpColumn;
      first = true;
    }
    if (!first) {
      wrapped += ' ';
      ++column;
    }
    wrapped += word;
    column += word.size();
    first = false;
  }
  return wrapped;
}

}  // namespace

int64_t Call::Number(const std::string& option, int64_t fallback) const {
  const auto found = values.find(option);
  int64_t value = fallback;
  // Only Value::Number options were checked in ReadOptions, so a value given for such an option
  // parses here.
  if (found != values.end()) ParseNumber(found->second, value);
  return value;
}

std::vector<std::string> WordsOf(const Form& form) {
  std::vector<std::string> words;
  std::istringstream list(form.words);
  std::string word;
  while (std::getline(list, word, '|')) words.push_back(word);
  return words;
}

std::vector<const Option*> OptionsOf(const Form& form) {
  std::vector<const Option*> options;
  for (const Option& option : form.options) {
    // Unlisted entries of Form::options are value-initialised, so their null name marks the end of
    // the declared ones.
    if (option.name != nullptr) options.push_back(&option);
  }
  return options;
}

Call Parse(const std::string& command, const Args& args) {
  Call call;
  std::vector<std::string> names;
  for (const Command& known : kCommands) {
    // The loop does not stop at a match, because every name is needed for the suggestions.
    if (command == known.name) call.command = &known;
    names.push_back(known.name);
  }
  if (call.command == nullptr) {
    throw UsageError{"unknown command " + command + Suggestions(command, names)};
  }
  // Only a lone --help or -h counts as a request for help; the returned Call has a null form.
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) return call;
  const std::vector<const Form*> forms = FormsOf(*call.command);
  call.form = ChooseForm(forms, args);
  if (call.form == nullptr) {
    if (args.empty() || !IsOption(args[0])) throw UsageError{call.command->refusal};
    // An option no form of the command starts with.
    std::vector<std::string> starts;
    for (const Form* form : forms) {
      for (const Option* option : OptionsOf(*form)) {
        // Only options of forms without an operand are suggested, since only those may come first.
        if (form->operand == Operand::None) starts.push_back(option->name);
        // An option that exists but cannot start a line is refused with the command's refusal, not
        // called unknown. For example, "fail --after 3" has no OPERATION before it.
        if (args[0] == option->name) throw UsageError{call.command->refusal};
      }
    }
    throw UsageError{"unknown option " + args[0] + Suggestions(args[0], starts)};
  }
  const Form& form = *call.form;
  if (form.operand != Operand::None) {
    const std::vector<std::string> words = WordsOf(form);
    // A Word operand must be one of the form's listed words. An Operation operand is taken as any
    // word here.
    if (form.operand == Operand::Word &&
        std::find(words.begin(), words.end(), args[0]) == words.end()) {
      throw UsageError{call.command->refusal};
    }
    call.operand = args[0];
    ReadOptions(forms, args, 1, call);
  } else if (form.selects) {
    // Its one option, with its value, and nothing more.
    const Option& option = form.options[0];
    // A switch is one word and a valued option is two, as in "init --scenario FILE"; anything
    // after that is refused.
    const std::size_t length = option.value == Value::None ? 1 : 2;
    if (args.size() < length) throw UsageError{call.command->refusal};
    if (args.size() > length) {
      throw UsageError{std::string(option.name) + (length == 2 ? " " : "") +
                       (length == 2 ? option.valueName : "") + " takes nothing more"};
    }
    call.values[option.name] = length == 2 ? args[1] : "";
  } else {
    ReadOptions(forms, args, 0, call);
  }
  return call;
}

const std::string& UsageText() {
  static const std::string kText = [] {
    std::string text = kUsageStart;
    for (const Form& form : kForms) {
      const std::string synopsis = "  " + Synopsis(form);
      // The help starts at column 26 when the synopsis leaves at least two blanks before it;
      // otherwise it goes on the next line, indented.
      if (synopsis.size() + 2 <= kHelpColumn) {
        text += synopsis + std::string(kHelpColumn - synopsis.size(), ' ');
      } else {
        text += synopsis + "\n" + std::string(kHelpColumn, ' ');
      }
      text += Wrapped(form.help, kHelpColumn) + "\n";
    }
    return text + kUsageEnd;
  }();
  return kText;
}

const std::vector<std::string>& CompletionShells() {
  static const std::vector<std::string> kShells = [] {
    for (const Form& form : kForms) {
      // The shells are the operand words of the completion form, so adding one there extends both
      // the parser and this list.
      if (std::strcmp(form.command, "completion") == 0) return WordsOf(form);
    }
    return std::vector<std::string>();
  }();
  return kShells;
}

}  // namespace HyraSimTool
