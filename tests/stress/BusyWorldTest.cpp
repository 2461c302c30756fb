// A world another process keeps locked: every wait ends after the busy
// timeout with "the world is busy".
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "StressSupport.h"

namespace StressTest {
namespace {

constexpr char kBusy[] = "the world is busy";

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
