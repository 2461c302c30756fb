// hyrasim's completion scripts: the static shell files of hyrasim/completion/
// with a table made from the declarations of Commands.h written in.
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "Commands.h"
#include "Scripts.h"
#include "fendle/Text.h"

namespace HyraSimTool {

namespace {

using Fendle::Text::FishQuote;
using Fendle::Text::ShellQuote;

// What a place on the command line offers: a word and its description.
struct Offer {
  std::string word;
  std::string help;
};

// A place: the command and its first word (as the scripts name it), and what
// may come there.
struct Place {
  std::string key;  // "" before the command, "init" after it, "fail OPERAND" after an operand
  std::vector<Offer> offers;
  bool operations = false;  // the operations `fail --list` prints come there too
};

// The word a place after an operand is known by; the scripts use it too.
const char kOperandWord[] = "OPERAND";

const Command* CommandOf(const Form& form) {
  for (const Command& command : kCommands) {
    if (std::strcmp(command.name, form.command) == 0) return &command;
  }
  return nullptr;
}

std::vector<Offer> OptionOffers(const Form& form, const char* except) {
  std::vector<Offer> offers;
  for (const Option* option : OptionsOf(form)) {
    if (except == nullptr || std::strcmp(option->name, except) != 0) {
      offers.push_back({option->name, option->help});
    }
  }
  return offers;
}

// Every place that offers something, from the forms.
std::vector<Place> Places() {
  std::vector<Place> places{{"", {}, false}};
  for (const Command& command : kCommands) {
    places.front().offers.push_back({command.name, command.help});
    Place first{command.name, {}, false};
    std::vector<Place> later;
    for (const Form& form : kForms) {
      if (CommandOf(form) != &command) continue;
      if (form.operand == Operand::Word) {
        for (const std::string& word : WordsOf(form)) first.offers.push_back({word, form.help});
      }
      if (form.operand == Operand::Operation) first.operations = true;
      if (form.operand != Operand::None) {
        later.push_back(
            {std::string(command.name) + " " + kOperandWord, OptionOffers(form, nullptr), false});
        continue;
      }
      const std::vector<Offer> options = OptionOffers(form, nullptr);
      first.offers.insert(first.offers.end(), options.begin(), options.end());
      if (form.selects) continue;  // its option takes nothing after it
      for (const Option* option : OptionsOf(form)) {
        later.push_back({std::string(command.name) + " " + option->name,
                         OptionOffers(form, option->name), false});
      }
    }
    places.push_back(first);
    for (const Place& place : later) {
      if (!place.offers.empty()) places.push_back(place);
    }
  }
  return places;
}

// Descriptions for zsh's menus, "word:description".
std::string Described(const Offer& offer) {
  return offer.help.empty() ? offer.word : offer.word + ":" + offer.help;
}

// The case label of a place in the sh table: the command and the first word
// joined by "|", where an operand is any word that is not an option.
std::string ShKey(const std::string& key) {
  const std::size_t blank = key.find(' ');
  if (blank == std::string::npos) return ShellQuote(key);
  const std::string command = key.substr(0, blank);
  const std::string word = key.substr(blank + 1);
  if (word == kOperandWord) return ShellQuote(command + "|") + "[!-]*";
  return ShellQuote(command + "|" + word);
}

// One line of the sh table: the words of a place (described too, for zsh).
void WriteShPlace(const Place& place, bool described, std::ostream& out) {
  out << "    " << ShKey(place.key) << ") __hyrasim_reply=(";
  for (std::size_t i = 0; i < place.offers.size(); ++i) {
    out << (i == 0 ? "" : " ") << ShellQuote(place.offers[i].word);
  }
  out << ")";
  if (described) {
    out << "; __hyrasim_described=(";
    for (std::size_t i = 0; i < place.offers.size(); ++i) {
      out << (i == 0 ? "" : " ") << ShellQuote(Described(place.offers[i]));
    }
    out << ")";
  }
  if (place.operations) {
    out << "; __hyrasim_listing=(" << ShellQuote(kOperationListing[0]) << " "
        << ShellQuote(kOperationListing[1]) << ")";
  }
  out << ";;\n";
}

// The table bash and zsh share.
std::string ShTable(bool described) {
  std::ostringstream out;
  const std::vector<Place> places = Places();
  out << "# The commands ($1 empty), or the words that may follow the command $1\n"
         "# first: sets __hyrasim_reply"
      << (described ? " and __hyrasim_described" : "")
      << ", and __hyrasim_listing to the\n"
         "# arguments of hyrasim that print more of them.\n"
         "__hyrasim_first() {\n"
         "  case \"$1\" in\n";
  for (const Place& place : places) {
    if (place.key.find(' ') == std::string::npos) WriteShPlace(place, described, out);
  }
  out << "    *) return 1;;\n"
         "  esac\n"
         "}\n\n"
         "# The options that may follow the word $2 after the command $1: sets\n"
         "# __hyrasim_reply"
      << (described ? " and __hyrasim_described" : "")
      << ".\n"
         "__hyrasim_later() {\n"
         "  case \"$1|$2\" in\n";
  for (const Place& place : places) {
    if (place.key.find(' ') != std::string::npos) WriteShPlace(place, described, out);
  }
  out << "    *) return 1;;\n"
         "  esac\n"
         "}\n\n"
         "# Succeeds when the option $2 of the command $1 takes a value; sets\n"
         "# __hyrasim_files to files when the value is a file name.\n"
         "__hyrasim_value() {\n"
         "  __hyrasim_files=''\n"
         "  case \"$1|$2\" in\n";
  for (const Form& form : kForms) {
    for (const Option* option : OptionsOf(form)) {
      if (option->value == Value::None) continue;
      out << "    " << ShellQuote(std::string(form.command) + "|" + option->name) << ")"
          << (option->value == Value::File ? " __hyrasim_files=files" : "") << ";;\n";
    }
  }
  out << "    *) return 1;;\n"
         "  esac\n"
         "}\n";
  return out.str();
}

std::string FishTable() {
  std::ostringstream out;
  out << "# Succeeds when the option $argv[2] of the command $argv[1] takes a value.\n"
         "function __hyrasim_takes_value\n"
         "    switch \"$argv[1] $argv[2]\"\n"
         "        case";
  for (const Form& form : kForms) {
    for (const Option* option : OptionsOf(form)) {
      if (option->value != Value::None) {
        out << " " << FishQuote(std::string(form.command) + " " + option->name);
      }
    }
  }
  out << "\n"
         "            return 0\n"
         "    end\n"
         "    return 1\n"
         "end\n\n";
  // What an option takes, by the command it belongs to.
  auto valueOf = [](const std::string& key, const std::string& word) -> std::string {
    const std::string command = key.substr(0, key.find(' '));
    for (const Form& form : kForms) {
      if (command != form.command) continue;
      for (const Option* option : OptionsOf(form)) {
        if (word != option->name) continue;
        if (option->value == Value::File) return " -r -F";
        if (option->value != Value::None) return " -x";
      }
    }
    return "";
  };
  for (const Place& place : Places()) {
    const std::string condition = " -n " + FishQuote("__hyrasim_at " + FishQuote(place.key));
    for (const Offer& offer : place.offers) {
      out << "complete -c hyrasim" << condition;
      if (offer.word.compare(0, 2, "--") == 0) {
        out << " -l " << FishQuote(offer.word.substr(2)) << valueOf(place.key, offer.word);
      } else {
        out << " -a " << FishQuote(offer.word);
      }
      out << " -d " << FishQuote(offer.help) << "\n";
    }
    if (place.operations) {
      out << "complete -c hyrasim" << condition << " -a "
          << FishQuote(std::string("(hyrasim ") + kOperationListing[0] + " " +
                       kOperationListing[1] + " 2>/dev/null)")
          << "\n";
    }
  }
  return out.str();
}

// The static script with the table written at its marker.
void WriteFilled(const char* script, const std::string& table, std::ostream& out) {
  const std::string text = script;
  const std::size_t marker = text.find(kTableMarker);
  out << text.substr(0, marker);
  if (marker == std::string::npos) return;
  out << table << text.substr(marker + std::strlen(kTableMarker));
}

}  // namespace

void WriteCompletionScript(const std::string& shell, std::ostream& out) {
  if (shell == "bash") WriteFilled(kBashScript, ShTable(false), out);
  if (shell == "zsh") WriteFilled(kZshScript, ShTable(true), out);
  if (shell == "fish") WriteFilled(kFishScript, FishTable(), out);
}

}  // namespace HyraSimTool
