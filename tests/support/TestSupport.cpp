#include "testsupport/TestSupport.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace TestSupport {

bool operator==(const Outcome& a, const Outcome& b) {
  return a.status == b.status && a.out == b.out && a.err == b.err;
}

std::ostream& operator<<(std::ostream& os, const Outcome& o) {
  return os << "status " << o.status << ", out \"" << o.out << "\", err \"" << o.err << "\"";
}

pid_t Start(const std::vector<std::string>& argv, const std::string& outPath,
            const std::string& errPath) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int outFd = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errFd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (outFd < 0 || errFd < 0 || dup2(outFd, 1) < 0 || dup2(errFd, 2) < 0) _exit(126);
    execvp(args[0], args.data());
    _exit(127);
  }
  EXPECT_GT(pid, 0) << "cannot start " << argv.at(0);
  return pid;
}

Outcome Finish(pid_t pid, const std::string& outPath, const std::string& errPath) {
  Outcome outcome;
  int raw = 0;
  if (pid > 0 && waitpid(pid, &raw, 0) == pid) {
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  }
  outcome.out = ReadText(outPath);
  outcome.err = ReadText(errPath);
  return outcome;
}

std::string ReadText(const std::string& path) {
  std::ostringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

void TempWorldTest::SetUp() {
  std::string pattern = (std::filesystem::temp_directory_path() / "hyratest-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  directory_ = pattern;
  world_ = Path("world.db");
  const char* outer = std::getenv("HYRA_SIM_DB");
  outerWorld_ = outer != nullptr ? outer : "";
  setenv("HYRA_SIM_DB", world_.c_str(), 1);
}

void TempWorldTest::TearDown() {
  // Back to what ctest set, so nothing after the test reaches its world.
  if (outerWorld_.empty()) {
    unsetenv("HYRA_SIM_DB");
  } else {
    setenv("HYRA_SIM_DB", outerWorld_.c_str(), 1);
  }
  std::error_code ignored;
  std::filesystem::remove_all(directory_, ignored);
}

Outcome TempWorldTest::Run(const std::vector<std::string>& argv, const std::string& tag) const {
  return Finish(Start(argv, tag), tag);
}

pid_t TempWorldTest::Start(const std::vector<std::string>& argv, const std::string& tag) const {
  return TestSupport::Start(argv, Path(tag + ".out"), Path(tag + ".err"));
}

Outcome TempWorldTest::Finish(pid_t pid, const std::string& tag) const {
  return TestSupport::Finish(pid, Path(tag + ".out"), Path(tag + ".err"));
}

}  // namespace TestSupport
