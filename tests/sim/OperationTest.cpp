// How every host operation meets the world: one transaction that keeps
// nothing of a body that fails, one count of an arming per call, one journal
// entry per call, and the layout of the world carried over.
#include <sqlite3.h>

#include <string>
#include <vector>

#include "HostCtl/Lib.h"
#include "OskCtl/Storage.h"
#include "SimTest.h"
#include "simworld/Journal.h"
#include "simworld/Operation.h"
#include "simworld/Rows.h"

namespace {

using OskCtl::Storage::StorageInfoImpl;
using Operations = SimTest::FreshWorld;

TEST_F(Operations, ABodyFailingHalfWayKeepsNothingButTheCountAndTheJournalEntry) {
  HyraSim::ArmFailure("UpdateTarnVendorProvider", {"later", 3, 1, false});
  HyraSim::ClearJournal();
  // A read's journal entry waits for the next write, and stays with it.
  HyraSim::CountCall("TarnVpExists", {"vp1"});
  EXPECT_THROW(
      HyraSim::RunOperation("UpdateTarnVendorProvider", HyraSim::Access::kWrite, {"vp-x"},
                            [](sqlite3* db) {
                              HyraSim::StoreProvider(db, {"vp-x", "u", "", {{"a", true, 1}}});
                              HyraSim::RemoveProviderNamed(db, "vp1");
                              throw std::runtime_error("stopped half way");
                            }),
      std::runtime_error);
  const auto providers = World()["host"]["providers"];
  ASSERT_EQ(providers.size(), 2u);
  EXPECT_EQ(providers[0]["name"], "vp1");
  EXPECT_EQ(HyraSim::ArmedFailures().at(0).second.after, 2) << "the call was counted";
  const auto journal = HyraSim::ReadJournal();
  ASSERT_EQ(journal.size(), 2u);
  EXPECT_EQ(journal[0].operation, "TarnVpExists");
  EXPECT_EQ(journal[1].outcome, "refused");
  EXPECT_EQ(journal[1].message, "stopped half way");
  EXPECT_EQ(journal[1].args, std::vector<std::string>{"vp-x"});
}

TEST_F(Operations, NamesThatCannotBeArmedAreAProgrammingError) {
  EXPECT_THROW(HyraSim::CountCall("GetContainerNmae", {}), HyraSim::UnknownOperation);
  EXPECT_THROW(HyraSim::RunOperation("TarnLib_Exit", HyraSim::Access::kRead, {}, nullptr),
               HyraSim::UnknownOperation);
  EXPECT_TRUE(HyraSim::ReadJournal().size() <= 1u) << "only the fixture's own calls";
}

// An arming's calls to pass and to fail are counted across processes, and
// the journal keeps each call's outcome.
TEST_F(Operations, ArmingsCountAndTheJournalKeepsOutcomesAcrossProcessesCutsTextsAndStaysBounded) {
  HyraSim::ClearJournal();
  ASSERT_EQ(
      Hyrasim({"fail", "TarnVpExists", "--after", "1", "--times", "2", "--message", "gone"}).status,
      0);
  for (const char* answer : {"true\n", "error: gone\n", "error: gone\n", "true\n"}) {
    ASSERT_EQ(Probe({"vp-exists", "vp1"}).out, answer);
  }
  EXPECT_TRUE(HyraSim::ArmedFailures().empty()) << "a spent arming is gone";
  HyraSim::ArmFailure("AddTarnFileSystem", {"unused", 0, 1, true});
  const std::string longName = std::string(199, 'n') + "\xC3\xA9" + "tail";
  {
    // The session holds the host lock until it ends.
    StorageInfoImpl host;
    std::string silver = SimTest::kSilverId;
    EXPECT_EQ(host.AddTarnFileSystem("silver", silver, {"array-a", "array-b"}, true), nullptr);
    EXPECT_FALSE(host.TarnVpExists(longName));
    EXPECT_THROW(host.RemoveTarnFileSystem(SimTest::kSilverId), HostCtl::Lib::HostCtlException);
  }
  // This process's last read is written when it next changes the world.
  HyraSim::FlushJournal();

  const TestSupport::Outcome shown = Hyrasim({"journal", "--json"});
  ASSERT_EQ(shown.status, 0);
  const auto journal = nlohmann::json::parse(shown.out);
  const nlohmann::json expected = nlohmann::json::parse(R"([
      {"seq": 1, "operation": "TarnVpExists", "args": ["vp1"], "outcome": "passed", "message": ""},
      {"seq": 2, "operation": "TarnVpExists", "args": ["vp1"], "outcome": "failed",
       "message": "gone"},
      {"seq": 3, "operation": "TarnVpExists", "args": ["vp1"], "outcome": "failed",
       "message": "gone"},
      {"seq": 4, "operation": "TarnVpExists", "args": ["vp1"], "outcome": "passed", "message": ""},
      {"seq": 5, "operation": "AddTarnFileSystem",
       "args": ["silver", "9b8a7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d", "array-a,array-b", "true"],
       "outcome": "nothing", "message": "unused"},
      {"seq": 6, "operation": "TarnVpExists", "outcome": "passed", "message": ""},
      {"seq": 7, "operation": "RemoveTarnFileSystem",
       "args": ["9b8a7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d"], "outcome": "refused",
       "message": "No container file system with id 9b8a7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d is mounted"}
  ])");
  ASSERT_EQ(journal.size(), expected.size()) << shown.out;
  for (size_t i = 0; i < expected.size(); ++i) {
    for (const auto& field : expected[i].items()) {
      EXPECT_EQ(journal[i][field.key()], field.value()) << i << " " << field.key();
    }
  }
  // Cut before the two-byte character that would have crossed the limit.
  EXPECT_EQ(journal[5]["args"][0], std::string(199, 'n') + "...");

  // Only the latest entries are read back, and the older ones are dropped
  // in steps.
  constexpr int64_t kCalls = HyraSim::kJournalLimit + HyraSim::kJournalTrimStep + 5;
  int64_t stored = 0;
  HyraSim::WithDatabase(true, true, [&](sqlite3* db) {
    for (int i = 0; i < kCalls; ++i) {
      HyraSim::RecordCall(db, "TarnVpExists", {std::to_string(i)}, HyraSim::kPassed, "");
    }
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM journal", -1, &count, nullptr);
    if (sqlite3_step(count) == SQLITE_ROW) stored = sqlite3_column_int64(count, 0);
    sqlite3_finalize(count);
  });
  EXPECT_GE(stored, HyraSim::kJournalLimit);
  EXPECT_LE(stored, HyraSim::kJournalLimit + HyraSim::kJournalTrimStep);
  const auto bounded = HyraSim::ReadJournal();
  ASSERT_EQ(bounded.size(), size_t(HyraSim::kJournalLimit));
  EXPECT_EQ(bounded.front().args[0], std::to_string(kCalls - HyraSim::kJournalLimit));
  EXPECT_EQ(bounded.back().seq, 7 + kCalls);
  EXPECT_EQ(Hyrasim({"journal", "--clear"}).status, 0);
  EXPECT_EQ(Hyrasim({"journal", "--json"}).out, "[]\n");
}

// Layout 2 held the tables and columns of this layout, without their strict
// types, checks and keys; a copy of each made by CREATE TABLE AS has just that.
const char* const kLayout2Data[] = {
    "daemon",        "fault_rule",      "activation", "provider_fault", "provider_fault_array",
    "storage_array", "endpoint",        "endpoint_address", "container", "container_array",
    "tarn",          "tarn_metadata",   "provider",   "provider_array", "mount",
    "mount_array",   "host",            "failure",    "journal"};

// A world of layout 2 holding what the world at source holds, then damage.
void WriteLayout2World(const std::string& path, const std::string& source,
                       const std::string& damage) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  std::string sql = "CREATE TABLE layout(version INTEGER NOT NULL); INSERT INTO layout "
                    "VALUES(2); ATTACH '" + source + "' AS today;";
  for (const char* table : kLayout2Data) {
    sql += std::string("CREATE TABLE main.") + table + " AS SELECT * FROM today." + table + ";";
  }
  sql += "DETACH today;" + damage;
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
      << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

int64_t LayoutOf(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_stmt* row = nullptr;
  sqlite3_prepare_v2(db, "SELECT version FROM layout", -1, &row, nullptr);
  const int64_t version = sqlite3_step(row) == SQLITE_ROW ? sqlite3_column_int64(row, 0) : -1;
  sqlite3_finalize(row);
  sqlite3_close(db);
  return version;
}

// A world of the layout before is carried over in place with all it holds;
// one with a row the new tables refuse is left as it was, the row named;
// older layouts are refused until hyrasim init replaces them.
TEST_F(Operations, TheLayoutBeforeIsCarriedOverWholeAndOlderOnesAreRefused) {
  HyraSim::ArmFailure("TarnVpExists", {"armed", 1, 2, true});
  StorageInfoImpl().TarnVpExists("vp1");
  const std::string scenario = HyraSim::ExportScenario();
  ASSERT_EQ(HyraSim::ArmedFailures().size(), 1u);
  const std::string journal = Hyrasim({"journal", "--json"}).out;
  ASSERT_NE(journal, "[]\n");

  WriteLayout2World(Path("old.db"), WorldPath(), "");
  setenv("HYRA_SIM_DB", Path("old.db").c_str(), 1);
  EXPECT_EQ(HyraSim::ExportScenario(), scenario);
  EXPECT_EQ(LayoutOf(Path("old.db")), 3);
  const auto armedAfter = HyraSim::ArmedFailures();
  ASSERT_EQ(armedAfter.size(), 1u);
  EXPECT_EQ(armedAfter[0].first, "TarnVpExists");
  EXPECT_EQ(armedAfter[0].second.message, "armed");
  EXPECT_EQ(armedAfter[0].second.after, 0);
  EXPECT_EQ(armedAfter[0].second.times, 2);
  EXPECT_TRUE(armedAfter[0].second.null);
  EXPECT_EQ(HyrasimAt(Path("old.db"), {"journal", "--json"}).out, journal);

  WriteLayout2World(Path("bad.db"), WorldPath(),
                    std::string("UPDATE tarn SET block_size = 0 WHERE uuid = '") +
                        SimTest::kGoldTarn + "'");
  setenv("HYRA_SIM_DB", Path("bad.db").c_str(), 1);
  const std::string refusal = SimTest::MessageOf([] { HyraSim::ArmedFailures(); });
  EXPECT_NE(refusal.find("has layout 2 and cannot be carried over to layout 3"), std::string::npos)
      << refusal;
  EXPECT_NE(
      refusal.find(std::string("tarn ") + SimTest::kGoldTarn + " (table tarn) has block_size 0"),
      std::string::npos)
      << refusal;
  EXPECT_EQ(LayoutOf(Path("bad.db")), 2);
  // A carry-over that fails half way, here at an index whose name a view
  // holds, leaves the world of layout 2 whole.
  WriteLayout2World(Path("blocked.db"), WorldPath(), "CREATE VIEW tarn_by_uuid AS SELECT 1");
  setenv("HYRA_SIM_DB", Path("blocked.db").c_str(), 1);
  EXPECT_THROW(HyraSim::ArmedFailures(), std::exception);
  EXPECT_EQ(LayoutOf(Path("blocked.db")), 2);

  WriteLayout2World(Path("older.db"), WorldPath(), "UPDATE layout SET version = 1");
  const TestSupport::Outcome shown = HyrasimAt(Path("older.db"), {"show"});
  EXPECT_EQ(shown.status, 1);
  EXPECT_NE(
      shown.err.find("has layout 1 but this build reads layout 3; replace it with hyrasim init"),
      std::string::npos)
      << shown.err;
  EXPECT_EQ(HyrasimAt(Path("older.db"), {"init", "--demo"}).status, 0);
  EXPECT_EQ(HyrasimAt(Path("older.db"), {"show"}).status, 0);
}

}  // namespace
