// The failure sweep of the five consistency-group classes, which are not in
// the tree: each is made and executed in-process, and every host call of a
// clean execution (its construction included) is made to fail in turn: the
// world stays as it was and no opening of the daemon library is left held.
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>

#include "CGAdd.h"
#include "CGCreate.h"
#include "CGDelete.h"
#include "CGList.h"
#include "CGSync.h"
#include "HostCtl/Lib.h"
#include "OskCtl/Lib.h"
#include "SweepTable.h"
#include "simworld/Operation.h"
#include "tarnlib/TarnLibSim.h"
#include "testsupport/PluginTestSupport.h"

namespace PluginTest {
namespace {

using namespace HalvikCli::TarnNamespace;
using nlohmann::json;
using Sweep::CallPoint;
typedef boost::shared_ptr<Fendle::AutoCli::Command> CommandPtr;

// Makes the class and executes it once; answers the calls on its output, or
// "throws: <text>" for a host exception that leaves the making or the run.
Calls MakeAndRun(const std::function<CommandPtr()>& make) {
  try {
    CommandPtr command = make();
    return RunCommand(*command, AnyGroupInput);
  } catch (const OskCtl::Lib::OskCtlException& e) {
    return {"throws: " + e.GetMessage(false)};
  } catch (const HostCtl::Lib::HostCtlException& e) {
    return {"throws: " + e.GetMessage(false)};
  }
}

class GroupSweep : public SimWorldTest {
 protected:
  std::vector<CallPoint> Journal() {
    // The calls of this process that changed nothing are still in its memory.
    HyraSim::FlushJournal();
    return Sweep::CallPoints(json::parse(Run({HYRASIM_PATH, "journal", "--json"}).out));
  }
  void ClearJournal() { Run({HYRASIM_PATH, "journal", "--clear"}); }
};

TEST_F(GroupSweep, EveryCallPointOfTheGroupClassesEndsAsTheTableSays) {
  const json table = Sweep::ReadTable(SWEEP_TABLE).at("groups");
  const std::map<std::string, std::function<CommandPtr()> > classes{
      {"CGAdd", [] { return CGAdd::New(); }},       {"CGCreate", [] { return CGCreate::New(); }},
      {"CGDelete", [] { return CGDelete::New(); }}, {"CGList", [] { return CGList::New(); }},
      {"CGSync", [] { return CGSync::New(); }},
  };
  Sweep::Figure figure;
  json recorded;
  for (const auto& [name, make] : classes) {
    const json before = World();
    ClearJournal();
    EXPECT_EQ(MakeAndRun(make).back(), "finish") << name;
    const std::vector<CallPoint> points = Journal();
    const json& entries = table.value(name, json::object());
    std::set<std::string> reached;
    for (const CallPoint& point : points) {
      if (!reached.insert(point.Key()).second) continue;
      const json expected = entries.value(point.Key(), json::object());
      if (expected.empty())
        ADD_FAILURE() << name << ": the call point " << point.Key() << " is not in the table";
      ClearJournal();
      Arm(point.operation, Sweep::kArmedMessage, point.k - 1);
      const Calls run = MakeAndRun(make);
      const std::vector<CallPoint> armed = Journal();
      EXPECT_EQ(World(), before) << name << " " << point.Key();
      EXPECT_EQ(TarnLibSim_Openings(), 0) << name << " " << point.Key() << ": the library is held";
      SimWorldTest::TearDown();  // a fresh world for the next run, no arming left
      SimWorldTest::SetUp();
      recorded[name][point.Key()] = run;
      const bool fired = Sweep::Fired(armed, point, "fail");
      EXPECT_TRUE(fired) << name << " " << point.Key() << ": the armed call was not reached";
      EXPECT_EQ(json(run), expected.value("calls", json())) << name << " " << point.Key();
      figure.Count(fired && json(run) == expected.value("calls", json()));
      ++figure.runs;
    }
    Sweep::ExpectEveryEntryReached(name, entries, reached);
  }
  figure.Report("group classes");
  if (const char* path = std::getenv("SWEEP_RECORD_GROUPS"))
    std::ofstream(path) << recorded.dump(2);
}

}  // namespace
}  // namespace PluginTest
