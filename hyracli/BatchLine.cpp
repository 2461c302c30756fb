/*
 * Splits one batch line in a single left-to-right pass: bytes build up the current word, and
 * inWord records that a word has begun, so a bare "" still yields an empty word. A trailing
 * backslash or an unclosed quote stops the pass, and the result then holds only the reason and no
 * words.
 */
#include "BatchLine.h"

namespace Hyracli {

BatchLine SplitBatchLine(const std::string& line) {
  BatchLine split;
  std::string word;
  bool inWord = false;  // a word has begun, even an empty quoted one
  for (std::size_t at = 0; at < line.size(); ++at) {
    const char c = line[at];
    if (c == ' ' || c == '\t' || c == '\r') {
      if (inWord) split.words.push_back(word);
      word.clear();
      inWord = false;
    } else if (c == '#' && !inWord) {
      break;
    } else if (c == '\\') {
      // A trailing backslash has no byte left to keep.
      if (at + 1 == line.size()) {
        split.problem = "the line ends with a backslash";
        break;
      }
      word += line[++at];
      inWord = true;
    } else if (c == '\'' || c == '"') {
      const std::size_t open = at;
      inWord = true;
      for (++at; at < line.size() && line[at] != c; ++at) {
        if (c == '"' && line[at] == '\\' && at + 1 < line.size() &&
            std::string("\\\"$`").find(line[at + 1]) != std::string::npos) {
          ++at;
        }
        word += line[at];
      }
      // Running off the end means no closing quote was found; columns count from 1, so a quote at
      // byte 3 is reported at column 4.
      if (at == line.size()) {
        split.problem = std::string(c == '"' ? "the double" : "the single") + " quote at column " +
                        std::to_string(open + 1) + " is not closed";
        break;
      }
    } else {
      word += c;
      inWord = true;
    }
  }
  if (!split.problem.empty()) {
    // Words split before the problem are dropped, so a broken line yields no words at all.
    split.words.clear();
  } else if (inWord) {
    split.words.push_back(word);
  }
  return split;
}

}  // namespace Hyracli
