// hyrasim: sets up, shows and steers the simulated Hyra host that the stand-in
// host libraries run on.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Commands.h"
#include "ScenarioFile.h"
#include "TerminalText.h"
#include "WorldText.h"
#include "fendle/Text.h"
#include "simworld/Scenario.h"
#include "simworld/World.h"

namespace {

using HyraSimTool::Call;
using HyraSimTool::UsageError;

// With --demo the scenario option is never looked at. Otherwise values.at throws when --scenario
// is absent, and main reports that with status 1. The file is read and checked before InitScenario
// replaces the world.
int Init(const Call& call) {
  if (call.Has("--demo")) {
    HyraSim::InitDemo();
    std::cout << "The world at " << HyraSim::DatabasePath() << " is now the demo world.\n";
    return 0;
  }
  const std::string& file = call.values.at("--scenario");
  HyraSim::InitScenario(HyraSimTool::ReadScenarioFile(file));
  std::cout << "The world at " << HyraSim::DatabasePath() << " now holds " << file << ".\n";
  return 0;
}

int Show(const Call& call) {
  const bool json = call.Has("--json");
  HyraSim::ReadWorldOnly();
  const std::string scenario = HyraSim::ExportScenario();
  // JSON is the exported scenario as it is. The text form parses that same export back and prints
  // it with the armed failures, then passes it through TerminalSafe.
  if (json) {
    std::cout << scenario;
  } else {
    std::ostringstream text;
    HyraSim::PrintWorld(text, HyraSim::DatabasePath(), HyraSim::ReadScenario(scenario),
                        HyraSim::ArmedFailures());
    std::cout << HyraSimTool::TerminalSafe(text.str());
  }
  return 0;
}

int Daemon(const Call& call) {
  // Any operand other than "start" stops the daemon.
  const bool start = call.operand == "start";
  HyraSim::SetDaemonRunning(start);
  std::cout << (start ? "Tarnd is running.\n" : "Tarnd is stopped.\n");
  return 0;
}

// "1 call passes", "3 calls pass": count calls with the verb agreeing.
std::string Calls(int64_t count, const char* singular, const char* plural) {
  // Calls(1, "passes", "pass") gives "1 call passes", and Calls(0, "passes", "pass") gives "0
  // calls pass".
  return std::to_string(count) + (count == 1 ? " call " : " calls ") +
         (count == 1 ? singular : plural);
}

int Fail(const Call& call) {
  // --clear is handled before --list or any operand, so it wins over both.
  if (call.Has("--clear")) {
    HyraSim::ClearFailures();
    std::cout << "No operation is armed.\n";
    return 0;
  }
  const std::vector<std::string> operations = HyraSim::ArmableOperations();
  // Listing comes before the operand is checked, so it needs no operand.
  if (call.Has("--list")) {
    for (const auto& name : operations) std::cout << name << "\n";
    return 0;
  }
  const std::string& operation = call.operand;
  if (std::find(operations.begin(), operations.end(), operation) == operations.end()) {
    // Becomes status 1 in main, with the closest known names appended as a suggestion.
    throw std::runtime_error(
        "unknown operation \"" + operation + "\"; hyrasim fail --list names them" +
        Fendle::Text::SuggestionText(Fendle::Text::ClosestNames(operation, operations)));
  }
  HyraSim::FailureSpec spec;
  spec.null = call.Has("--null");
  if (call.Has("--message")) spec.message = call.values.at("--message");
  spec.after = call.Number("--after", spec.after);
  spec.times = call.Number("--times", spec.times);
  HyraSim::ArmFailure(operation, spec);
  // With after 2 and times 1, and no --null, this prints "op is armed: 2 calls pass, then 1 call
  // fails.".
  std::cout << operation << " is armed: " << Calls(spec.after, "passes", "pass") << ", then "
            << (spec.null ? Calls(spec.times, "answers nothing", "answer nothing")
                          : Calls(spec.times, "fails", "fail"))
            << ".\n";
  return 0;
}

int Journal(const Call& call) {
  const bool json = call.Has("--json");
  // Clearing happens before the world is read and ignores --json.
  if (call.Has("--clear")) {
    HyraSim::ClearJournal();
    std::cout << "The journal is empty.\n";
    return 0;
  }
  HyraSim::ReadWorldOnly();
  std::ostringstream text;
  HyraSim::PrintJournal(text, HyraSim::ReadJournal(), json);
  // JSON escapes control characters itself.
  std::cout << (json ? text.str() : HyraSimTool::TerminalSafe(text.str()));
  return 0;
}

int Run(const std::string& command, const std::vector<std::string>& args) {
  // These words print the usage to standard output with status 0. Running with no command at all
  // prints it to standard error with status 2 instead.
  if (command == "help" || command == "--help" || command == "-h") {
    std::cout << HyraSimTool::UsageText();
    return 0;
  }
  const Call call = HyraSimTool::Parse(command, args);
  // A command parsed without a form prints the usage and succeeds.
  if (call.form == nullptr) {
    std::cout << HyraSimTool::UsageText();
    return 0;
  }
  const std::string name = call.command->name;
  if (name == "init") return Init(call);
  if (name == "show") return Show(call);
  if (name == "daemon") return Daemon(call);
  if (name == "fail") return Fail(call);
  if (name == "journal") return Journal(call);
  // The one command left: completion, whose operand names a shell it knows.
  HyraSimTool::WriteCompletionScript(call.operand, std::cout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << HyraSimTool::UsageText();
    return 2;
  }
  try {
    const int status = Run(argv[1], std::vector<std::string>(argv + 2, argv + argc));
    // Output that failed to write still gives status 1 here, even when the command itself returned
    // 0. errno may be 0, so a generic text stands in.
    if (!std::cout.flush()) {
      // What could not be written is lost: never reported as success.
      std::cerr << "hyrasim: cannot write the output: "
                << (errno != 0 ? std::strerror(errno) : "write error") << "\n";
      return 1;
    }
    return status;
  } catch (const UsageError& e) {
    std::cerr << "hyrasim: " << e.text << "\nRun hyrasim help for the usage.\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "hyrasim: " << e.what() << "\n";
    return 1;
  }
}
