// How long the world waits for another process, and the host's lock on
// management sessions.
//
// Every wait for the world (SQLite's locks and the host lock alike) lasts at
// most the busy timeout, HYRA_SIM_BUSY_TIMEOUT_MS milliseconds (10 seconds when
// unset), and then fails with WorldBusy.
#pragma once

#include <cstdint>
#include <string>

#include "simworld/World.h"

namespace HyraSim {

// The world stayed locked by another process for the whole busy timeout.
class WorldBusy : public WorldError {
 public:
  using WorldError::WorldError;
};

// A setting of the environment the host cannot use; the world itself is fine.
class BadSetting : public WorldError {
 public:
  using WorldError::WorldError;
};

// Throws BadSetting for a HYRA_SIM_BUSY_TIMEOUT_MS that is not a whole number
// of milliseconds from 0 to 86,400,000 (a day).
int BusyTimeoutMs();

// Throws WorldBusy for the world at path.
[[noreturn]] void ThrowBusy(const std::string& path);

// The host lock on management sessions. While any session of the process has
// taken it, no other process runs a session on the same world: what a session
// reads stays true until it has written. The lock is a lock file beside the
// world, taken by the first TakeHostLock while a session is open and given
// back when the last open session of the process ends.
void BeginHostSession();
void EndHostSession() noexcept;
// Makes sure the process holds the lock, waiting at most the busy timeout;
// throws WorldBusy or WorldError. The lock file beside the world must be a
// regular file of the world's owner. A writer creates a missing one (given
// to the world's owner, with its mode); a reader goes on without one.
void TakeHostLock(bool forWrite = true);
// Takes the lock only if that needs no wait; answers whether it is held.
bool TryHostLock() noexcept;

// While the process holds the lock, a number that stays the same until the
// lock is given back and differs for every later hold; 0 while it is not
// held. What was read of the world under one term stays true through it,
// but for what the process changes itself.
uint64_t HostLockTerm() noexcept;

// One session for the scope of an object.
class HostSession {
 public:
  HostSession() { BeginHostSession(); }
  ~HostSession() { EndHostSession(); }
  HostSession(const HostSession&) { BeginHostSession(); }
  HostSession& operator=(const HostSession&) = default;
};

}  // namespace HyraSim
