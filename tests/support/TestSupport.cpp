/*
 * Runs tools as child processes for the tests. Start forks and executes argv with stdout and
 * stderr sent to files, and Finish waits, then returns the exit status and both files' text as an
 * Outcome. TempWorldTest gives each test a fresh temporary directory, points HYRA_SIM_DB at
 * world.db inside it until TearDown restores the outer value, and names each process's output
 * files by a tag. DamageWorld loosens a table's stored definition and then writes one value into
 * its first row.
 */
#include "testsupport/TestSupport.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>
#include <algorithm>

namespace TestSupport {

bool operator==(const Outcome& a, const Outcome& b) {
  return a.status == b.status && a.out == b.out && a.err == b.err;
}

std::ostream& operator<<(std::ostream& os, const Outcome& o) {
  return os << "status " << o.status << ", out \"" << o.out << "\", err \"" << o.err << "\"";
}

pid_t Start(const std::vector<std::string>& argv, const std::string& outPath,
            const std::string& errPath) {
  // The argument array is built before fork; its pointers stay valid only while argv lives.
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int outFd = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errFd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Exit 126 marks a failed redirection and 127 a failed exec; _exit ends the child without
    // returning into the test's code.
    if (outFd < 0 || errFd < 0 || dup2(outFd, 1) < 0 || dup2(errFd, 2) < 0) _exit(126);
    execvp(args[0], args.data());
    _exit(127);
  }
  EXPECT_GT(pid, 0) << "cannot start " << argv.at(0);
  return pid;
}

Outcome Finish(pid_t pid, const std::string& outPath, const std::string& errPath) {
  Outcome outcome;
  int raw = 0;
  if (pid > 0 && waitpid(pid, &raw, 0) == pid) {
    // A killed child reports 128 plus the signal, e.g. 137 for SIGKILL (9); a failed start or wait
    // leaves status as Outcome initialises it.
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  }
  outcome.out = ReadText(outPath);
  outcome.err = ReadText(errPath);
  return outcome;
}

std::string ReadText(const std::string& path) {
  std::ostringstream text;
  // A file that cannot be opened gives an empty string.
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

void TempWorldTest::SetUp() {
  std::string pattern = (std::filesystem::temp_directory_path() / "hyratest-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  directory_ = pattern;
  world_ = Path("world.db");
  const char* outer = std::getenv("HYRA_SIM_DB");
  // An unset variable is saved as empty, which TearDown takes to mean unset, so an outer value
  // that is set but empty ends up unset.
  outerWorld_ = outer != nullptr ? outer : "";
  setenv("HYRA_SIM_DB", world_.c_str(), 1);
}

void TempWorldTest::TearDown() {
  // Back to what ctest set, so nothing after the test reaches its world.
  if (outerWorld_.empty()) {
    unsetenv("HYRA_SIM_DB");
  } else {
    setenv("HYRA_SIM_DB", outerWorld_.c_str(), 1);
  }
  std::error_code ignored;
  std::filesystem::remove_all(directory_, ignored);
}

Outcome TempWorldTest::Run(const std::vector<std::string>& argv, const std::string& tag) const {
  return Finish(Start(argv, tag), tag);
}

pid_t TempWorldTest::Start(const std::vector<std::string>& argv, const std::string& tag) const {
  // Processes running at once need different tags, since each Start truncates and writes tag.out
  // and tag.err.
  return TestSupport::Start(argv, Path(tag + ".out"), Path(tag + ".err"));
}

Outcome TempWorldTest::Finish(pid_t pid, const std::string& tag) const {
  return TestSupport::Finish(pid, Path(tag + ".out"), Path(tag + ".err"));
}

namespace {

// The table's definition without types, NOT NULL or CHECK: only its key,
// which the rows as stored depend on.
std::string LooseDefinition(sqlite3* db, const std::string& table) {
  sqlite3_stmt* info = nullptr;
  // table_info rows give the name in column 1, the declared type in column 2 and the column's
  // position in the key in column 5, with 0 for non-key columns.
  sqlite3_prepare_v2(db, ("PRAGMA table_info(" + table + ")").c_str(), -1, &info, nullptr);
  struct Column {
    std::string name, type;
    int pk;
  };
  std::vector<Column> columns;
  while (sqlite3_step(info) == SQLITE_ROW) {
    columns.push_back({reinterpret_cast<const char*>(sqlite3_column_text(info, 1)),
                       reinterpret_cast<const char*>(sqlite3_column_text(info, 2)),
                       sqlite3_column_int(info, 5)});
  }
  sqlite3_finalize(info);
  std::vector<std::pair<int, std::string> > key;
  for (const Column& c : columns) {
    if (c.pk > 0) key.emplace_back(c.pk, c.name);
  }
  // Sorting by position keeps a compound key's order: PRIMARY KEY(b, a) gives b=1 and a=2, and is
  // rebuilt as PRIMARY KEY(b, a).
  std::sort(key.begin(), key.end());
  // A lone INTEGER key is the rowid itself, which must stay so.
  const bool rowid = key.size() == 1 && std::any_of(columns.begin(), columns.end(), [](const Column& c) {
                       return c.pk > 0 && c.type == "INTEGER";
                     });
  std::string sql = "CREATE TABLE " + table + "(";
  for (size_t i = 0; i < columns.size(); ++i) {
    sql += (i > 0 ? ", " : "") + columns[i].name;
    if (rowid && columns[i].pk > 0) sql += " INTEGER PRIMARY KEY";
  }
  if (!key.empty() && !rowid) {
    sql += ", PRIMARY KEY(";
    for (size_t i = 0; i < key.size(); ++i) sql += (i > 0 ? ", " : "") + key[i].second;
    sql += ")";
  }
  return sql + ")";
}

std::string Exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  std::string text;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    text = error != nullptr ? error : "failed";
  }
  sqlite3_free(error);
  return text;
}

}  // namespace

std::string DamageWorld(const std::string& path, const std::string& table,
                        const std::string& column, const std::string& value) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  // A test's copy needs no safety against a crash of the machine.
  std::string error = Exec(db, "PRAGMA synchronous = OFF; PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = '" +
                                   LooseDefinition(db, table) + "' WHERE type = 'table' AND name = '" +
                                   table + "'; PRAGMA writable_schema = OFF");
  sqlite3_close(db);
  if (!error.empty()) return error;
  // A new connection reads the loosened definition.
  sqlite3_open(path.c_str(), &db);
  // value is spliced in as SQL, so text needs its own quotes, such as 'x'. An empty table changes
  // no row and is reported as such below.
  error = Exec(db, "PRAGMA synchronous = OFF; UPDATE " + table + " SET " + column + " = " + value +
                       " WHERE rowid = (SELECT min(rowid) FROM " + table + ")");
  if (error.empty() && sqlite3_changes(db) != 1) error = "no row changed";
  sqlite3_close(db);
  return error;
}

}  // namespace TestSupport
