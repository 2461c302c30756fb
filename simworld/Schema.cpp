#include "Schema.h"

#include <string>
#include <utility>
#include <vector>

#include "Connection.h"
#include "FieldRules.h"
#include "Tables.h"
#include "simworld/World.h"

namespace HyraSim {
namespace {

// 2: rows found through indexes, positions that may have gaps, the journal.
// 3: STRICT tables that refuse a missing value, a value of the wrong kind or
// out of its range; a world of layout 2 is carried over in place.
constexpr int64_t kLayoutVersion = 3;
constexpr int64_t kUpgradableLayout = 2;

const char* const kFamilies[] = {kDaemonTables,   kArrayTables, kContainerTables,
                                 kProviderTables, kMountTables, kFailureTables};

const char* const kTables[] = {"layout",        "daemon",          "fault_rule",
                               "activation",    "provider_fault",  "provider_fault_array",
                               "storage_array", "endpoint",        "endpoint_address",
                               "container",     "container_array", "tarn",
                               "tarn_metadata", "provider",        "provider_array",
                               "mount",         "mount_array",     "host",
                               "failure",       "journal"};

// Answers whether the database holds any table; refuses one without a world.
bool RequireWorldOrEmpty(sqlite3* db) {
  Statement tables(db, "SELECT count(*), coalesce(sum(name = 'layout'), 0) FROM sqlite_master");
  tables.Step();
  if (tables.Int(0) > 0 && tables.Int(1) == 0) throw WorldError("it holds no Hyra world");
  return tables.Int(0) > 0;
}

// The stored layout version, or -1 when there is none. One statement: this is
// all a process's first operation checks of a world that exists.
int64_t StoredLayout(sqlite3* db) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT version FROM layout", -1, &stmt, nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return -1;
  }
  const int64_t version = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
  sqlite3_finalize(stmt);
  return version;
}

std::vector<std::pair<std::string, FailureSpec> > LoadFailures(sqlite3* db) {
  std::vector<std::pair<std::string, FailureSpec> > armings;
  Statement row(db, (std::string("SELECT ") + kFailureColumns + " FROM failure").c_str());
  while (row.Step()) armings.push_back(FailureFrom(row));
  return armings;
}

std::vector<JournalRow> LoadJournalRows(sqlite3* db) {
  std::vector<JournalRow> entries;
  Statement row(db,
                (std::string("SELECT ") + kJournalColumns + " FROM journal ORDER BY seq").c_str());
  while (row.Step()) entries.push_back(JournalFrom(row));
  return entries;
}

// Carries a world of the layout before this one over into this layout's
// tables: every row is read and checked as this layout reads it, then written
// anew. Needs a write transaction; a row that cannot be carried over is
// refused naming it, and the caller's rollback leaves the world as it was.
void Upgrade(sqlite3* db) {
  WorldState world;
  std::vector<std::pair<std::string, FailureSpec> > armings;
  std::vector<JournalRow> journal;
  try {
    world = LoadWorld(db);
    armings = LoadFailures(db);
    journal = LoadJournalRows(db);
  } catch (const WorldError& e) {
    throw WorldError("the world at " + DatabasePath() + " has layout " +
                     std::to_string(kUpgradableLayout) + " and cannot be carried over to layout " +
                     std::to_string(kLayoutVersion) + ", which this build reads: " + e.what() +
                     "; correct that row, or replace the world with hyrasim init --demo or"
                     " hyrasim init --scenario FILE");
  }
  CreateSchema(db);
  SaveWorld(db, world);
  for (const auto& arming : armings) InsertFailure(db, arming.first, arming.second);
  for (const JournalRow& entry : journal) InsertJournalRow(db, entry);
}

}  // namespace

std::string ColumnsOf(const char* alias, const char* columns) {
  std::string qualified = std::string(alias) + ".";
  for (const char* c = columns; *c != '\0'; ++c) {
    qualified += *c;
    if (*c == ' ' && c[-1] == ',') qualified += std::string(alias) + ".";
  }
  return qualified;
}

void RefuseForeignDatabase(sqlite3* db) {
  if (StoredLayout(db) != kLayoutVersion) RequireWorldOrEmpty(db);
}

bool HasWorld(sqlite3* db) {
  const int64_t version = StoredLayout(db);
  if (version == kLayoutVersion) return true;
  if (!RequireWorldOrEmpty(db)) return false;
  if (version == kUpgradableLayout && !sqlite3_db_readonly(db, "main")) {
    if (!sqlite3_get_autocommit(db)) {
      Upgrade(db);
      return true;
    }
    Transaction transaction(db, true);
    // Another process may have carried it over while this one waited.
    if (StoredLayout(db) == kUpgradableLayout) Upgrade(db);
    transaction.Commit();
    return true;
  }
  throw WorldError("the world at " + DatabasePath() + " has layout " + std::to_string(version) +
                   " but this build reads layout " + std::to_string(kLayoutVersion) +
                   (version == kUpgradableLayout
                        ? "; it is carried over the first time it is opened for writing (by any"
                          " hyrasim or hyracli command that changes it), or"
                        : ";") +
                   " replace it with hyrasim init --demo or hyrasim init --scenario FILE");
}

void CreateSchema(sqlite3* db) {
  for (const char* table : kTables) {
    Exec(db, (std::string("DROP TABLE IF EXISTS ") + table).c_str());
  }
  Exec(db, "CREATE TABLE layout(version INTEGER NOT NULL) STRICT");
  for (const char* family : kFamilies) Exec(db, family);
  Statement(db, "INSERT INTO layout VALUES(?)").Bind(1, kLayoutVersion).Run();
}

WorldState LoadWorld(sqlite3* db) {
  WorldState world;
  LoadDaemon(db, world.daemon);
  LoadArrays(db, world.arrays);
  LoadContainers(db, world.containers);
  LoadProviders(db, world.providers);
  LoadMounts(db, world.mounted);
  LoadKiro(db, world.kiroContext);
  return world;
}

void SaveWorld(sqlite3* db, const WorldState& world) {
  SaveDaemon(db, world.daemon);
  SaveArrays(db, world.arrays);
  SaveContainers(db, world.containers);
  SaveProviders(db, world.providers);
  SaveMounts(db, world.mounted);
  Statement(db, "INSERT INTO host VALUES(?)")
      .Bind(1, KeepableText(world.kiroContext, "host", "kiro_context"))
      .Run();
}

}  // namespace HyraSim
