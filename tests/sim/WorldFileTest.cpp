// A world file that is not what it should be: rows edited behind the host's
// back, links planted where the world or its logs go, files of other users
// in shared directories, a world left open to others, a world the user may
// only read.
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "SimTest.h"
#include "simworld/Scenario.h"

namespace {

using WorldFile = SimTest::FreshWorld;

unsigned ModeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// Every column of every table a reader reads, damaged in turn in a copy of a
// world with rows in all of them: a missing value, a value of the wrong
// kind, and one outside the column's range, each refused naming the table
// and the column rather than read as an empty or invented value.
TEST_F(WorldFile, EveryDamagedColumnIsRefusedNamingItsTableAndColumn) {
  nlohmann::ordered_json world = nlohmann::ordered_json::parse(HyraSim::DemoScenario());
  world["daemon"]["faultInjection"]["rules"] = {{{"operation", "*"}, {"fault", "F"}}};
  world["daemon"]["activations"] = {{{"arrayId", "array-a"}, {"provider", "vp1"}}};
  world["daemon"]["providerFaults"] = {
      {{"provider", "vp1"}, {"status", "offline"}, {"arrays", {{{"arrayId", "array-a"}}}}}};
  world["host"]["kiroContext"] = "zm-1";
  HyraSim::InitScenario(world.dump());
  HyraSim::ArmFailure("GetTarnFileSystems", {});

  const std::map<std::string, std::string> outOfRange = {
      {"daemon.running", "2"},
      {"daemon.log_level", "3"},
      {"daemon.dump_requests", "-1"},
      {"daemon.unbind_period", "2147483648"},
      {"daemon.fault_injection", "2"},
      {"daemon.space_efficiency", "-1"},
      {"fault_rule.frequency", "2147483648"},
      {"fault_rule.time", "-2147483649"},
      {"activation.active", "2"},
      {"provider_fault.status", "'broken'"},
      {"provider_fault_array.fault_pos", "99"},
      {"provider_fault_array.is_active", "2"},
      {"storage_array.name", "CAST(X'C0AF' AS TEXT)"},
      {"endpoint.array_pos", "99"},
      {"endpoint.type", "3"},
      {"endpoint.accessible", "2"},
      {"endpoint.configured", "2"},
      {"endpoint_address.array_pos", "99"},
      {"endpoint_address.endpoint_pos", "99"},
      {"container.id", "'not-a-container-id'"},
      {"container.max_tarn_size_mb", "-1"},
      {"container.id_key", "'6F1C2F4E8D3B4C1A9E2F0A1B2C3D4E5F'"},
      {"container_array.container_pos", "99"},
      {"tarn.container_pos", "99"},
      {"tarn.logical_size_mb", "-1"},
      {"tarn.committed_size_mb", "-1"},
      {"tarn.unshared_size_mb", "-1"},
      {"tarn.block_size", "0"},
      {"tarn.accessibility", "2147483648"},
      {"tarn.config_mounted", "2"},
      {"tarn.uuid_key", "'0C9E2D1A-3B4F-4A5E-8F70-112233445566'"},
      {"tarn_metadata.tarn_pos", "99"},
      {"tarn_metadata.value", "CAST(X'610062' AS TEXT)"},
      {"provider.name", "CAST(X'FF' AS TEXT)"},
      {"provider_array.provider_pos", "99"},
      {"provider_array.is_active", "2"},
      {"provider_array.priority", "2147483648"},
      {"mount.id", "'not-a-container-id'"},
      {"mount.id_key", "'gold'"},
      {"mount_array.mount_pos", "99"},
      {"failure.operation", "'NoSuchOperation'"},
      {"failure.after", "-1"},
      {"failure.times", "0"},
      {"failure.answer_null", "2"},
  };
  const std::set<std::string> nullable = {"tarn.unshared_size_mb", "tarn.storage_profile",
                                          "tarn.config_name", "host.kiro_context"};

  // Copies start from a world that is one file, without its logs.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(WorldPath().c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, ("VACUUM INTO '" + Path("whole.db") + "'").c_str(), nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  struct Damage {
    std::string table, column, value;
  };
  std::vector<Damage> damages;
  std::set<std::string> ranged;
  sqlite3_stmt* columns = nullptr;
  // Every table but the layout and the journal, which the world is not read from.
  ASSERT_EQ(sqlite3_prepare_v2(db,
                               "SELECT m.name, c.name, c.type, c.pk, (SELECT count(*) FROM"
                               " pragma_table_info(m.name) WHERE pk > 0) FROM sqlite_schema m,"
                               " pragma_table_info(m.name) c WHERE m.type = 'table'"
                               " AND m.name NOT IN ('layout', 'journal')",
                               -1, &columns, nullptr),
            SQLITE_OK);
  while (sqlite3_step(columns) == SQLITE_ROW) {
    const std::string table = reinterpret_cast<const char*>(sqlite3_column_text(columns, 0));
    const std::string column = reinterpret_cast<const char*>(sqlite3_column_text(columns, 1));
    const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(columns, 2));
    // The rowid itself cannot hold anything but a whole number.
    if (sqlite3_column_int(columns, 3) > 0 && sqlite3_column_int(columns, 4) == 1 &&
        type == "INTEGER")
      continue;
    const std::string name = table + "." + column;
    if (nullable.count(name) == 0) damages.push_back({table, column, "NULL"});
    damages.push_back({table, column, type == "INTEGER" ? "'x'" : "7"});
    const auto range = outOfRange.find(name);
    if (range != outOfRange.end()) {
      damages.push_back({table, column, range->second});
      ranged.insert(name);
    }
  }
  sqlite3_finalize(columns);
  sqlite3_close(db);
  EXPECT_EQ(ranged.size(), outOfRange.size()) << "every out-of-range value names a column";
  EXPECT_GT(damages.size(), 120u);

  // A world is the user's own, kept in WAL mode; a copy keeps both.
  ASSERT_EQ(chmod(Path("whole.db").c_str(), 0600), 0);
  sqlite3* whole = nullptr;
  ASSERT_EQ(sqlite3_open(Path("whole.db").c_str(), &whole), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(whole, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(whole);
  for (size_t i = 0; i < damages.size(); ++i) {
    const Damage& d = damages[i];
    const std::string what = d.table + "." + d.column + " = " + d.value;
    // A new file each time, never one this process still has open.
    const std::string copy = Path("damaged-" + std::to_string(i) + ".db");
    std::filesystem::copy_file(Path("whole.db"), copy);
    ASSERT_EQ(TestSupport::DamageWorld(copy, d.table, d.column, d.value), "") << what;
    setenv("HYRA_SIM_DB", copy.c_str(), 1);
    const std::string said = SimTest::MessageOf([&] {
      if (d.table == "failure") {
        HyraSim::ArmedFailures();
      } else {
        HyraSim::ExportScenario();
      }
    });
    EXPECT_NE(said.find("(table " + d.table + ") has " + d.column + " "), std::string::npos)
        << what << "\n" << said;
    for (const char* file : {"", "-wal", "-shm"}) std::filesystem::remove(copy + file);
  }

  // hyrasim show says so, and shows nothing.
  std::filesystem::copy_file(Path("whole.db"), Path("shown.db"));
  ASSERT_EQ(TestSupport::DamageWorld(Path("shown.db"), "provider", "url", "NULL"), "");
  const TestSupport::Outcome shown = HyrasimAt(Path("shown.db"), {"show"});
  EXPECT_EQ(shown.status, 1);
  EXPECT_NE(shown.err.find("the world's provider vp1 (table provider) has url NULL, and it must be "
                           "a text"),
            std::string::npos)
      << shown.err;
  EXPECT_EQ(shown.out, "");
}

TEST_F(WorldFile, LinksWhereTheWorldOrItsLogsGoAreNeverFollowed) {
  WriteFile("victim", "keep\n");
  std::filesystem::create_symlink(Path("victim"), Path("linked.db"));
  std::filesystem::create_symlink(Path("absent"), Path("dangling.db"));
  std::filesystem::create_symlink(Path("victim"), Path("logged.db-wal"));
  const struct {
    const char* world;
    const char* refused;
  } cases[] = {{"linked.db", "linked.db: it is a symbolic link"},
               {"dangling.db", "dangling.db: it is a symbolic link"},
               {"logged.db", "logged.db-wal: it is a symbolic link"}};
  for (const auto& c : cases) {
    for (const Args& command : {Args{"show"}, Args{"init", "--demo"}}) {
      const TestSupport::Outcome result = HyrasimAt(Path(c.world), command);
      EXPECT_EQ(result.status, 1) << c.world << " " << command.front();
      EXPECT_NE(result.err.find(c.refused), std::string::npos) << result.err;
    }
  }
  EXPECT_EQ(TestSupport::ReadText(Path("victim")), "keep\n");
  EXPECT_FALSE(std::filesystem::exists(Path("absent")));
}

TEST_F(WorldFile, SharedDirectoriesMustBeStickyAndHoldOnlyTheUsersOwnWorld) {
  const std::string open = Path("open");
  ASSERT_EQ(mkdir(open.c_str(), 0777), 0);
  ASSERT_EQ(chmod(open.c_str(), 0777), 0);
  const TestSupport::Outcome refused = HyrasimAt(open + "/world.db", {"init", "--demo"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("the directory is writable by everyone and not sticky"),
            std::string::npos)
      << refused.err;
  EXPECT_FALSE(std::filesystem::exists(open + "/world.db"));

  const std::string shared = Path("shared");
  ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  const std::string world = shared + "/world.db";
  ASSERT_EQ(HyrasimAt(world, {"init", "--demo"}).status, 0);
  EXPECT_EQ(HyrasimAt(world, {"show"}).status, 0);
  if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  ASSERT_EQ(chown((shared + "/world.db").c_str(), 65534, 65534), 0);
  const TestSupport::Outcome foreign = HyrasimAt(world, {"show"});
  EXPECT_EQ(foreign.status, 1);
  EXPECT_NE(foreign.err.find("it is owned by another user (uid 65534) in a directory that everyone"
                             " may write"),
            std::string::npos)
      << foreign.err;
}

TEST_F(WorldFile, AWorldOpenToOthersIsTightenedAndSaidSoOnce) {
  ASSERT_EQ(chmod(Path("world.db").c_str(), 0644), 0);
  // Only a writer changes the world's files.
  EXPECT_EQ(Hyrasim({"show"}).err, "");
  EXPECT_EQ(ModeOf(Path("world.db")), 0644u);
  const TestSupport::Outcome shown = Hyrasim({"daemon", "start"});
  EXPECT_EQ(shown.status, 0);
  EXPECT_EQ(shown.err, "hyrasim: the world database file " + Path("world.db") +
                           " was open to others (mode 0644); its mode is now 0600\n");
  EXPECT_EQ(ModeOf(Path("world.db")), 0600u);
  EXPECT_EQ(Hyrasim({"daemon", "start"}).err, "");
}

// Restores a directory's mode when the test leaves, so that it can be removed.
struct ModeRestorer {
  std::string path;
  ~ModeRestorer() { chmod(path.c_str(), 0700); }
};

void DropLogs(const std::string& world) {
  // The last connection to close folds the log into the file and removes it.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(world.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  ASSERT_FALSE(std::filesystem::exists(world + "-wal"));
}

TEST_F(WorldFile, AWorldTheUserMayOnlyReadIsShownWithOrWithoutItsLogs) {
  const std::string kept = Path("kept"), world = kept + "/world.db";
  ASSERT_EQ(mkdir(kept.c_str(), 0700), 0);
  const ModeRestorer restorer{kept};
  ASSERT_EQ(HyrasimAt(world, {"daemon", "stop"}).status, 0);
  const std::string expected = HyrasimAt(world, {"show"}).out;
  // Root may write anything, so as root the tool runs as nobody.
  Args user;
  if (geteuid() == 0) {
    user = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    ASSERT_EQ(chmod(directory_.c_str(), 0711), 0);
    for (const std::string& file : {kept, world, world + "-wal", world + "-shm", world + ".lock"}) {
      ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0) << file;
    }
  }
  const auto lockUp = [&] {
    for (const std::string& file : {world, world + "-wal", world + "-shm"}) {
      if (std::filesystem::exists(file)) {
        ASSERT_EQ(chmod(file.c_str(), 0400), 0) << file;
      }
    }
    ASSERT_EQ(chmod(kept.c_str(), 0500), 0);
  };
  const auto expectShown = [&](const char* how) {
    const TestSupport::Outcome shown = HyrasimAt(world, {"show"}, user);
    EXPECT_EQ(shown.status, 0) << how << "\n" << shown.err;
    EXPECT_EQ(shown.out, expected) << how;
    EXPECT_EQ(shown.err, "") << how;
    EXPECT_EQ(HyrasimAt(world, {"show", "--json"}, user).status, 0) << how;
    EXPECT_EQ(HyrasimAt(world, {"journal"}, user).status, 0) << how;
    const TestSupport::Outcome changed = HyrasimAt(world, {"daemon", "start"}, user);
    EXPECT_EQ(changed.status, 1) << how;
    EXPECT_NE(changed.err.find("Permission denied"), std::string::npos) << how << changed.err;
  };

  lockUp();
  expectShown("with its logs");

  // A log SQLite needs (the -shm of a log that holds rows) and may not create
  // is said plainly, never with advice to delete the world.
  ASSERT_EQ(chmod(kept.c_str(), 0700), 0);
  ASSERT_TRUE(std::filesystem::remove(world + "-shm"));
  lockUp();
  const TestSupport::Outcome unreadable = HyrasimAt(world, {"show"}, user);
  EXPECT_EQ(unreadable.status, 1);
  EXPECT_NE(unreadable.err.find("cannot read the world database " + world +
                                ", which this user may only read: "),
            std::string::npos)
      << unreadable.err;
  EXPECT_EQ(unreadable.err.find("delete it"), std::string::npos) << unreadable.err;

  ASSERT_EQ(chmod(kept.c_str(), 0700), 0);
  ASSERT_EQ(chmod(world.c_str(), 0600), 0);
  DropLogs(world);
  lockUp();
  expectShown("without its logs");
}

}  // namespace
