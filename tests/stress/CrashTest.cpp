// A load killed at points spread over its run leaves a sound world that a
// second load completes.
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <thread>

#include "StressSupport.h"

namespace StressTest {
namespace {

namespace fs = std::filesystem;

// The world's database with its log, copied so that each kill starts from the
// same unloaded world.
void CopyWorld(const std::string& from, const std::string& to) {
  for (const char* suffix : {"", "-wal"}) {
    fs::remove(to + suffix);
    if (fs::exists(from + suffix)) fs::copy_file(from + suffix, to + suffix);
  }
  fs::remove(to + "-shm");
}

TEST_F(StressTest, LoadKilledAtTwentyPointsLeavesASoundWorldThatALaterLoadCompletes) {
  const int containers = Scaled(2000);
  constexpr int kKills = 20;
  MakeWorld(containers);
  const std::string unloaded = directory_ + "/unloaded.db";
  CopyWorld(world_, unloaded);

  const auto started = std::chrono::steady_clock::now();
  const Outcome clean = Finish(Start(Tarn({"storagecontainer", "load"}), "clean"), "clean");
  auto duration = std::chrono::steady_clock::now() - started;
  ASSERT_EQ(clean.status, 0) << clean.err;
  ExpectEachMountedOnce(containers);

  int partial = 0;  // kills that left some but not all containers mounted
  for (int kill = 1; kill <= kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    CopyWorld(unloaded, world_);
    const pid_t load = Start(Tarn({"storagecontainer", "load"}), "killed");
    // Spread over the first nine tenths of a clean run, where mounts happen.
    std::this_thread::sleep_for(duration * 9 * kill / (10 * (kKills + 1)));
    ::kill(load, SIGKILL);
    Finish(load, "killed");
    ASSERT_EQ(IntegrityOf(world_), "ok");
    const Outcome again = Finish(Start(Tarn({"storagecontainer", "load"}), "again"), "again");
    ASSERT_EQ(again.status, 0) << again.err;
    // The second load lists what it mounted: what the killed one had not.
    const size_t listed = ListedContainers(again);
    partial += listed > 0 && listed < static_cast<size_t>(containers) ? 1 : 0;
    // A clean run timed on a busier machine is too long: later kills aim earlier.
    if (listed == 0) duration = duration * 3 / 4;
    std::cout << "kill " << kill << ": " << containers - static_cast<int>(listed)
              << " mounted before it\n";
    ExpectEachMountedOnce(containers);
    if (HasFailure()) return;
  }
  // The kills fell inside the load's run, not only before or after it.
  EXPECT_GT(partial, kKills / 2);
}

}  // namespace
}  // namespace StressTest
