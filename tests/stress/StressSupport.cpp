#include "StressSupport.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "bench/WorldGenerator.h"

namespace StressTest {
namespace {

std::string ReadFile(const std::string& path) {
  std::ostringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
}

}  // namespace

int Scaled(int n) { return n / STRESS_SCALE_DIVISOR > 0 ? n / STRESS_SCALE_DIVISOR : 1; }

void StressTest::SetUp() {
  std::string pattern = (std::filesystem::temp_directory_path() / "stress-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  directory_ = pattern;
  world_ = directory_ + "/world.db";
  setenv("HYRA_SIM_DB", world_.c_str(), 1);
}

void StressTest::TearDown() {
  unsetenv("HYRA_SIM_DB");
  unsetenv("HYRA_SIM_BUSY_TIMEOUT_MS");
  std::error_code ignored;
  std::filesystem::remove_all(directory_, ignored);
}

pid_t StressTest::Start(const std::vector<std::string>& argv, const std::string& tag) {
  const std::string out = directory_ + "/" + tag + ".out", err = directory_ + "/" + tag + ".err";
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (outFd < 0 || errFd < 0 || dup2(outFd, 1) < 0 || dup2(errFd, 2) < 0) _exit(126);
    execv(args[0], args.data());
    _exit(127);
  }
  EXPECT_GT(pid, 0) << "cannot start " << argv[0];
  return pid;
}

Outcome StressTest::Finish(pid_t pid, const std::string& tag) {
  int raw = 0;
  Outcome outcome;
  if (waitpid(pid, &raw, 0) == pid) {
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  }
  outcome.out = ReadFile(directory_ + "/" + tag + ".out");
  outcome.err = ReadFile(directory_ + "/" + tag + ".err");
  return outcome;
}

Outcome StressTest::Run(const std::vector<std::string>& argv) {
  return Finish(Start(argv, "run"), "run");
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
  return nlohmann::json::parse(shown.out, nullptr, false);
}

void StressTest::ExpectEachMountedOnce(int containers) {
  std::map<std::string, int> mounts;
  const nlohmann::json world = World();
  for (const auto& mount : world["host"]["mounted"]) ++mounts[mount["id"].get<std::string>()];
  EXPECT_EQ(mounts.size(), static_cast<size_t>(containers));
  for (int i = 0; i < containers; ++i) {
    const auto found = mounts.find(HyraBench::ContainerId(i));
    ASSERT_NE(found, mounts.end()) << "container " << i << " is not mounted";
    EXPECT_EQ(found->second, 1) << "container " << i;
  }
}

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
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
