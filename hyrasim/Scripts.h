// The completion scripts of hyrasim/completion/, embedded by the build. Each
// holds kTableMarker on a line of its own where hyrasim writes the table of
// its commands.
#pragma once

namespace HyraSimTool {

extern const char* const kBashScript;
extern const char* const kZshScript;
extern const char* const kFishScript;

inline constexpr char kTableMarker[] = "#@HYRASIM_TABLE@\n";

}  // namespace HyraSimTool
