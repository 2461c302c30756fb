// A world another process keeps locked: every wait ends after the busy
// timeout with "the world is busy".
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "StressSupport.h"

namespace StressTest {
namespace {

constexpr char kBusy[] = "the world is busy";

// Either lock held by another process: the database's write lock (reads go
// on, and the tree is built) or the host lock. The first change waits and
// fails, saying why once and printing nothing.
TEST_F(StressTest, ALockedWorldEndsEveryWaitWithTheWorldIsBusyAndChangesNothing) {
  MakeWorld(1);
  setenv("HYRA_SIM_BUSY_TIMEOUT_MS", "300", 1);
  const std::vector<std::string> add =
      Tarn({"kiroprovider", "add", "-v", "late", "-U", "https://x.test"});
  const auto expectBusy = [&](const char* how) {
    const Outcome refused = Run(add);
    EXPECT_EQ(refused.status, 1) << how;
    EXPECT_EQ(Occurrences(refused.err, kBusy), 1u) << how << ": " << refused.err;
    EXPECT_EQ(refused.out, "") << how;
    const Outcome stop = Run({HYRASIM_PATH, "daemon", "stop"});
    EXPECT_NE(stop.status, 0) << how;
    EXPECT_NE(stop.err.find(kBusy), std::string::npos) << how << ": " << stop.err;
  };
  {
    ExclusiveHolder holder(world_);
    ASSERT_TRUE(holder.held());
    expectBusy("the database's write lock");
  }
  const int fd = open((world_ + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  expectBusy("the host lock");
  close(fd);
  EXPECT_EQ(Run(add).status, 0);
  EXPECT_EQ(Run({HYRASIM_PATH, "daemon", "stop"}).status, 0);
}

}  // namespace
}  // namespace StressTest
