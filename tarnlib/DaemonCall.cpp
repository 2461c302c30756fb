/*
 * Runs each library call against the simulated daemon and turns everything that can happen on the
 * way into one status. CallDaemon first checks that the process holds an opening. It then runs the
 * body through RunOperation behind a check that the daemon is running, and maps an armed failure
 * to an OK status with an empty answer, or to the status named by its text. Anything thrown
 * reaches StatusOfCurrentException, which sorts refusals, world errors and allocation failures
 * into statuses. The lookup helpers throw Refusal, so call bodies can use them without checking
 * for failure themselves.
 */
#include "DaemonCall.h"

#include <new>

#include "Status.h"
#include "simworld/ContainerId.h"
#include "simworld/World.h"

namespace TarnSim {

// The text is built once here, so the pointer that what() returns stays valid for as long as the
// Refusal exists.
Refusal::Refusal(TarnLib_Status refused) : status(refused), text_(StatusText(refused)) {}

const char* Refusal::what() const noexcept { return text_.c_str(); }

CallOutcome CallDaemon(HyraSim::HostOp function, HyraSim::Access access, const HyraSim::CallArgs& args,
                       const std::function<void(sqlite3*)>& body) {
  if (!IsOpen()) return {kNotInitialised, false};
  try {
    const HyraSim::Injection injection =
        HyraSim::RunOperation(HyraSim::NameOf(function), access, args, [&](sqlite3* db) {
          if (!HyraSim::DaemonRunning(db)) throw Refusal{kDaemonNotRunning};
          body(db);
        });
    // An armed failure with null set counts as success but flags the answer as empty. Succeeded()
    // reports that as a failure, while callers that return .status see TARNLIB_OK.
    if (!injection.fired) return {TARNLIB_OK, false};
    if (injection.null) return {TARNLIB_OK, true};
    return {StatusForText(injection.message), false};
  } catch (...) {
    return {StatusOfCurrentException(), false};
  }
}

// Rethrows the exception being handled, so it may only be called from inside a catch handler.
// UnknownOperation is caught first so that the final catch-all cannot swallow it, and it then
// propagates out of CallDaemon.
TarnLib_Status StatusOfCurrentException() {
  try {
    throw;
  } catch (const HyraSim::UnknownOperation&) {
    throw;
  } catch (const Refusal& refusal) {
    return refusal.status;
  } catch (const HyraSim::UnkeepableText&) {
    return kInvalidArgument;
  } catch (const HyraSim::WorldError& e) {
    // Building the message may itself fail. That failure is reported as kInternalError instead of
    // escaping the handler.
    try {
      return StatusForText(std::string("Tarnd cannot reach its state: ") + e.what());
    } catch (...) {
      return kInternalError;
    }
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  } catch (...) {
    return kInternalError;
  }
}

HyraSim::ContainerRow FindKnownContainer(sqlite3* db, const char* containerId) {
  if (containerId == nullptr) throw Refusal{kInvalidArgument};
  const auto normal = HyraSim::NormalContainerId(containerId);
  // Only an id already in normal form is accepted. One that normalises to different text is
  // refused as invalid, not looked up under its normal form.
  if (!normal || *normal != containerId) throw Refusal{kInvalidArgument};
  auto container = HyraSim::FindExportedContainer(db, *normal);
  if (!container) throw Refusal{kNotFound};
  return *container;
}

KnownTarn FindKnownTarn(sqlite3* db, const char* containerId, const char* uuid) {
  // The container is checked first, so a bad containerId is reported before a null uuid.
  const HyraSim::ContainerRow container = FindKnownContainer(db, containerId);
  if (uuid == nullptr) throw Refusal{kInvalidArgument};
  auto tarn = HyraSim::FindTarnIn(db, container.pos, uuid);
  if (!tarn) throw Refusal{kNotFound};
  return {container.pos, *tarn};
}

std::string Arg(const char* text) { return text != nullptr ? text : "(null)"; }

}  // namespace TarnSim
