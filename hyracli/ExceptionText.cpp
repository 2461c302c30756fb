/*
 * Turns the exception in flight into one line of text, choosing the wording by its type and by the
 * origin the caller passes.
 */
#include "ExceptionText.h"

#include <exception>

#include "HostCtl/Lib.h"
#include "OskCtl/Lib.h"

namespace Hyracli {

std::string CurrentExceptionText(ExceptionOrigin origin, const std::string& unknown) {
  try {
    // This rethrows the current exception so the catch clauses below can sort it by type.
    throw;
  } catch (const OskCtl::Lib::OskCtlException& e) {
    if (origin == ExceptionOrigin::kLeftOut) return e.GetMessage();
    return e.GetMessage() + " (" + e.GetSourceFile() + ":" + std::to_string(e.GetLine()) + ")";
  } catch (const HostCtl::Lib::HostCtlException& e) {
    return e.GetMessage();
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return unknown;
  }
}

}  // namespace Hyracli
