// The completion scripts of hyracli/completion/, embedded by the build. Each
// holds kCompletionTableMarker on a line of its own where the tool writes the
// table of the commands it loaded.
#pragma once

namespace Hyracli {

extern const char* const kBashScript;
extern const char* const kZshScript;
extern const char* const kFishScript;

inline constexpr char kCompletionTableMarker[] = "#@HYRACLI_TABLE@\n";

}  // namespace Hyracli
