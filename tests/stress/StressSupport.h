// Shared pieces of the tests that run the tools as many processes on one
// world: processes started and awaited with their output in files, worlds of a
// chosen size, and what the world holds afterwards.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "testsupport/TestSupport.h"

#ifndef STRESS_SCALE_DIVISOR
#define STRESS_SCALE_DIVISOR 1
#endif

namespace StressTest {

using TestSupport::Outcome;

// n, made smaller where the suite runs slowly (but at least 1).
int Scaled(int n);

class StressTest : public TestSupport::TempWorldTest {
 protected:
  void TearDown() override;

  // The hyracli words for "storage internal tarn" followed by words.
  static std::vector<std::string> Tarn(const std::vector<std::string>& words);

  // Replaces the world by one whose provider exports containers containers.
  void MakeWorld(int containers);
  nlohmann::json World();
  // Every exported container of a world of MakeWorld(containers) is mounted
  // exactly once, and nothing else is.
  void ExpectEachMountedOnce(int containers);
};

// A process holding an exclusive transaction (the write lock) on the world
// at path until the holder is destroyed.
class ExclusiveHolder {
 public:
  explicit ExclusiveHolder(const std::string& path);
  ~ExclusiveHolder();
  ExclusiveHolder(const ExclusiveHolder&) = delete;
  ExclusiveHolder& operator=(const ExclusiveHolder&) = delete;
  bool held() const { return held_; }

 private:
  pid_t pid_ = -1;
  bool held_ = false;
};

// How often part occurs in text.
size_t Occurrences(const std::string& text, const std::string& part);
// The containers a load's output lists.
size_t ListedContainers(const Outcome& load);

// What PRAGMA integrity_check says of the database at path.
std::string IntegrityOf(const std::string& path);

}  // namespace StressTest
