// The host's rules for readers and writers: a run that changes nothing never
// writes (so it works where the world cannot be written), every writer waits
// for the host lock, the lock file is the world's, and what the tools print
// is honest and safe for a terminal.
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "StressSupport.h"

namespace StressTest {
namespace {

using Args = std::vector<std::string>;

constexpr char kGoldId[] = "6f1c2f4e-8d3b-4c1a-9e2f-0a1b2c3d4e5f";
constexpr char kGoldTarn[] = "0c9e2d1a-3b4f-4a5e-8f70-112233445566";

// The names and modes of the files in directory.
std::set<std::string> Listing(const std::string& directory) {
  std::set<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    struct stat info {};
    lstat(entry.path().c_str(), &info);
    files.insert(entry.path().filename().string() + " " + std::to_string(info.st_mode & 07777) +
                 " " + std::to_string(info.st_uid));
  }
  return files;
}

class HostRules : public StressTest {
 protected:
  // The operations of the journal's entries, in order.
  Args Journal() const {
    const Outcome shown = Run({HYRASIM_PATH, "journal", "--json"});
    EXPECT_EQ(shown.status, 0) << shown.err;
    Args operations;
    for (const auto& entry : nlohmann::json::parse(shown.out)) {
      operations.push_back(entry["operation"]);
    }
    return operations;
  }
};

// What only reads: the help of a command (the tree is built, opening the
// daemon library seven times), commands that change nothing, and hyrasim's
// readers.
const std::vector<Args> kReaders = {
    {HYRACLI_PATH, "storage", "internal", "tarn", "kiroprovider", "add", "--help"},
    {HYRACLI_PATH, "storage", "internal", "tarn", "storagecontainer", "checktarns", "-p",
     "/hyra/volumes/gold"},
    {HYRACLI_PATH, "storage", "internal", "tarn", "virtualvolume", "get", "-c", kGoldId, "-u",
     kGoldTarn},
    {HYRASIM_PATH, "show"},
    {HYRASIM_PATH, "journal", "--json"},
};

TEST_F(HostRules, ReadersWorkWhereTheWorldCannotBeWrittenAndWriteNothing) {
  setenv("HYRA_SIM_BUSY_TIMEOUT_MS", "300", 1);
  const std::string kept = Path("kept"), world = kept + "/world.db";
  ASSERT_EQ(mkdir(kept.c_str(), 0700), 0);
  setenv("HYRA_SIM_DB", world.c_str(), 1);
  ASSERT_EQ(Run({HYRASIM_PATH, "init", "--demo"}).status, 0);
  ASSERT_EQ(Run({HYRASIM_PATH, "journal", "--clear"}).status, 0);

  // Each reader run by the command words before (another user, for example).
  const auto expectReadersPass = [&](const char* how, const Args& before) {
    const std::set<std::string> files = Listing(kept);
    for (const Args& reader : kReaders) {
      Args argv = before;
      argv.insert(argv.end(), reader.begin(), reader.end());
      const Outcome result = Run(argv);
      EXPECT_EQ(result.status, 0) << how << ": " << reader[1] << " " << reader.back() << "\n"
                                  << result.err;
      EXPECT_EQ(result.err, "") << how << ": " << reader.back();
    }
    EXPECT_EQ(Listing(kept), files) << how;
  };

  {
    ExclusiveHolder holder(world);
    ASSERT_TRUE(holder.held());
    expectReadersPass("while another process holds the write lock", {});
  }
  // Those runs could not write their journal rows at their end: left out.
  EXPECT_EQ(Journal(), Args{});
  // Otherwise a run that changes nothing writes them at its end, every
  // opening of the daemon library paired with its closing.
  ASSERT_EQ(Run(Tarn({"virtualvolume", "get", "-c", kGoldId, "-u", kGoldTarn})).status, 0);
  const Args journal = Journal();
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "TarnLib_Init"), 8) << journal.size();
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "TarnLib_Exit"), 8);
  EXPECT_EQ(journal.back(), "TarnLib_Exit");

  if (geteuid() == 0) {
    // As nobody, on a world of nobody's that nobody may only read.
    ASSERT_EQ(chmod(directory_.c_str(), 0711), 0);
    for (const auto& entry : std::filesystem::directory_iterator(kept)) {
      ASSERT_EQ(chown(entry.path().c_str(), 65534, 65534), 0);
      ASSERT_EQ(chmod(entry.path().c_str(), 0400), 0);
    }
    ASSERT_EQ(chown(kept.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(kept.c_str(), 0500), 0);
    expectReadersPass("on a 0400 world as nobody",
                      {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    ASSERT_EQ(chmod(kept.c_str(), 0700), 0);
  }

  const std::string full = Path("full");
  ASSERT_EQ(mkdir(full.c_str(), 0700), 0);
  if (mount("tmpfs", full.c_str(), "tmpfs", 0, "size=2m,mode=0700") != 0) {
    GTEST_SKIP() << "cannot mount a small tmpfs for a full disk: " << std::strerror(errno);
  }
  struct Unmount {
    std::string path;
    ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
  } unmount{full};
  setenv("HYRA_SIM_DB", (full + "/world.db").c_str(), 1);
  ASSERT_EQ(Run({HYRASIM_PATH, "init", "--demo"}).status, 0);
  {
    std::ofstream filler(full + "/filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), block.size())) {
    }
  }
  const std::set<std::string> files = Listing(full);
  for (const Args& reader : kReaders) {
    const Outcome result = Run(reader);
    EXPECT_EQ(result.status, 0) << "on a full disk: " << reader.back() << "\n" << result.err;
  }
  EXPECT_EQ(Listing(full), files);
}

TEST_F(HostRules, InitDuringALoadLeavesAWholeWorldWhoseMountsAreItsOwn) {
  MakeWorld(Scaled(3000));
  const pid_t load = Start(Tarn({"storagecontainer", "load"}), "load");
  for (int i = 0; i < 6; ++i) {
    usleep(100 * 1000);
    const Outcome init = Run({HYRASIM_PATH, "init", "--demo"}, "init");
    ASSERT_EQ(init.status, 0) << init.err;
    const nlohmann::json world = World();
    std::set<std::string> ids;
    for (const auto& container : world["containers"]) ids.insert(container["id"]);
    EXPECT_EQ(ids.size(), 4u) << "init " << i;
    for (const auto& mount : world["host"]["mounted"]) {
      EXPECT_EQ(ids.count(mount["id"].get<std::string>()), 1u) << "init " << i << ": " << mount;
    }
  }
  const Outcome loaded = Finish(load, "load");
  EXPECT_NE(loaded.status, 128 + SIGSEGV) << loaded.err;
}

TEST_F(HostRules, TheLockFileIsTheWorldsOwnAndNothingElseIsTaken) {
  MakeWorld(1);
  const std::string lock = WorldPath() + ".lock";
  const auto expectRefused = [&](const char* how, const std::string& why) {
    const Outcome stop = Run({HYRASIM_PATH, "daemon", "stop"});
    EXPECT_EQ(stop.status, 1) << how;
    EXPECT_EQ(stop.err, "hyrasim: refusing the host lock " + lock + ": " + why + "\n") << how;
  };
  ASSERT_TRUE(std::filesystem::remove(lock));
  ASSERT_EQ(mkdir(lock.c_str(), 0700), 0);
  expectRefused("a directory", "it is not a regular file");
  ASSERT_TRUE(std::filesystem::remove(lock));
  ASSERT_EQ(mkfifo(lock.c_str(), 0600), 0);
  expectRefused("a named pipe", "it is not a regular file");
  ASSERT_TRUE(std::filesystem::remove(lock));
  std::filesystem::create_symlink(Path("elsewhere"), lock);
  expectRefused("a link", "it is a symbolic link");
  ASSERT_TRUE(std::filesystem::remove(lock));
  EXPECT_EQ(Run({HYRASIM_PATH, "daemon", "stop"}).status, 0);
  if (geteuid() != 0) GTEST_SKIP() << "files of other users need root";
  ASSERT_EQ(chown(lock.c_str(), 65534, 65534), 0);
  expectRefused("another user's", "it is owned by uid 65534, not by the world's owner (uid 0)");

  // Root using a user's world leaves every file to the user.
  ASSERT_TRUE(std::filesystem::remove(lock));
  std::filesystem::remove(WorldPath() + "-wal");
  std::filesystem::remove(WorldPath() + "-shm");
  ASSERT_EQ(chown(WorldPath().c_str(), 65534, 65534), 0);
  ASSERT_EQ(Run({HYRASIM_PATH, "daemon", "start"}).status, 0);
  ASSERT_EQ(Run(Tarn({"storagecontainer", "checktarns", "-p", "/hyra/volumes/none"})).status, 1);
  for (const std::string& file : {lock, WorldPath() + "-wal", WorldPath() + "-shm"}) {
    struct stat info {};
    ASSERT_EQ(lstat(file.c_str(), &info), 0) << file;
    EXPECT_EQ(info.st_uid, 65534u) << file;
    EXPECT_EQ(info.st_mode & 0777, 0600u) << file;
  }
}

// Files that hold no world are never taken over: refused, with nothing
// written, made or tightened beside them.
TEST_F(HostRules, FilesTheHostDoesNotTakeAreLeftAsTheyAre) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(Path("notes.db").c_str(), &db), SQLITE_OK);
  sqlite3_exec(db, "CREATE TABLE notes(text)", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  const std::string notes = TestSupport::ReadText(Path("notes.db"));
  const std::string text(200, 't'), deletable = "if it holds nothing you need, delete it";
  const struct {
    const char* name;
    std::string contents;
    Args command;
    std::string error;
  } cases[] = {
      {"empty.db", "", {HYRASIM_PATH, "show"},
       " is empty: it holds no world yet; run hyrasim init"},
      {"text.db", text, {HYRASIM_PATH, "show"}, ": it is not an SQLite database; " + deletable},
      {"text.db", text, {HYRASIM_PATH, "daemon", "stop"},
       ": it is not an SQLite database; " + deletable},
      {"notes.db", notes, {HYRASIM_PATH, "show"}, ": it holds no Hyra world; " + deletable},
      {"notes.db", notes, {HYRASIM_PATH, "init", "--demo"},
       ": it holds no Hyra world; " + deletable},
  };
  for (const auto& c : cases) {
    const std::string path = Path(c.name);
    std::ofstream(path, std::ios::binary) << c.contents;
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    const std::set<std::string> files = Listing(directory_);
    setenv("HYRA_SIM_DB", path.c_str(), 1);
    const Outcome result = Run(c.command);
    EXPECT_EQ(result.status, 1) << c.name;
    EXPECT_NE(result.err.find(path + c.error), std::string::npos) << result.err;
    std::filesystem::remove(Path("run.out"));
    std::filesystem::remove(Path("run.err"));
    // init takes the host lock before it finds no world, and leaves its file.
    if (c.command[1] == "init") std::filesystem::remove(path + ".lock");
    EXPECT_EQ(Listing(directory_), files) << c.name << " " << c.command[1];
    EXPECT_EQ(TestSupport::ReadText(path), c.contents) << c.name;
    std::filesystem::remove(path);
  }
  // Where nothing is, the first use makes the demo world.
  setenv("HYRA_SIM_DB", Path("new.db").c_str(), 1);
  EXPECT_EQ(Run({HYRASIM_PATH, "show"}).status, 0);
}

TEST_F(HostRules, ErrorsSayTheirCauseAndAdviseDeletingOnlyWhatIsNoWorld) {
  MakeWorld(1);
  for (const char* value : {"abc", "5 ", "1000000000", " 5"}) {
    setenv("HYRA_SIM_BUSY_TIMEOUT_MS", value, 1);
    for (const Args& command : {Args{HYRASIM_PATH, "show"}, Args{HYRASIM_PATH, "daemon", "stop"}}) {
      const Outcome result = Run(command);
      EXPECT_EQ(result.status, 1) << value;
      EXPECT_EQ(result.err, std::string("hyrasim: HYRA_SIM_BUSY_TIMEOUT_MS is \"") + value +
                                "\", but it must be a whole number of milliseconds from 0 to "
                                "86400000\n")
          << value;
    }
  }
  unsetenv("HYRA_SIM_BUSY_TIMEOUT_MS");
  // A world whose files this user may not open is no reason to delete it.
  if (geteuid() == 0) {
    const Outcome denied = Run({"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                                HYRASIM_PATH, "show"});
    EXPECT_EQ(denied.status, 1);
    EXPECT_NE(denied.err.find("Permission denied"), std::string::npos) << denied.err;
    EXPECT_EQ(denied.err.find("delete"), std::string::npos) << denied.err;
  }
}

TEST_F(HostRules, OutputIsSafeForATerminalAndNeverLostSilently) {
  MakeWorld(1);
  // Control characters the world can hold (bytes that are not UTF-8 it refuses).
  const std::string hostile = "\x1b]0;owned\x07\x1b[2J\xc2\x9b" "31m";
  const std::string shown = "\\033]0;owned\\007\\033[2J\\302\\23331m";
  ASSERT_EQ(Run({HYRASIM_PATH, "fail", "TarnLib_Init", "--message", hostile}).status, 0);
  const Outcome world = Run({HYRASIM_PATH, "show"});
  EXPECT_NE(world.out.find("to fail with \"" + shown + "\""), std::string::npos) << world.out;
  EXPECT_EQ(world.out.find('\x1b'), std::string::npos);
  ASSERT_EQ(Run(Tarn({"kiroprovider", "add", "--help"})).status, 3);
  const Outcome journal = Run({HYRASIM_PATH, "journal"});
  EXPECT_NE(journal.out.find("TarnLib_Init [\"0\", \"0\"] failed: " + shown), std::string::npos)
      << journal.out;
  EXPECT_EQ(journal.out.find('\x1b'), std::string::npos);
  const Outcome json = Run({HYRASIM_PATH, "journal", "--json"});
  EXPECT_FALSE(nlohmann::json::parse(json.out, nullptr, false).is_discarded()) << json.out;

  for (const char* command : {"show --json", "journal", "help"}) {
    const Outcome lost =
        Run({"sh", "-c", std::string("exec ") + HYRASIM_PATH + " " + command + " >/dev/full"});
    EXPECT_EQ(lost.status, 1) << command;
    EXPECT_EQ(lost.err, "hyrasim: cannot write the output: No space left on device\n") << command;
  }
}

}  // namespace
}  // namespace StressTest
