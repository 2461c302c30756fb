// Shared pieces of the tests that run the tools as many processes on one
// world: processes started and awaited with their output in files, worlds of a
// chosen size, and what the world holds afterwards.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#ifndef STRESS_SCALE_DIVISOR
#define STRESS_SCALE_DIVISOR 1
#endif

namespace StressTest {

struct Outcome {
  int status = -1;  // the exit status, or 128 + the signal that ended it
  std::string out;
  std::string err;
};

// n, made smaller where the suite runs slowly (but at least 1).
int Scaled(int n);

class StressTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the program argv[0]; its output goes to files named by tag.
  pid_t Start(const std::vector<std::string>& argv, const std::string& tag);
  Outcome Finish(pid_t pid, const std::string& tag);
  Outcome Run(const std::vector<std::string>& argv);

  // The hyracli words for "storage internal tarn" followed by words.
  static std::vector<std::string> Tarn(const std::vector<std::string>& words);

  // Replaces the world by one whose provider exports containers containers.
  void MakeWorld(int containers);
  nlohmann::json World();
  // Every exported container of a world of MakeWorld(containers) is mounted
  // exactly once, and nothing else is.
  void ExpectEachMountedOnce(int containers);

  std::string directory_;
  std::string world_;
};

// How often part occurs in text.
size_t Occurrences(const std::string& text, const std::string& part);
// The containers a load's output lists.
size_t ListedContainers(const Outcome& load);

// What PRAGMA integrity_check says of the database at path.
std::string IntegrityOf(const std::string& path);

}  // namespace StressTest
