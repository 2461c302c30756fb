// The one reading of what a command or a plug-in's entry threw.
#pragma once

#include <string>

namespace Hyracli {

// Whether the thrower's source file and line of an OskCtlException follow its message.
enum class ExceptionOrigin { kLeftOut, kShown };

// The message of the exception in flight, as "message" or, with kShown for an
// OskCtlException, "message (file:line)"; unknown for an exception that is not
// a std::exception. Call it only inside a catch block; it never rethrows.
std::string CurrentExceptionText(ExceptionOrigin origin, const std::string& unknown);

}  // namespace Hyracli
