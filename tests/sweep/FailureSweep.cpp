// The failure sweep: every host call a command makes on its success path is
// made to fail in turn (a thrown exception or a failing status, and an empty
// answer where the call has one), and each run must end as the table beside
// this file says: exit status, standard error, whether a result was printed,
// and how the world may have changed. Call points are "Operation#k", the k-th
// call of the operation in one run, as the journal of host calls shows them.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>

#include "testsupport/CliSupport.h"

namespace Sweep {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using PluginCliTest::Outcome;

// The text every armed failure carries.
constexpr char kArmedMessage[] = "armed failure";

// The k-th call (from 1) of an operation in one run, and how it ended.
struct CallPoint {
  std::string operation;
  int k = 0;
  std::string outcome;
  std::string Key() const { return operation + "#" + std::to_string(k); }
};

CallPoint ParseKey(const std::string& key) {
  const size_t hash = key.rfind('#');
  return {key.substr(0, hash), std::stoi(key.substr(hash + 1)), ""};
}

// The journal's entries (hyrasim journal --json) as call points, in order.
std::vector<CallPoint> CallPoints(const json& journal) {
  std::map<std::string, int> calls;
  std::vector<CallPoint> points;
  for (const auto& entry : journal) {
    const std::string operation = entry.at("operation");
    // Closing the daemon library cannot fail, so it is no call point.
    if (operation == "TarnLib_Exit") continue;
    points.push_back({operation, ++calls[operation], entry.at("outcome")});
  }
  return points;
}

// The world before the run and after a clean run.
struct Worlds {
  json before, done;
};

// The world a run may leave: "unchanged", "done" (as the clean run), or
// {"mounted": [names]}: unchanged but for the mounts, which are those of the
// clean run with these names.
json AllowedWorld(const json& expected, const Worlds& worlds) {
  if (expected == "unchanged") return worlds.before;
  if (expected == "done") return worlds.done;
  json allowed = worlds.before;
  json& mounted = allowed["host"]["mounted"] = json::array();
  for (const auto& mount : worlds.done["host"]["mounted"]) {
    for (const auto& name : expected.at("mounted")) {
      if (mount["name"] == name) mounted.push_back(mount);
    }
  }
  return allowed;
}

// Whether the journal of the armed run shows the arming fire at its point.
bool Fired(const std::vector<CallPoint>& journal, const CallPoint& armed, const std::string& mode) {
  for (const CallPoint& point : journal) {
    if (point.Key() == armed.Key()) return point.outcome == (mode == "null" ? "nothing" : "failed");
  }
  return false;
}

// Where the armed run differs from expected, and whether the arming fired at
// its point. expected holds "exit", "err" (exact), "out" ("none", "result":
// any output, or the exact output) and "world" (see AllowedWorld); a "note"
// says why where the outcome is not plain.
std::vector<std::string> Mismatches(const Outcome& run, const std::vector<CallPoint>& journal,
                                    const CallPoint& armed, const std::string& mode,
                                    const json& expected, const json& world, const Worlds& worlds) {
  std::vector<std::string> found;
  if (!Fired(journal, armed, mode)) found.push_back("the armed call was not reached");
  if (!expected.contains("exit")) return {"no expectation"};
  if (run.status != expected.at("exit").get<int>())
    found.push_back("exit " + std::to_string(run.status) + ", expected " + expected["exit"].dump());
  if (run.err != expected.at("err").get<std::string>())
    found.push_back("standard error differs, expected " + expected["err"].dump());
  const std::string out = expected.at("out");
  if (out == "none" ? !run.out.empty() : out == "result" ? run.out.empty() : run.out != out)
    found.push_back("the output differs, expected " + expected["out"].dump());
  const json allowed = AllowedWorld(expected.value("world", json("unchanged")), worlds);
  if (world != allowed)
    found.push_back("the world changed as it may not: " + json::diff(allowed, world).dump());
  return found;
}

struct Figure {
  int covered = 0, reached = 0, runs = 0;
  void Count(bool matched) {
    ++reached;
    if (matched) ++covered;
  }
  // Prints "WHAT: call points covered N of M reached (R runs)"; every point
  // reached must be covered.
  void Report(const std::string& what) const {
    std::cout << what << ": call points covered " << covered << " of " << reached << " reached ("
              << runs << " runs)" << std::endl;
    EXPECT_EQ(covered, reached);
  }
};

class FailureSweep : public PluginCliTest::CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    world_ = directory_ + "/world.db";
  }

  // hyracli storage internal tarn <args>, with the paths of this build in its
  // errors replaced by placeholders.
  Outcome Run(const std::vector<std::string>& args) {
    Outcome outcome = Tarn(args);
    outcome.err = Placeholders(outcome.err);
    return outcome;
  }
  std::string Placeholders(std::string text) const {
    for (const auto& [value, name] :
         {std::pair<std::string, std::string>{PLUGIN_PATH, "<plugin>"}, {world_, "<world>"}}) {
      for (size_t at; (at = text.find(value)) != std::string::npos;)
        text.replace(at, value.size(), name);
    }
    return text;
  }
  std::vector<CallPoint> Journal() {
    return CallPoints(json::parse(Sim({"journal", "--json"}).out));
  }

  // Replaces the world files at to (the database and its log) by those at from.
  static void CopyWorld(const std::string& from, const std::string& to) {
    for (const char* suffix : {"", "-wal", "-shm"}) {
      std::error_code ignored;
      fs::remove(to + suffix, ignored);
      if (fs::exists(from + suffix)) fs::copy_file(from + suffix, to + suffix);
    }
  }

  // Prepares the command's world once: the demo world, its set-up steps, an
  // empty journal.
  std::string Prepare(const json& command) {
    EXPECT_EQ(Sim({"init", "--demo"}).status, 0);
    for (const auto& step : command.value("setup", json::array())) {
      const Outcome set = Run(step.get<std::vector<std::string> >());
      EXPECT_EQ(set.status, 0) << step.dump() << ": " << set;
    }
    EXPECT_EQ(Sim({"journal", "--clear"}).status, 0);
    const std::string copy = directory_ + "/prepared.db";
    CopyWorld(world_, copy);
    return copy;
  }

  // Arms the failure at point (mode "fail" or "null"), runs args and checks
  // the run against expected. Answers whether everything matched.
  bool Sweep(const std::string& label, const std::string& prepared,
             const std::vector<std::string>& args, const CallPoint& point, const std::string& mode,
             const json& expected, const Worlds& worlds) {
    CopyWorld(prepared, world_);
    std::vector<std::string> arm{
        "fail", point.operation, "--after",    std::to_string(point.k - 1), "--times",
        "1",    "--message",     kArmedMessage};
    if (mode == "null") arm.push_back("--null");
    EXPECT_EQ(Sim(arm).status, 0);
    const Outcome run = Run(args);
    const std::string where = label + " " + point.Key() + " " + mode;
    const json world = World();
    const std::vector<std::string> mismatches =
        Mismatches(run, Journal(), point, mode, expected, world, worlds);
    for (const auto& m : mismatches) ADD_FAILURE() << where << ": " << m << "\n  run: " << run;
    Record(label, point.Key(), mode, run, world, worlds);
    ++figure_.runs;
    return mismatches.empty();
  }

  // With SWEEP_RECORD set, the outcomes seen are written there in the table's
  // form, for a new call point to be reviewed against the command's behaviour
  // before it goes into the table.
  void Record(const std::string& label, const std::string& key, const std::string& mode,
              const Outcome& run, const json& world, const Worlds& worlds) {
    json mounted = json::array();
    for (const auto& mount : world["host"]["mounted"]) mounted.push_back(mount["name"]);
    recorded_[label][key][mode] = {{"exit", run.status},
                                   {"err", run.err},
                                   {"out", run.out.empty()        ? "none"
                                           : run.out.size() <= 60 ? run.out
                                                                  : "result"},
                                   {"world", world == worlds.before ? json("unchanged")
                                             : world == worlds.done ? json("done")
                                                                    : json{{"mounted", mounted}}}};
  }

  std::string world_;
  Figure figure_;
  static json recorded_;
};

json FailureSweep::recorded_;

TEST_F(FailureSweep, EveryCallPointOfEveryCommandEndsAsTheTableSays) {
  std::ifstream file(SWEEP_TABLE);
  const json table = json::parse(file);
  const std::set<std::string> nullable = table["answersNothing"];

  // Tree-building: the daemon library's openings while the tree is built
  // fail every command alike, so one command stands for all.
  const json& tree = table["tree"];
  std::set<std::string> treePoints;
  {
    const std::string prepared = Prepare(tree);
    const Worlds worlds{World(), World()};
    const auto args = tree["args"].get<std::vector<std::string> >();
    for (const auto& [key, modes] : tree["points"].items()) {
      treePoints.insert(key);
      const CallPoint point = ParseKey(key);
      bool matched = true;
      for (const auto& [mode, expected] : modes.items())
        matched = Sweep("tree", prepared, args, point, mode, expected, worlds) && matched;
      figure_.Count(matched);
    }
  }

  for (const auto& [name, command] : table["commands"].items()) {
    const std::string prepared = Prepare(command);
    const json before = World();
    const auto args = command["args"].get<std::vector<std::string> >();
    // A clean run succeeds with a result, unless the table says how it ends.
    const Outcome clean = Run(args);
    const json ends = command.value("clean", json{{"exit", 0}, {"out", "result"}, {"err", ""}});
    EXPECT_EQ(clean.status, ends["exit"].get<int>()) << name << ": " << clean;
    EXPECT_EQ(clean.err, ends["err"].get<std::string>()) << name;
    EXPECT_EQ(clean.out.empty(), ends["out"] == "none") << name;
    const std::vector<CallPoint> points = Journal();
    const Worlds worlds{before, World()};
    const json& entries = command["points"];
    std::set<std::string> reached;
    for (const CallPoint& point : points) {
      if (treePoints.count(point.Key()) || !reached.insert(point.Key()).second) continue;
      if (!entries.contains(point.Key())) {
        ADD_FAILURE() << name << ": the call point " << point.Key() << " is not in the table";
        figure_.Count(false);
        if (std::getenv("SWEEP_RECORD") == nullptr) continue;
        for (const std::string mode : {"fail", "null"}) {
          if (mode == "fail" || nullable.count(point.operation))
            Sweep(name, prepared, args, point, mode, json::object(), worlds);
        }
        continue;
      }
      const json& modes = entries[point.Key()];
      bool matched =
          modes.contains("fail") && (modes.contains("null") || !nullable.count(point.operation));
      if (!matched)
        ADD_FAILURE() << name << " " << point.Key() << ": a mode is missing in the table";
      for (const auto& [mode, expected] : modes.items()) {
        if (mode == "null" && !nullable.count(point.operation))
          ADD_FAILURE() << name << " " << point.Key() << ": the operation cannot answer nothing";
        matched = Sweep(name, prepared, args, point, mode, expected, worlds) && matched;
      }
      figure_.Count(matched);
    }
    for (const auto& [key, unused] : entries.items()) {
      if (!reached.count(key))
        ADD_FAILURE() << name << ": " << key << " in the table is never reached";
    }
  }
  figure_.Report("commands");
  if (const char* path = std::getenv("SWEEP_RECORD")) std::ofstream(path) << recorded_.dump(2);
}

}  // namespace
}  // namespace Sweep
