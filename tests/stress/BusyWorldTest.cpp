// A world another process keeps locked: every wait ends after the busy
// timeout with "the world is busy".
#include <signal.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "StressSupport.h"

namespace StressTest {
namespace {

constexpr char kBusy[] = "the world is busy";

// A process holding an exclusive transaction on the world until it is killed.
class ExclusiveHolder {
 public:
  explicit ExclusiveHolder(const std::string& path) {
    int ready[2];
    if (pipe(ready) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      sqlite3* db = nullptr;
      if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
          sqlite3_busy_timeout(db, 10000) != SQLITE_OK ||
          sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        _exit(1);
      }
      if (write(ready[1], "x", 1) != 1) _exit(1);
      for (;;) pause();
    }
    close(ready[1]);
    char byte = 0;
    held_ = pid_ > 0 && read(ready[0], &byte, 1) == 1;
    close(ready[0]);
  }
  ~ExclusiveHolder() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  ExclusiveHolder(const ExclusiveHolder&) = delete;
  ExclusiveHolder& operator=(const ExclusiveHolder&) = delete;
  bool held() const { return held_; }

 private:
  pid_t pid_ = -1;
  bool held_ = false;
};

TEST_F(StressTest, ALockedDatabaseEndsEveryWaitWithTheWorldIsBusy) {
  MakeWorld(1);
  setenv("HYRA_SIM_BUSY_TIMEOUT_MS", "300", 1);
  {
    ExclusiveHolder holder(world_);
    ASSERT_TRUE(holder.held());
    // Reads go on (the tree is built); the first change waits and fails,
    // saying why once.
    const Outcome add = Run(Tarn({"kiroprovider", "add", "-v", "late", "-U", "https://x.test"}));
    EXPECT_EQ(add.status, 1);
    EXPECT_EQ(Occurrences(add.err, kBusy), 1u) << add.err;

    const Outcome stop = Run({HYRASIM_PATH, "daemon", "stop"});
    EXPECT_NE(stop.status, 0);
    EXPECT_NE(stop.err.find(kBusy), std::string::npos) << stop.err;

    // The root's help needs no world.
    const Outcome help = Run({HYRACLI_PATH, "--help"});
    EXPECT_EQ(help.status, 0) << help.err;
    EXPECT_EQ(help.out.rfind("Usage: hyracli", 0), 0u) << help.out;
  }
  EXPECT_EQ(Run({HYRASIM_PATH, "daemon", "stop"}).status, 0);
}

TEST_F(StressTest, AHeldHostLockFailsACommandWithTheWorldIsBusyAndChangesNothing) {
  MakeWorld(1);
  setenv("HYRA_SIM_BUSY_TIMEOUT_MS", "300", 1);
  const std::vector<std::string> add =
      Tarn({"kiroprovider", "add", "-v", "late", "-U", "https://x.test"});
  {
    const int fd = open((world_ + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    const Outcome refused = Run(add);
    close(fd);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find(kBusy), std::string::npos) << refused.err;
    EXPECT_EQ(refused.out, "");
  }
  EXPECT_EQ(Run(add).status, 0);
}

}  // namespace
}  // namespace StressTest
