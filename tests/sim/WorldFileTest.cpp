// A world file that is not what it should be: rows edited behind the host's
// back, links planted where the world or its logs go, files of other users
// in shared directories, a world left open to others, a world the user may
// only read.
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "SimTest.h"

namespace {

using WorldFile = SimTest::FreshWorld;

void Edit(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
      << sql << ": " << (error ? error : "");
  sqlite3_free(error);
  EXPECT_GT(sqlite3_changes(db), 0) << sql;
  sqlite3_close(db);
}

unsigned ModeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

TEST_F(WorldFile, EditedRowsAreRefusedNamingTheRowAndTheColumn) {
  const std::string tarn = std::string("tarn ") + SimTest::kGoldTarn + " (table tarn) has ";
  const struct {
    std::string sql, refusal;
  } cases[] = {
      {std::string("UPDATE tarn SET block_size = 0 WHERE uuid = '") + SimTest::kGoldTarn + "'",
       tarn + "block_size 0, and it must be between 1 and 9223372036854775807"},
      {std::string("UPDATE tarn SET logical_size_mb = -1 WHERE uuid = '") + SimTest::kGoldTarn +
           "'",
       tarn + "logical_size_mb -1, and it must be between 0 and"},
      {std::string("UPDATE tarn SET accessibility = 'open' WHERE uuid = '") + SimTest::kGoldTarn +
           "'",
       tarn + "accessibility \"open\", and it must be a whole number"},
      {"UPDATE daemon SET running = 'x'",
       "the world's daemon (table daemon) has running \"x\", and it must be a whole number"},
      {"UPDATE daemon SET fault_injection = 2",
       "has fault_injection 2, and it must be between 0 and 1"},
      {"UPDATE daemon SET unbind_period = 4294967296",
       "has unbind_period 4294967296, and it must be between 0 and 2147483647"},
      {"UPDATE daemon SET log_level = 2.5", "has log_level \"2.5\", and it must be a whole number"},
      {"UPDATE endpoint SET type = 9", "(table endpoint) has type 9, and it must be between"},
      {"UPDATE mount SET id = 'not-a-container-id'",
       "has id \"not-a-container-id\", which is not a valid container id"},
      {"UPDATE provider_array SET priority = 2147483648",
       "has priority 2147483648, and it must be between -2147483648 and 2147483647"},
  };
  for (const auto& c : cases) {
    HyraSim::InitDemo();
    Edit(Path("world.db"), c.sql);
    const TestSupport::Outcome shown = Hyrasim({"show"});
    EXPECT_EQ(shown.status, 1) << c.sql;
    EXPECT_NE(shown.err.find(c.refusal), std::string::npos) << c.sql << "\n" << shown.err;
    EXPECT_EQ(shown.out, "") << c.sql;
  }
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
