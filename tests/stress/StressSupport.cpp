/*
 * Helpers for stress tests that run the tools as processes on one world. StressTest writes a
 * generated scenario and loads it with hyrasim init, reads the world back through hyrasim show
 * --json and checks that each container is mounted exactly once. ExclusiveHolder forks a child
 * that keeps an exclusive SQLite transaction open until the holder is destroyed. The remaining
 * functions count text in a process's output and run SQLite's integrity check.
 */
#include "StressSupport.h"

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>

#include "bench/WorldGenerator.h"

namespace StressTest {

// Integer division, floored at 1: with a divisor of 4, Scaled(10) is 2 and Scaled(3) is 1 instead
// of 0.
int Scaled(int n) { return n / STRESS_SCALE_DIVISOR > 0 ? n / STRESS_SCALE_DIVISOR : 1; }

void StressTest::TearDown() {
  // Cleared before the base TearDown so a timeout set during one test does not reach the next one.
  unsetenv("HYRA_SIM_BUSY_TIMEOUT_MS");
  TempWorldTest::TearDown();
}

std::vector<std::string> StressTest::Tarn(const std::vector<std::string>& words) {
  std::vector<std::string> argv = {HYRACLI_PATH, "storage", "internal", "tarn"};
  argv.insert(argv.end(), words.begin(), words.end());
  return argv;
}

void StressTest::MakeWorld(int containers) {
  HyraBench::WorldShape shape;
  shape.containers = containers;
  const std::string scenario = directory_ + "/scenario.json";
  std::ofstream(scenario) << HyraBench::GenerateScenario(shape);
  const Outcome made = Run({HYRASIM_PATH, "init", "--scenario", scenario});
  ASSERT_EQ(made.status, 0) << made.err;
}

nlohmann::json StressTest::World() {
  const Outcome shown = Run({HYRASIM_PATH, "show", "--json"});
  EXPECT_EQ(shown.status, 0) << shown.err;
  // Without exceptions, unparsable output yields a discarded json value instead of throwing out of
  // the test.
  return nlohmann::json::parse(shown.out, nullptr, false);
}

void StressTest::ExpectEachMountedOnce(int containers) {
  std::map<std::string, int> mounts;
  const nlohmann::json world = World();
  for (const auto& mount : world["host"]["mounted"]) ++mounts[mount["id"].get<std::string>()];
  // An equal count of distinct ids rules out extra ids; the loop then catches ids that are missing
  // or mounted twice.
  EXPECT_EQ(mounts.size(), static_cast<size_t>(containers));
  for (int i = 0; i < containers; ++i) {
    const auto found = mounts.find(HyraBench::ContainerId(i));
    ASSERT_NE(found, mounts.end()) << "container " << i << " is not mounted";
    EXPECT_EQ(found->second, 1) << "container " << i;
  }
}

ExclusiveHolder::ExclusiveHolder(const std::string& path) {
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
  // With the parent's write end closed, a child that exits before writing makes read see end of
  // file, so held_ becomes false instead of the read blocking.
  close(ready[1]);
  char byte = 0;
  held_ = pid_ > 0 && read(ready[0], &byte, 1) == 1;
  close(ready[0]);
}

ExclusiveHolder::~ExclusiveHolder() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  // Searching again from at + 1 counts overlapping matches: "aa" occurs 3 times in "aaaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

size_t ListedContainers(const Outcome& load) {
  return Occurrences(load.out, "StorageContainer Name: ");
}

std::string IntegrityOf(const std::string& path) {
  sqlite3* db = nullptr;
  std::string answer;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_exec(
        db, "PRAGMA integrity_check",
        [](void* text, int, char** values, char**) {
          static_cast<std::string*>(text)->append(values[0] != nullptr ? values[0] : "NULL");
          return 0;
        },
        &answer, nullptr);
  }
  if (answer.empty()) answer = sqlite3_errmsg(db);
  sqlite3_close_v2(db);
  return answer;
}

}  // namespace StressTest
