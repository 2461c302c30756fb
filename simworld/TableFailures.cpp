// Armed failures and the journal of host calls.
#include <string>
#include <utility>

#include "FieldRules.h"
#include "Tables.h"
#include "simworld/Failures.h"
#include "simworld/Journal.h"

namespace HyraSim {

// The journal takes a row per host call: its check spells the outcomes out,
// because SQLite checks an IN list of more than two values by building a
// temporary index, once for every row written.
const char kFailureTables[] = R"sql(
CREATE TABLE failure(operation TEXT PRIMARY KEY NOT NULL, message TEXT NOT NULL,
  after INTEGER NOT NULL CHECK(after >= 0), times INTEGER NOT NULL CHECK(times >= 1),
  answer_null INTEGER NOT NULL CHECK(answer_null IN (0, 1))) STRICT;
CREATE TABLE journal(seq INTEGER PRIMARY KEY, operation TEXT NOT NULL, args TEXT NOT NULL,
  outcome TEXT NOT NULL
    CHECK(outcome = 'passed' OR outcome = 'refused' OR outcome = 'failed' OR outcome = 'nothing'),
  message TEXT NOT NULL) STRICT;
)sql";

const char kFailureColumns[] = "operation, message, after, times, answer_null";

std::pair<std::string, FailureSpec> FailureFrom(const Statement& row, int first) {
  const RowFields f(row, "failure", "arming of " + row.Text(first), first);
  std::string operation = f.Text(0, "operation");
  if (!IsArmableOperation(operation)) f.Refuse("operation", "\"" + operation + "\", no operation");
  FailureSpec spec;
  spec.message = f.Text(1, "message");
  spec.after = f.Int(2, "after", kSizeRange);
  spec.times = f.Int(3, "times", kBlockSizeRange);
  spec.null = f.Flag(4, "answer_null");
  return {std::move(operation), spec};
}

void InsertFailure(sqlite3* db, const std::string& operation, const FailureSpec& spec) {
  Statement(db, "INSERT OR REPLACE INTO failure VALUES(?, ?, ?, ?, ?)")
      .Bind(1, operation)
      .Bind(2, KeepableText(spec.message, "failure", "message"))
      .Bind(3, spec.after)
      .Bind(4, spec.times)
      .Bind(5, Flag(spec.null))
      .Run();
}

const char kJournalColumns[] = "seq, operation, args, outcome, message";

JournalRow JournalFrom(const Statement& row, int first) {
  const RowFields j(row, "journal", "journal entry " + row.Text(first), first);
  // Messages quote what callers sent, kept as they were.
  JournalRow entry{j.Int(0, "seq", kBlockSizeRange), j.Text(1, "operation"), j.Text(2, "args"),
                   j.Text(3, "outcome"), j.RawText(4, "message")};
  for (const char* outcome : {kPassed, kRefused, kFailed, kNothing}) {
    if (entry.outcome == outcome) return entry;
  }
  j.Refuse("outcome", "\"" + entry.outcome + "\", and it must be passed, refused, failed or nothing");
}

void InsertJournalRow(sqlite3* db, const JournalRow& entry) {
  Statement(db, "INSERT INTO journal VALUES(?, ?, ?, ?, ?)")
      .Bind(1, entry.seq)
      .Bind(2, entry.operation)
      .Bind(3, entry.args)
      .Bind(4, entry.outcome)
      .Bind(5, entry.message)
      .Run();
}

}  // namespace HyraSim
