// What every test suite shares: running a program of the build as a separate
// process, and a fresh temporary world for each test.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <ostream>
#include <string>
#include <vector>

namespace TestSupport {

// How a program run ended: its exit status, or 128 + the signal that ended
// it (as a shell says), and what it wrote.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

bool operator==(const Outcome& a, const Outcome& b);
std::ostream& operator<<(std::ostream& os, const Outcome& o);

// Starts argv (argv[0] looked up in PATH when it has no slash) with its
// standard output and error written to outPath and errPath.
pid_t Start(const std::vector<std::string>& argv, const std::string& outPath,
            const std::string& errPath);
// Waits for a started program and reads what it wrote.
Outcome Finish(pid_t pid, const std::string& outPath, const std::string& errPath);

std::string ReadText(const std::string& path);

// Sets column of the first row of table, in the world database at path, to
// value (an SQL expression), past every rule of the table's definition, as
// anyone who can write the file could: the definition is loosened first.
// Answers SQLite's error text, empty when the row was changed.
std::string DamageWorld(const std::string& path, const std::string& table,
                        const std::string& column, const std::string& value);

// The fixture every test that touches a world derives from: a fresh temporary
// directory, HYRA_SIM_DB naming world.db in it (created by the derived
// fixture or the test), and all of it removed afterwards. Without it a test
// finds HYRA_SIM_DB naming a directory that does not exist (ctest sets that).
class TempWorldTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string Path(const std::string& name) const { return directory_ + "/" + name; }
  const std::string& WorldPath() const { return world_; }

  // Runs argv to its end, its output kept in files named by tag.
  Outcome Run(const std::vector<std::string>& argv, const std::string& tag = "run") const;
  // Starts argv; Finish(pid, tag) awaits it.
  pid_t Start(const std::vector<std::string>& argv, const std::string& tag) const;
  Outcome Finish(pid_t pid, const std::string& tag) const;

  std::string directory_;
  std::string world_;

 private:
  std::string outerWorld_;
};

}  // namespace TestSupport
