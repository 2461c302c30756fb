/*
 * Provides the public operations on the simulated world. Each one opens the world database through
 * WithDatabase and does its work inside the callback, relying on the Schema and Rows helpers.
 * InitScenario parses the whole scenario before touching the database, and only then creates the
 * schema and saves the world. ExportScenario loads the world and writes it back as scenario text.
 * ArmFailure checks the operation name and counts before storing an arming. The two report
 * functions each print a single message to standard error per process, however many times they are
 * called.
 */
#include "simworld/World.h"

#include <cstdio>
#include <mutex>

#include "Schema.h"
#include "simworld/Failures.h"
#include "simworld/Operation.h"
#include "simworld/Rows.h"
#include "simworld/Scenario.h"

namespace HyraSim {

void InitDemo() { InitScenario(DemoScenario()); }

void InitScenario(const std::string& scenarioJson) {
  // Validate first: a bad scenario leaves the world as it was.
  const WorldState world = ReadScenario(scenarioJson);
  // The schema is created again before the save, so the stored world is exactly the scenario just
  // read.
  WithDatabase(true, false, [&](sqlite3* db) {
    CreateSchema(db);
    SaveWorld(db, world);
  });
}

std::string ExportScenario() {
  WorldState world;
  WithDatabase(false, true, [&](sqlite3* db) { world = LoadWorld(db); });
  return WriteScenario(world);
}

void SetDaemonRunning(bool running) {
  WithDatabase(true, true, [&](sqlite3* db) { StoreDaemonRunning(db, running); });
}

void ArmFailure(const std::string& operation, const FailureSpec& spec) {
  if (!IsArmableOperation(operation)) {
    throw WorldError("unknown operation \"" + operation + "\"; hyrasim fail --list names them");
  }
  // These checks repeat the failure table's CHECKs (after >= 0, times >= 1), so a bad spec is
  // refused with a readable message before the database is opened.
  if (spec.after < 0) throw WorldError("the number of calls to let pass cannot be negative");
  if (spec.times < 1) throw WorldError("the number of calls to fail must be at least 1");
  WithDatabase(true, true, [&](sqlite3* db) { StoreArming(db, operation, spec); });
}

void ClearFailures() {
  WithDatabase(true, true, [](sqlite3* db) { DeleteArmings(db); });
}

std::vector<std::pair<std::string, FailureSpec> > ArmedFailures() {
  std::vector<std::pair<std::string, FailureSpec> > armings;
  WithDatabase(false, true, [&](sqlite3* db) { armings = ReadArmings(db); });
  return armings;
}

void ReportWorldTroubleOnce(const WorldError& error) {
  static std::once_flag reported;
  // Only the first error reaches standard error. Later calls, even with different errors, print
  // nothing.
  std::call_once(reported, [&] {
    const std::string path = DatabasePath();
    const std::string what = error.what();
    // Errors of the opening name the path already; others are about its rows.
    const std::string text =
        what.find(path) != std::string::npos ? what : "the world database " + path + ": " + what;
    std::fprintf(stderr, "hyrasim: %s\n", text.c_str());
  });
}

void ReportDaemonStoppedOnce() {
  static std::once_flag reported;
  std::call_once(reported, [] {
    std::fprintf(stderr,
                 "hyrasim: the simulated Tarnd is stopped; start it with 'hyrasim daemon start'\n");
  });
}

}  // namespace HyraSim
