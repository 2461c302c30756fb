// The SQLite wrappers the world code uses: errors as WorldError, prepared
// statements from a per-connection cache, transactions.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>

namespace HyraSim {

// Throws WorldBusy when another process held the database for the whole busy
// timeout, else WorldError with what and SQLite's last error text (saying
// "out of memory" when SQLite ran out of it).
[[noreturn]] void ThrowSqlError(sqlite3* db, const std::string& what);

void Exec(sqlite3* db, const char* sql);

// Runs sql, trying again while the database answers BUSY, for at most the
// busy timeout in all; with patient false it does not wait at all.
void ExecPatiently(sqlite3* db, const char* sql, bool patient = true);

// Makes db the connection whose statements are cached (the process's own),
// dropping the statements of the one before.
void CacheStatementsOf(sqlite3* db);
// Finalises the cached statements; needed before their connection closes.
void DropCachedStatements();

// One prepared statement, borrowed for the scope from the connection's cache
// of prepared statements (so that an operation run many times parses its SQL
// once per process) and given back reset. Bind indexes count from 1, column
// indexes from 0.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(int index, int64_t value);
  Statement& Bind(int index, const std::string& value);
  Statement& Bind(int index, const std::optional<int64_t>& value);
  Statement& Bind(int index, const std::optional<std::string>& value);
  // Answers true while there is a row to read.
  bool Step();
  // Steps to the end and makes the statement ready for new bindings.
  void Run();
  // Steps to the end, passing over any rows, and makes the statement ready
  // to run again; answers SQLite's result code (SQLITE_OK when done).
  int Execute();

  int64_t Int(int column) const;
  std::string Text(int column) const;
  bool IsNull(int column) const;
  // SQLITE_INTEGER, SQLITE_TEXT, SQLITE_NULL...
  int Type(int column) const;

 private:
  sqlite3* db_;
  std::string sql_;
  sqlite3_stmt* stmt_ = nullptr;
};

// One transaction, rolled back when it is left without Commit. An immediate
// one takes the write lock at once, so that no other writer can slip in
// between its reads and writes; an impatient one does not wait for it.
class Transaction {
 public:
  Transaction(sqlite3* db, bool immediate, bool patient = true);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Commit();
  // False when SQLite itself has rolled the transaction back (out of memory,
  // disk full, I/O error): nothing more can be done in it.
  bool Alive() const;

 private:
  sqlite3* db_;
  bool open_ = false;
};

}  // namespace HyraSim
