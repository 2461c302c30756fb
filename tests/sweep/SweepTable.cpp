/*
 * Implements the helpers both failure sweeps share. A clean run's journal is turned into call
 * points numbered per operation, and each point is then armed to fail in its own run. Mismatches
 * checks that the armed run's journal shows the failure firing at that point. It also compares the
 * exit status, standard error, output and world with the table entry, building the allowed world
 * from the world before the run and the clean run's world. Figure keeps the running count of
 * covered points.
 */
#include "SweepTable.h"

#include <fstream>
#include <iostream>
#include <map>

namespace Sweep {

using nlohmann::json;

const char* const kArmedMessage = "armed failure";

// The key is split at its last '#', so "Mount#2" gives operation "Mount" and k 2.
CallPoint ParseKey(const std::string& key) {
  const size_t hash = key.rfind('#');
  return {key.substr(0, hash), std::stoi(key.substr(hash + 1)), ""};
}

std::vector<CallPoint> CallPoints(const json& journal) {
  std::map<std::string, int> calls;
  std::vector<CallPoint> points;
  for (const auto& entry : journal) {
    const std::string operation = entry.at("operation");
    // Closing the daemon library cannot fail, so it is no call point.
    if (operation == "TarnLib_Exit") continue;
    // k counts each operation separately, from 1: calls Open, Read, Open give Open#1, Read#1,
    // Open#2. Skipping TarnLib_Exit keeps the other numbers unchanged.
    points.push_back({operation, ++calls[operation], entry.at("outcome")});
  }
  return points;
}

json AllowedWorld(const json& expected, const Worlds& worlds) {
  if (expected == "unchanged") return worlds.before;
  if (expected == "done") return worlds.done;
  json allowed = worlds.before;
  // The allowed mounts are only the clean run's mounts whose names are listed, in the clean run's
  // order.
  json& mounted = allowed["host"]["mounted"] = json::array();
  for (const auto& mount : worlds.done["host"]["mounted"]) {
    for (const auto& name : expected.at("mounted")) {
      if (mount["name"] == name) mounted.push_back(mount);
    }
  }
  return allowed;
}

namespace {

// Whether the journal of the armed run shows the arming fire at its point.
bool Fired(const std::vector<CallPoint>& journal, const CallPoint& armed, const std::string& mode) {
  for (const CallPoint& point : journal) {
    // The first entry with the armed key decides: a "null" arming must show "nothing", any other
    // mode "failed".
    if (point.Key() == armed.Key()) return point.outcome == (mode == "null" ? "nothing" : "failed");
  }
  return false;
}

}  // namespace

std::vector<std::string> Mismatches(const Outcome& run, const std::vector<CallPoint>& journal,
                                    const CallPoint& armed, const std::string& mode,
                                    const json& expected, const json& world, const Worlds& worlds) {
  std::vector<std::string> found;
  if (!Fired(journal, armed, mode)) found.push_back("the armed call was not reached");
  // An entry without "exit" (an unlisted point swept for SWEEP_RECORD) yields only "no
  // expectation", dropping any earlier finding.
  if (!expected.contains("exit")) return {"no expectation"};
  if (run.status != expected.at("exit").get<int>())
    found.push_back("exit " + std::to_string(run.status) + ", expected " + expected["exit"].dump());
  if (run.err != expected.at("err").get<std::string>())
    found.push_back("standard error differs, expected " + expected["err"].dump());
  const std::string out = expected.at("out");
  if (out == "none" ? !run.out.empty() : out == "result" ? run.out.empty() : run.out != out)
    found.push_back("the output differs, expected " + expected["out"].dump());
  // An entry without "world" allows only the world before the run.
  const json allowed = AllowedWorld(expected.value("world", json("unchanged")), worlds);
  if (world != allowed)
    found.push_back("the world changed as it may not: " + json::diff(allowed, world).dump());
  return found;
}

json ReadTable(const std::string& path) {
  std::ifstream file(path);
  return json::parse(file);
}

void Figure::Report(const std::string& what) const {
  std::cout << what << ": call points covered " << covered << " of " << reached << " reached ("
            << runs << " runs)" << std::endl;
  EXPECT_EQ(covered, reached);
}

void ExpectEveryEntryReached(const std::string& name, const nlohmann::json& entries,
                             const std::set<std::string>& reached) {
  for (const auto& [key, unused] : entries.items()) {
    if (!reached.count(key)) ADD_FAILURE() << name << ": " << key << " in the table is never reached";
  }
}

}  // namespace Sweep
