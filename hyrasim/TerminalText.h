// What hyrasim prints for a reader: stored texts may hold any byte, and none
// of them may reach the terminal as a control sequence.
#pragma once

#include <string>

namespace HyraSimTool {

// text with every control character but the line feed (C0, DEL and the C1
// characters U+0080 to U+009F) and every byte that is not part of valid UTF-8
// written as a backslash and three octal digits per byte (ESC is "\033").
std::string TerminalSafe(const std::string& text);

}  // namespace HyraSimTool
