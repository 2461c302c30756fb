#include "simworld/Operation.h"

#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <set>

#include "Connection.h"
#include "Schema.h"
#include "simworld/HostLock.h"
#include "simworld/Journal.h"
#include "simworld/Scenario.h"

namespace HyraSim {
namespace {

// The connection whose contents were last checked; a new connection is
// checked once. Guarded by the world lock.
sqlite3* checkedDb = nullptr;

// Journal rows of calls that changed nothing, kept until the process next
// writes to the world anyway (or ends), in the order of the calls, for the
// connection they were made on. Guarded by the world lock.
struct PendingCall {
  std::string operation;
  CallArgs args;
  const char* outcome;
  std::string message;
};
std::vector<PendingCall> pending;
sqlite3* pendingDb = nullptr;

void Remember(sqlite3* db, const std::string& operation, const CallArgs& args,
              const char* outcome, const std::string& message) {
  if (pendingDb != db) pending.clear();
  pendingDb = db;
  pending.push_back({operation, args, outcome, message});
}

// Writes kept rows inside the caller's write transaction, which trims the
// journal after them.
void WriteCalls(sqlite3* db, const std::vector<PendingCall>& calls) {
  for (const PendingCall& call : calls) {
    AppendCall(db, call.operation, call.args, call.outcome, call.message);
  }
}

void WritePending(sqlite3* db) {
  if (pendingDb != db) pending.clear();
  WriteCalls(db, pending);
}

// The connection made ready while this process held the host lock, and the
// operations armed in it as read in that term: no other process changes the
// world while the lock is held, so neither needs to be checked again until
// the lock is given back. Guarded by the world lock.
struct ReadyWorld {
  uint64_t term = 0;
  std::string path;
  sqlite3* db = nullptr;
  bool writable = false;
  bool armedKnown = false;
  std::set<std::string> armed;
};
ReadyWorld ready;

// The kept rows, written only if the write lock can be had at once: a run
// that changed nothing never waits for, or fails on, a world it cannot write.
void FlushPending(sqlite3* db, bool readOnly) noexcept {
  if (pendingDb != db || pending.empty()) return;
  if (!readOnly) {
    try {
      const HostSession session;
      if (TryHostLock()) {
        Transaction transaction(db, true, false);
        WritePending(db);
        TrimJournal(db);
        transaction.Commit();
      }
    } catch (...) {
      // Left out, as hyrasim journal --help says.
    }
  }
  pending.clear();
}

// The opened database, holding a world: the first use of a database this
// process created puts the demo world into it, as does a writer's first use
// of an empty one. Needs the world lock.
sqlite3* ReadyDatabase(bool ensureWorld, bool writer) {
  static const bool registered = (BeforeClosing(&FlushPending), true);
  (void)registered;
  // While this process holds the host lock, nobody else replaces, empties or
  // makes the world: the connection made ready under the same term is.
  const uint64_t term = HostLockTerm();
  if (term != 0 && ensureWorld && ready.term == term && (ready.writable || !writer) &&
      ready.path == DatabasePath()) {
    return ready.db;
  }
  // Whoever makes the world file holds the host lock until the world is in
  // it, so that another process finding it empty can wait for it.
  std::optional<HostSession> session;
  struct stat info;
  if (ensureWorld && lstat(DatabasePath().c_str(), &info) != 0 && errno == ENOENT) {
    session.emplace();
    TakeHostLock();
  }
  const OpenedDatabase opened = OpenDatabase(&RefuseForeignDatabase);
  if (opened.fresh) {
    checkedDb = nullptr;
    ready = {};
  }
  if (writer && opened.readOnly) {
    throw WorldError("cannot change the world database " + DatabasePath() +
                     ", which this user may only read: Permission denied");
  }
  if (ensureWorld && checkedDb != opened.db) {
    // A world of this layout needs no transaction.
    if (!HasWorld(opened.db)) {
      if (!session) {
        session.emplace();
        TakeHostLock(writer || opened.created);
      }
      if (!HasWorld(opened.db)) {
        if (opened.readOnly || !(writer || opened.created)) {
          throw WorldError("the world database " + DatabasePath() +
                           " is empty: it holds no world yet; run hyrasim init");
        }
        ready.armedKnown = false;
        Transaction transaction(opened.db, true);
        CreateSchema(opened.db);
        SaveWorld(opened.db, ReadScenario(DemoScenario()));
        transaction.Commit();
      }
    }
    checkedDb = opened.db;
  }
  if (ensureWorld && term != 0 && term == HostLockTerm()) {
    if (ready.term != term) ready.armedKnown = false;
    ready.term = term;
    ready.path = DatabasePath();
    ready.db = opened.db;
    ready.writable = !opened.readOnly;
  }
  return opened.db;
}

// The text of the exception being handled, for the journal.
std::string CurrentExceptionText() {
  try {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown failure";
  }
}

std::set<std::string> ArmedOperations(sqlite3* db) {
  std::set<std::string> operations;
  Statement row(db, "SELECT operation FROM failure");
  while (row.Step()) operations.insert(row.Text(0));
  return operations;
}

bool Armed(sqlite3* db, const std::string& operation) {
  Statement row(db, "SELECT 1 FROM failure WHERE operation = ?");
  row.Bind(1, operation);
  return row.Step();
}

// A read with nothing armed for it: run in a read transaction, its journal
// row kept for later. Answers false, having done nothing, when an arming
// must be counted (a change).
bool RunRead(const std::string& operation, const CallArgs& args,
             const std::function<void(sqlite3*)>& body) {
  const auto lock = LockWorld();
  sqlite3* db = ReadyDatabase(true, false);
  const bool locked = ready.term != 0 && ready.term == HostLockTerm() && ready.db == db;
  if (locked && ready.armedKnown && !body) {
    // A call that only counts changes nothing: no transaction is needed.
    if (ready.armed.count(operation) != 0) return false;
    Remember(db, operation, args, kPassed, std::string());
    return true;
  }
  Transaction transaction(db, false);
  if (locked && !ready.armedKnown) {
    ready.armed = ArmedOperations(db);
    ready.armedKnown = true;
  }
  if (Armed(db, operation)) return false;
  if (body) {
    const int changesBefore = sqlite3_total_changes(db);
    try {
      body(db);
    } catch (...) {
      // A world the connection cannot read any more is no refusal.
      if (transaction.Alive()) Remember(db, operation, args, kRefused, CurrentExceptionText());
      throw;
    }
    if (sqlite3_total_changes(db) != changesBefore) {
      throw std::logic_error(operation + " changed a read-only world");
    }
  }
  transaction.Commit();
  Remember(db, operation, args, kPassed, std::string());
  return true;
}

}  // namespace

Injection RunOperation(const std::string& operation, Access access, const CallArgs& args,
                       const std::function<void(sqlite3*)>& body) {
  if (!IsArmableOperation(operation)) {
    throw UnknownOperation("the host operation \"" + operation + "\" is not armable");
  }
  if (access == Access::kRead && RunRead(operation, args, body)) return {};
  // A change (of the world, or of an arming's count): under the host lock,
  // in one write transaction that also takes the kept journal rows.
  const HostSession session;
  TakeHostLock();
  const auto lock = LockWorld();
  sqlite3* db = ReadyDatabase(true, true);
  std::optional<Transaction> transaction(std::in_place, db, true);
  WritePending(db);
  std::vector<PendingCall> written;
  written.swap(pending);
  // Counting an armed call changes its arming.
  if (ready.armed.count(operation) != 0) ready.armedKnown = false;
  const Injection injection = ConsumeCall(db, operation);
  if (injection.fired) {
    RecordCall(db, operation, args, injection.null ? kNothing : kFailed, injection.message);
    transaction->Commit();
    return injection;
  }
  if (body) {
    const int changesBefore = sqlite3_total_changes(db);
    try {
      body(db);
    } catch (...) {
      // SQLite itself may have ended the transaction (out of memory, disk
      // full): then the cause is thrown on, and nothing is recorded.
      if (!transaction->Alive()) throw;
      const std::string refusal = CurrentExceptionText();
      if (sqlite3_total_changes(db) != changesBefore) {
        // A writer that fails half way must leave nothing of what it
        // changed: the transaction starts over, and finds the world as it
        // was, as the host lock is held. (Cheaper than a savepoint around
        // every body, which copies each page it changes.)
        transaction.reset();
        transaction.emplace(db, true);
        WriteCalls(db, written);
        ConsumeCall(db, operation);
      }
      RecordCall(db, operation, args, kRefused, refusal);
      transaction->Commit();
      throw;
    }
    if (access == Access::kRead && sqlite3_total_changes(db) != changesBefore) {
      throw std::logic_error(operation + " changed a read-only world");
    }
  }
  RecordCall(db, operation, args, kPassed, std::string());
  transaction->Commit();
  return {};
}

Injection CountCall(const std::string& operation, const CallArgs& args) {
  return RunOperation(operation, Access::kRead, args, nullptr);
}

void RecordClosing(const std::string& operation, const CallArgs& args) {
  const auto lock = LockWorld();
  sqlite3* db = ReadyDatabase(true, false);
  Remember(db, operation, args, kPassed, std::string());
}

void FlushJournal() noexcept {
  const auto lock = LockWorld();
  FlushPending(pendingDb, false);
}

void WithDatabase(bool write, bool ensureWorld, const std::function<void(sqlite3*)>& work) {
  std::optional<HostSession> session;
  if (write) {
    session.emplace();
    TakeHostLock();
  }
  const auto lock = LockWorld();
  sqlite3* db = ReadyDatabase(ensureWorld, write);
  Transaction transaction(db, write);
  if (write) {
    if (pendingDb == db && !pending.empty()) {
      WritePending(db);
      TrimJournal(db);
    }
    pending.clear();
    // The work may arm or replace anything.
    ready.armedKnown = false;
  }
  work(db);
  transaction.Commit();
}

std::string JoinedArg(const std::vector<std::string>& items) {
  std::string joined;
  for (const std::string& item : items) {
    if (!joined.empty()) joined += ',';
    joined += item;
    // The journal cuts it anyway; a long list is not copied whole.
    if (joined.size() > kJournalTextLimit) break;
  }
  return joined;
}

}  // namespace HyraSim
