#include "Sql.h"

#include <chrono>
#include <thread>
#include <unordered_map>
#include <vector>

#include "simworld/HostLock.h"
#include "simworld/World.h"

namespace HyraSim {
namespace {

// Some steps (switching to WAL, starting a transaction while another process
// recovers the log) can answer BUSY without waiting; they are tried again
// until the busy timeout has passed.
constexpr auto kBusyPause = std::chrono::milliseconds(25);

bool IsBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

// Prepared statements of the process's connection that are not in use, by
// their SQL. Only the process's own connection has a cache.
struct StatementCache {
  sqlite3* db = nullptr;
  std::unordered_map<std::string, std::vector<sqlite3_stmt*> > idle;
};

// Never destroyed: the connection's last use (at exit) may come after the
// destruction of statics made later than its holder.
StatementCache& TheCache() {
  static StatementCache* const cache = new StatementCache;
  return *cache;
}

}  // namespace

void CacheStatementsOf(sqlite3* db) {
  DropCachedStatements();
  TheCache().db = db;
}

void DropCachedStatements() {
  StatementCache& cache = TheCache();
  for (auto& entry : cache.idle) {
    for (sqlite3_stmt* stmt : entry.second) sqlite3_finalize(stmt);
  }
  cache.idle.clear();
  cache.db = nullptr;
}

void ThrowSqlError(sqlite3* db, const std::string& what) {
  const int code = sqlite3_extended_errcode(db);
  // What waited the whole busy timeout for another process says so.
  if (IsBusy(code)) ThrowBusy(DatabasePath());
  if ((code & 0xff) == SQLITE_NOMEM) {
    throw WorldError("out of memory in the world database (" + what + ")");
  }
  throw WorldError("world database error (" + what + "): " + sqlite3_errmsg(db));
}

void Exec(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) ThrowSqlError(db, sql);
}

namespace {

// Runs one statement that answers no rows, prepared once per connection:
// every host call begins and ends a transaction, whose parse would cost more
// than its work. Answers SQLite's result code, the statement made ready again.
int RunPrepared(sqlite3* db, const char* sql) {
  Statement statement(db, sql);
  return statement.Execute();
}

}  // namespace

void ExecPatiently(sqlite3* db, const char* sql, bool patient) {
  using Clock = std::chrono::steady_clock;
  const int timeoutMs = BusyTimeoutMs();
  const auto deadline = Clock::now() + std::chrono::milliseconds(patient ? timeoutMs : 0);
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    sqlite3_busy_timeout(db, static_cast<int>(left > 0 ? left : 0));
    const int rc = RunPrepared(db, sql);
    sqlite3_busy_timeout(db, timeoutMs);
    if (rc == SQLITE_OK) return;
    if (!IsBusy(rc) || Clock::now() >= deadline) ThrowSqlError(db, sql);
    std::this_thread::sleep_for(kBusyPause);
  }
}

Statement::Statement(sqlite3* db, const char* sql) : db_(db), sql_(sql) {
  StatementCache& cache = TheCache();
  if (cache.db == db) {
    const auto found = cache.idle.find(sql_);
    if (found != cache.idle.end() && !found->second.empty()) {
      stmt_ = found->second.back();
      found->second.pop_back();
      return;
    }
  }
  if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) ThrowSqlError(db, sql);
}

Statement::~Statement() {
  StatementCache& cache = TheCache();
  if (stmt_ == nullptr) return;
  if (cache.db != db_) {
    sqlite3_finalize(stmt_);
    return;
  }
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
  try {
    cache.idle[sql_].push_back(stmt_);
  } catch (...) {
    sqlite3_finalize(stmt_);
  }
}

Statement& Statement::Bind(int index, int64_t value) {
  sqlite3_bind_int64(stmt_, index, value);
  return *this;
}

Statement& Statement::Bind(int index, const std::string& value) {
  sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  return *this;
}

Statement& Statement::Bind(int index, const std::optional<int64_t>& value) {
  if (value) return Bind(index, *value);
  sqlite3_bind_null(stmt_, index);
  return *this;
}

Statement& Statement::Bind(int index, const std::optional<std::string>& value) {
  if (value) return Bind(index, *value);
  sqlite3_bind_null(stmt_, index);
  return *this;
}

bool Statement::Step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  ThrowSqlError(db_, sqlite3_sql(stmt_));
}

int Statement::Execute() {
  int rc = SQLITE_ROW;
  while (rc == SQLITE_ROW) rc = sqlite3_step(stmt_);
  if (rc == SQLITE_DONE) rc = SQLITE_OK;
  sqlite3_reset(stmt_);
  return rc;
}

void Statement::Run() {
  while (Step()) {
  }
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

int64_t Statement::Int(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string Statement::Text(int column) const {
  const auto* text = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
  const int size = sqlite3_column_bytes(stmt_, column);
  return text != nullptr ? std::string(text, static_cast<size_t>(size)) : std::string();
}

bool Statement::IsNull(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

int Statement::Type(int column) const { return sqlite3_column_type(stmt_, column); }

Transaction::Transaction(sqlite3* db, bool immediate, bool patient) : db_(db) {
  ExecPatiently(db, immediate ? "BEGIN IMMEDIATE" : "BEGIN", patient);
  open_ = true;
}

Transaction::~Transaction() {
  if (open_ && Alive()) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool Transaction::Alive() const { return open_ && sqlite3_get_autocommit(db_) == 0; }

void Transaction::Commit() {
  ExecPatiently(db_, "COMMIT");
  open_ = false;
}

}  // namespace HyraSim
