// How the stand-in host libraries act on the world: each library operation is
// one transaction that counts the call against an armed failure, does its
// work with targeted statements, and gives one journal entry.
//
// A call that changes the world (or an armed failure's count) runs under the
// host lock in a write transaction. A call that changes nothing runs in a read
// transaction and writes nothing: its journal entry is kept in memory and
// written with the process's next change, or at the end (FlushJournal, and
// when the process ends) if the write lock can be had at once; otherwise it is
// left out.
#pragma once

#include <sqlite3.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "simworld/Failures.h"

namespace HyraSim {

enum class Access { kRead, kWrite };

// What one call was given, as the journal shows it.
using CallArgs = std::vector<std::string>;

// An operation run under a name that cannot be armed: a programming error of
// the stand-in libraries (its failures could never be caused on purpose).
class UnknownOperation : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Runs one library operation in one write transaction. When an armed failure
// of operation fires, the body is not run and the returned injection says how
// to fail. Otherwise the body reads and changes the rows it needs (a kRead
// operation may change nothing). When the body throws, nothing it changed is
// kept, but the call stays counted and journaled as refused.
Injection RunOperation(const std::string& operation, Access access, const CallArgs& args,
                       const std::function<void(sqlite3*)>& body);

// Only counts and journals one call of operation, for operations that answer
// from what the caller already holds.
Injection CountCall(const std::string& operation, const CallArgs& args);

// Keeps a journal entry for a call that cannot fail and changes nothing (the
// closing of the daemon library).
void RecordClosing(const std::string& operation, const CallArgs& args);

// Writes the kept journal entries now if that needs no wait, else leaves
// them out.
void FlushJournal() noexcept;

// Runs work on the opened database (a write under the host lock) inside one transaction. With ensureWorld
// an empty database first receives the demo world.
void WithDatabase(bool write, bool ensureWorld, const std::function<void(sqlite3*)>& work);

// A list argument as one journal argument: the items joined by commas.
std::string JoinedArg(const std::vector<std::string>& items);

}  // namespace HyraSim
