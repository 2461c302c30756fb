#include "Connection.h"

#include <unistd.h>

#include <atomic>
#include <optional>
#include <string>

#include "WorldFiles.h"
#include "simworld/HostLock.h"
#include "simworld/World.h"

namespace HyraSim {
namespace {

std::mutex& WorldMutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

std::unique_lock<std::mutex> LockWorld() { return std::unique_lock<std::mutex>(WorldMutex()); }

namespace {

// Set by ReadWorldOnly; read when a connection is opened.
std::atomic<bool> readOnlyWanted{false};

void (*beforeClosing)(sqlite3*, bool) = nullptr;

// Answers whether the failing check left proof that db holds no world: SQLite
// finds no database in it, or it holds tables but no layout table.
bool ProvenNoWorld(sqlite3* db) {
  const auto notADatabase = [](int rc) {
    return (rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT;
  };
  if (notADatabase(sqlite3_extended_errcode(db))) return true;
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(
      db, "SELECT count(*), coalesce(sum(name = 'layout'), 0) FROM sqlite_master", -1, &stmt,
      nullptr);
  bool proven = notADatabase(rc);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(stmt);
    proven = rc == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) > 0 && sqlite3_column_int64(stmt, 1) == 0
                              : notADatabase(rc);
  }
  sqlite3_finalize(stmt);
  return proven;
}

sqlite3* OpenSqlite(const std::string& path, const std::string& name, int flags) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(name.c_str(), &db,
                                 flags | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr);
  if (rc != SQLITE_OK) {
    const std::string text = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
    throw WorldError("cannot open the world database " + path + ": " + text);
  }
  return db;
}

// Runs check on db; on failure closes db and throws what the failure proves.
void CheckOrClose(sqlite3* db, const std::string& path, bool readOnly,
                  void (*check)(sqlite3*)) {
  try {
    sqlite3_busy_timeout(db, BusyTimeoutMs());
    check(db);
  } catch (const WorldBusy&) {
    sqlite3_close_v2(db);
    throw;
  } catch (const BadSetting&) {
    sqlite3_close_v2(db);
    throw;
  } catch (const WorldError& e) {
    const bool proven = ProvenNoWorld(db);
    sqlite3_close_v2(db);
    // A file that is not a world is never taken over, so init cannot mend
    // it either: the error says the way out. Anything else (busy, I/O,
    // permission, a full disk) is no reason to give up the file.
    if (proven) throw NotAWorld(path, e.what());
    if (readOnly && access(path.c_str(), W_OK) != 0) {
      throw WorldError("cannot read the world database " + path + ", which this user may only" +
                       " read: " + e.what());
    }
    throw WorldError("cannot use the world database " + path + ": " + e.what());
  }
}

// Whether this user may change the world at path: the file, and its logs or
// the directory to create them in.
bool MayWrite(const std::string& path) {
  if (access(path.c_str(), W_OK) != 0) return false;
  const bool directory = access(DirectoryOf(path).c_str(), W_OK | X_OK) == 0;
  for (const std::string& log : {path + "-wal", path + "-shm"}) {
    if (access(log.c_str(), F_OK) == 0 ? access(log.c_str(), W_OK) != 0 : !directory) return false;
  }
  return true;
}

// Every commit of a mount is a write of the log; copying the log into the
// database syncs both files, so it is done after many commits rather than
// after the 1,000 pages SQLite waits for by default. A process leaves the
// log it grew no longer than that default, as its next opener reads it
// whole.
constexpr int kFramesBeforeCheckpoint = 16384;
constexpr int kFramesLeftForNext = 1000;

int AfterCommit(void* frames, sqlite3* db, const char* name, int count) {
  *static_cast<int*>(frames) = count;
  if (count >= kFramesBeforeCheckpoint) {
    sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  }
  return SQLITE_OK;
}

// The connection of this process; closed when the process ends.
class Holder {
 public:
  ~Holder() {
    const auto lock = LockWorld();
    Close();
  }

  OpenedDatabase Get(void (*check)(sqlite3*)) {
    const std::string path = DatabasePath();
    if (db_ != nullptr && path == path_ && IdentityOf(path) == identity_) {
      return {db_, false, readOnly_, false};
    }
    Close();
    const bool created = Open(path, check);
    return {db_, true, readOnly_, created};
  }

 private:
  // Answers whether the world file was created here.
  bool Open(const std::string& path, void (*check)(sqlite3*)) {
    const bool shared = SharedDirectory(DirectoryOf(path));
    WorldFile file = InspectWorldFile(path, shared);
    const bool created = !file.exists;
    if (created) {
      // Where nothing exists, the first use makes the world, readers too.
      if (!WorldPathGiven()) {
        const std::string directory = DirectoryOf(path);
        if (directory != "." && directory != "/") MakeDirectories(directory);
      }
      CreateWorldFile(path);
      file = InspectWorldFile(path, shared);
    }
    const bool readOnly = !created && (readOnlyWanted || !MayWrite(path));
    const bool holdsData = !file.empty;

    // A file with data and no log holds all of itself; it is proven a world
    // read as the file alone, before a log is made beside it or its mode is
    // touched. One with a log is SQLite's in write-ahead mode already.
    const bool log = CheckLogFile(path + "-wal", shared, false, file);
    if (holdsData && !log) {
      sqlite3* alone =
          OpenSqlite(path, ImmutableUri(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
      CheckOrClose(alone, path, readOnly, check);
      sqlite3_close_v2(alone);
    }
    sqlite3* db = nullptr;
    if (readOnly) {
      // A log that is there is read with it (SQLite says so if it cannot);
      // without one, the file holds the whole world.
      CheckLogFile(path + "-shm", shared, false, file);
      db = log ? OpenSqlite(path, path, SQLITE_OPEN_READONLY)
                : OpenSqlite(path, ImmutableUri(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    } else {
      // Making the logs here means SQLite never creates one through a link
      // planted in their place; in a sticky directory nobody else can
      // replace a file the user owns, so the checks hold while they exist.
      CheckLogFile(path + "-wal", shared, true, file);
      CheckLogFile(path + "-shm", shared, true, file);
      // Before SQLite opens them: closing any descriptor of a file gives up
      // every POSIX lock the process holds on it, SQLite's included.
      TightenWorldFiles(path);
      db = OpenSqlite(path, path, SQLITE_OPEN_READWRITE);
    }
    CheckOrClose(db, path, readOnly, check);
    if (!readOnly) {
      try {
        ExecPatiently(db, "PRAGMA journal_mode=WAL");
        ExecPatiently(db, "PRAGMA synchronous=NORMAL");
      } catch (...) {
        sqlite3_close_v2(db);
        throw;
      }
      walFrames_ = 0;
      sqlite3_wal_hook(db, &AfterCommit, &walFrames_);
    }
    // A short-lived process (every hyracli run) would otherwise copy the
    // log into the database, sync it and delete the log as it closes; the
    // log stays for the next process, and checkpoints happen as it grows.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    db_ = db;
    path_ = path;
    readOnly_ = readOnly;
    identity_ = IdentityOf(path);
    CacheStatementsOf(db);
    return created;
  }

  void Close() {
    if (db_ != nullptr && beforeClosing != nullptr) beforeClosing(db_, readOnly_);
    if (db_ != nullptr && walFrames_ >= kFramesLeftForNext) {
      // The next process reads the whole log when it opens the world; one
      // that wrote much leaves it empty if that needs no wait.
      sqlite3_busy_timeout(db_, 0);
      sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    }
    walFrames_ = 0;
    // Cached statements would keep the closed connection alive.
    DropCachedStatements();
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = nullptr;
    path_.clear();
    readOnly_ = false;
    identity_.reset();
  }

  // Frames in the log after this connection's last commit; 0 while it has
  // committed nothing.
  int walFrames_ = 0;
  sqlite3* db_ = nullptr;
  std::string path_;
  bool readOnly_ = false;
  std::optional<FileIdentity> identity_;
};

Holder& TheHolder() {
  static Holder holder;
  return holder;
}

}  // namespace

void ReadWorldOnly() { readOnlyWanted = true; }

OpenedDatabase OpenDatabase(void (*check)(sqlite3*)) { return TheHolder().Get(check); }

void BeforeClosing(void (*last)(sqlite3*, bool readOnly)) { beforeClosing = last; }

}  // namespace HyraSim
