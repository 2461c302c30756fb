// The failure sweep: every host call a command makes on its success path is
// made to fail in turn (a thrown exception or a failing status, and an empty
// answer where the call has one), and each run must end as the table beside
// this file says: exit status, standard error, whether a result was printed,
// and how the world may have changed. Call points are "Operation#k", the k-th
// call of the operation in one run, as the journal of host calls shows them.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>

#include "SweepTable.h"
#include "testsupport/CliSupport.h"

namespace Sweep {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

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
  const json table = ReadTable(SWEEP_TABLE);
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
    ExpectEveryEntryReached(name, entries, reached);
  }
  figure_.Report("commands");
  if (const char* path = std::getenv("SWEEP_RECORD")) std::ofstream(path) << recorded_.dump(2);
}

}  // namespace
}  // namespace Sweep
