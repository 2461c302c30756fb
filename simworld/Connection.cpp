#include "Connection.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

const char* EnvText(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0' ? value : nullptr;
}

std::string HomeDirectory() {
  if (const char* home = EnvText("HOME")) return home;
  if (const passwd* entry = getpwuid(getuid())) {
    if (entry->pw_dir != nullptr && entry->pw_dir[0] != '\0') return entry->pw_dir;
  }
  throw WorldError("cannot find the home directory for the world database; set HYRA_SIM_DB");
}

// Creates every missing directory of path, readable by the user only.
void MakeDirectories(const std::string& path) {
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      throw WorldError("cannot create the directory " + part + ": " + std::strerror(errno));
    }
    if (slash == std::string::npos) break;
  }
}

bool IsBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

// Runs sql, trying again while the database answers BUSY, for at most the
// busy timeout in all (each try waits only for what is left of it).
void ExecPatiently(sqlite3* db, const char* sql) {
  using Clock = std::chrono::steady_clock;
  const int timeoutMs = BusyTimeoutMs();
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    sqlite3_busy_timeout(db, static_cast<int>(left > 0 ? left : 0));
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(db, timeoutMs);
    if (rc == SQLITE_OK) return;
    if (!IsBusy(rc) || Clock::now() >= deadline) ThrowSqlError(db, sql);
    std::this_thread::sleep_for(kBusyPause);
  }
}

// The directory part of path ("." for a bare name).
std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Refuses a directory where others could swap the world's files for links to
// files elsewhere: writable by everyone without the sticky bit. Answers
// whether others may create files in it (a sticky one, such as /tmp).
bool SharedDirectory(const std::string& directory) {
  struct stat info;
  if (stat(directory.c_str(), &info) != 0) return false;  // open() will say why
  if ((info.st_mode & S_IWOTH) == 0) return false;
  if ((info.st_mode & S_ISVTX) == 0) {
    throw WorldError("refusing the world database in " + directory +
                     ": the directory is writable by everyone and not sticky");
  }
  return true;
}

// Set by ReadWorldOnly; read when a connection is opened.
std::atomic<bool> readOnlyWanted{false};

// Answers whether path is a regular file with something in it (not following
// a link: a link takes the usual path, which refuses it).
bool HoldsData(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

// Opens (creating it, mode 0600) one of the world's files without following a
// symbolic link, and holds it to the rules: a regular file, owned by the user
// when it lies in a directory that others may write (there another user could
// have planted it), and readable by the user only. An existing file more open
// than that is tightened, and the first time a process does so it says so.
// For reading only, a file the user may not write is opened for reading, and
// a missing log the user may not create is left out (answering false).
bool CheckWorldFile(const std::string& path, bool shared, bool readOnly, bool isLog) {
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0 && readOnly && (errno == EACCES || errno == EROFS)) {
    fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT && isLog) return false;
  }
  if (fd < 0) {
    if (errno == ELOOP) {
      throw WorldError("refusing the world database " + path + ": it is a symbolic link");
    }
    throw WorldError("cannot open the world database " + path + ": " + std::strerror(errno));
  }
  struct stat info;
  std::string refusal;
  if (fstat(fd, &info) != 0) {
    refusal = std::string("cannot read its status: ") + std::strerror(errno);
  } else if (!S_ISREG(info.st_mode)) {
    refusal = "it is not a regular file";
  } else if (shared && info.st_uid != geteuid()) {
    refusal = "it is owned by another user (uid " + std::to_string(info.st_uid) +
              ") in a directory that everyone may write";
  } else if ((info.st_mode & 077) != 0 && fchmod(fd, 0600) == 0) {
    static bool said = false;
    if (!said) {
      char mode[8];
      std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
      std::fprintf(stderr,
                   "hyrasim: the world database file %s was open to others (mode %s); its mode"
                   " is now 0600\n",
                   path.c_str(), mode);
      said = true;
    }
  }
  close(fd);
  if (!refusal.empty()) throw WorldError("refusing the world database " + path + ": " + refusal);
  return true;
}

// The world and the log files SQLite keeps beside it. Creating the logs here
// too means SQLite never creates one through a link planted in their place;
// in a sticky directory nobody else can replace a file the user owns, so the
// checks hold for as long as the files exist. Answers whether the write-ahead
// log is there (it always is for writing).
bool CheckWorldFiles(const std::string& path, bool readOnly) {
  const bool shared = SharedDirectory(DirectoryOf(path));
  CheckWorldFile(path, shared, readOnly, false);
  const bool log = CheckWorldFile(path + "-wal", shared, readOnly, true);
  CheckWorldFile(path + "-shm", shared, readOnly, true);
  return log;
}

// The SQLite URI of path opened as immutable: a world without its log, which
// the user may not create where it lies, is all in the file, and is read as
// the file alone (SQLite would not open it without a log it may create).
std::string ImmutableUri(const std::string& path) {
  std::string uri = "file:";
  for (const char c : path) {
    if (c == '?' || c == '#' || c == '%') {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
      uri += escaped;
    } else {
      uri += c;
    }
  }
  return uri + "?immutable=1";
}

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity& other) const {
    return device == other.device && inode == other.inode;
  }
};

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{info.st_dev, info.st_ino};
}

// Prepared statements of the process's connection that are not in use, by
// their SQL. Only the holder's connection has a cache.
struct StatementCache {
  sqlite3* db = nullptr;
  std::unordered_map<std::string, std::vector<sqlite3_stmt*> > idle;

  void Drop() {
    for (auto& entry : idle) {
      for (sqlite3_stmt* stmt : entry.second) sqlite3_finalize(stmt);
    }
    idle.clear();
    db = nullptr;
  }
};

// The connection of this process; closed when the process ends.
class Holder {
 public:
  ~Holder() { Close(); }

  OpenedDatabase Get(void (*check)(sqlite3*)) {
    const std::string path = DatabasePath();
    if (db_ != nullptr && path == path_ && IdentityOf(path) == identity_) {
      return {db_, false, readOnly_};
    }
    Close();
    Open(path, check);
    return {db_, true, readOnly_};
  }

  // The statements of the connection, dropped before it closes (a member, so
  // that it lives exactly as long as the connection, at exit too).
  StatementCache cache;

 private:
  void Open(const std::string& path, void (*check)(sqlite3*)) {
    const bool readOnly = readOnlyWanted && HoldsData(path);
    if (!readOnly && EnvText("HYRA_SIM_DB") == nullptr) {
      const std::string directory = DirectoryOf(path);
      if (directory != "." && directory != "/") MakeDirectories(directory);
    }
    const bool log = CheckWorldFiles(path, readOnly);

    sqlite3* db = nullptr;
    constexpr int kFlags = SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW;
    const int rc =
        log ? sqlite3_open_v2(path.c_str(), &db,
                              kFlags | (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE),
                              nullptr)
            : sqlite3_open_v2(ImmutableUri(path).c_str(), &db,
                              kFlags | SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) {
      const std::string text = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
      sqlite3_close_v2(db);
      throw WorldError("cannot open the world database " + path + ": " + text);
    }
    try {
      sqlite3_busy_timeout(db, BusyTimeoutMs());
      check(db);
      if (!readOnly) {
        ExecPatiently(db, "PRAGMA journal_mode=WAL");
        ExecPatiently(db, "PRAGMA synchronous=NORMAL");
      }
      // A short-lived process (every hyracli run) would otherwise copy the
      // log into the database, sync it and delete the log as it closes; the
      // log stays for the next process, and checkpoints happen as it grows.
      sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    } catch (const WorldBusy&) {
      sqlite3_close_v2(db);
      throw;
    } catch (const WorldError& e) {
      sqlite3_close_v2(db);
      // A world the user may only read may be sound and merely unreadable
      // from here (a log SQLite needs and may not create): never advise
      // deleting it.
      if (readOnly && access(path.c_str(), W_OK) != 0) {
        throw WorldError("cannot read the world database " + path + ", which this user may only" +
                         " read: " + e.what());
      }
      // A file that is not a world is never taken over, so init cannot mend
      // it either: the error says the way out.
      throw WorldError("cannot use the world database " + path + ": " + e.what() +
                       "; if it holds nothing you need, delete it (and any " + path +
                       "-wal and -shm beside it) and run hyrasim init");
    }
    db_ = db;
    path_ = path;
    readOnly_ = readOnly;
    identity_ = IdentityOf(path);
    cache.db = db;
  }

  void Close() {
    // Cached statements would keep the closed connection alive.
    cache.Drop();
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = nullptr;
    path_.clear();
    readOnly_ = false;
    identity_.reset();
  }

  sqlite3* db_ = nullptr;
  std::string path_;
  bool readOnly_ = false;
  std::optional<FileIdentity> identity_;
};

std::mutex& WorldMutex() {
  static std::mutex mutex;
  return mutex;
}

Holder& TheHolder() {
  static Holder holder;
  return holder;
}

StatementCache& TheCache() { return TheHolder().cache; }

}  // namespace

std::string DatabasePath() {
  if (const char* path = EnvText("HYRA_SIM_DB")) return path;
  const char* state = EnvText("XDG_STATE_HOME");
  const std::string base =
      state != nullptr && state[0] == '/' ? std::string(state) : HomeDirectory() + "/.local/state";
  return base + "/hyrasim/world.db";
}

void ReadWorldOnly() { readOnlyWanted = true; }

std::unique_lock<std::mutex> LockWorld() { return std::unique_lock<std::mutex>(WorldMutex()); }

OpenedDatabase OpenDatabase(void (*check)(sqlite3*)) { return TheHolder().Get(check); }

void ThrowSqlError(sqlite3* db, const std::string& what) {
  // What waited the whole busy timeout for another process says so.
  if (IsBusy(sqlite3_extended_errcode(db))) ThrowBusy(DatabasePath());
  throw WorldError("world database error (" + what + "): " + sqlite3_errmsg(db));
}

void Exec(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) ThrowSqlError(db, sql);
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

Transaction::Transaction(sqlite3* db, bool immediate) : db_(db) {
  ExecPatiently(db, immediate ? "BEGIN IMMEDIATE" : "BEGIN");
  open_ = true;
}

Transaction::~Transaction() {
  if (open_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::Commit() {
  ExecPatiently(db_, "COMMIT");
  open_ = false;
}

Savepoint::Savepoint(sqlite3* db) : db_(db) {
  Exec(db, "SAVEPOINT body");
  open_ = true;
}

Savepoint::~Savepoint() {
  if (open_) Undo();
}

void Savepoint::Keep() {
  Exec(db_, "RELEASE body");
  open_ = false;
}

void Savepoint::Undo() {
  open_ = false;
  sqlite3_exec(db_, "ROLLBACK TO body", nullptr, nullptr, nullptr);
  sqlite3_exec(db_, "RELEASE body", nullptr, nullptr, nullptr);
}

}  // namespace HyraSim
