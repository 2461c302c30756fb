#include "HostOperation.h"

#include "HostCtl/Lib.h"
#include "simworld/HostLock.h"
#include "simworld/World.h"

namespace OskCtl {
namespace Storage {
namespace {

// Armed failures fire as the host's exception; "nothing" is answered as false.
bool Proceed(const HyraSim::Injection& injection) {
  if (!injection.fired) return true;
  if (injection.null) return false;
  ThrowHostError(injection.message);
}

}  // namespace

void ThrowHostError(const std::string& text) {
  throw HostCtl::Lib::HostCtlException(text, HostCtl::Lib::KelmMessage());
}

bool RunHostOperation(HyraSim::HostOp operation, HyraSim::Access access, const HyraSim::CallArgs& args,
                      const std::function<void(sqlite3*)>& body) {
  HyraSim::Injection injection;
  // Outside a session the call is a session of its own.
  const HyraSim::HostSession call;
  try {
    // A reader makes no lock file (where there is none, nobody has written
    // the world since it was made); a writer does.
    HyraSim::TakeHostLock(access == HyraSim::Access::kWrite);
    injection = HyraSim::RunOperation(HyraSim::NameOf(operation), access, args, body);
  } catch (const HyraSim::UnkeepableText& e) {
    ThrowHostError(std::string("The host refuses the call: ") + e.what());
  } catch (const HyraSim::WorldError& e) {
    ThrowHostError(std::string("The host cannot reach its storage state: ") + e.what());
  }
  return Proceed(injection);
}

bool CountHostCall(HyraSim::HostOp operation, const HyraSim::CallArgs& args) {
  HyraSim::Injection injection;
  const HyraSim::HostSession call;
  try {
    HyraSim::TakeHostLock(false);
    injection = HyraSim::CountCall(HyraSim::NameOf(operation), args);
  } catch (const HyraSim::WorldError& e) {
    ThrowHostError(std::string("The host cannot reach its storage state: ") + e.what());
  }
  return Proceed(injection);
}

}  // namespace Storage
}  // namespace OskCtl
