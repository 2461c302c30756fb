// The words of one line of a batch (hyracli --batch), split as a shell splits
// plain words.
#pragma once

#include <string>
#include <vector>

namespace Hyracli {

struct BatchLine {
  std::vector<std::string> words;  // none for a blank line or a comment
  std::string problem;             // why the line cannot be split; empty when it can
};

// Blanks (spaces, tabs, the carriage return of a CRLF line) separate words. 'single quotes' keep
// every byte up to the next single quote; "double quotes" keep every byte but a backslash before
// one of \ " $ ` and a newline, which stands for that byte; outside quotes a backslash keeps the
// byte after it. A word that starts with # begins a comment to the end of the line. "" is an empty
// word.
BatchLine SplitBatchLine(const std::string& line);

}  // namespace Hyracli
