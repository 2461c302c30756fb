// What the failure sweeps share: call points read from the journal of host
// calls, the table of expected outcomes, and the comparison of a run with it.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "testsupport/CliSupport.h"

namespace Sweep {

// The text every armed failure carries.
extern const char* const kArmedMessage;

using PluginCliTest::Outcome;

// The k-th call (from 1) of an operation in one run, and how it ended.
struct CallPoint {
  std::string operation;
  int k = 0;
  std::string outcome;
  std::string Key() const { return operation + "#" + std::to_string(k); }
};
CallPoint ParseKey(const std::string& key);
// The journal's entries (hyrasim journal --json) as call points, in order;
// the closings of the daemon library, which cannot fail, are none.
std::vector<CallPoint> CallPoints(const nlohmann::json& journal);

// The world before the run and after a clean run.
struct Worlds {
  nlohmann::json before, done;
};

// The world a run may leave: "unchanged", "done" (as the clean run), or
// {"mounted": [names]}: unchanged but for the mounts, which are those of the
// clean run with these names.
nlohmann::json AllowedWorld(const nlohmann::json& expected, const Worlds& worlds);

// Where the armed run differs from expected, and whether the arming fired at
// its point. expected holds "exit", "err" (exact), "out" ("none", "result":
// any output, or the exact output) and "world" (see AllowedWorld); a "note"
// says why where the outcome is not plain.
std::vector<std::string> Mismatches(const Outcome& run, const std::vector<CallPoint>& journal,
                                    const CallPoint& armed, const std::string& mode,
                                    const nlohmann::json& expected, const nlohmann::json& world,
                                    const Worlds& worlds);

nlohmann::json ReadTable(const std::string& path);

struct Figure {
  int covered = 0, reached = 0, runs = 0;
  void Count(bool matched) {
    ++reached;
    if (matched) ++covered;
  }
  // Prints "WHAT: call points covered N of M reached (R runs)"; every point
  // reached must be covered.
  void Report(const std::string& what) const;
};

// A table entry of the named part that no run reached fails the sweep.
void ExpectEveryEntryReached(const std::string& name, const nlohmann::json& entries,
                             const std::set<std::string>& reached);

}  // namespace Sweep
