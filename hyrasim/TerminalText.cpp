/*
 * Rewrites text for a terminal one position at a time. Printable ASCII and line feeds pass as they
 * are. A byte at or above 0x80 passes together with its sequence when SequenceLength finds valid
 * UTF-8 above the C1 range. Every other byte becomes an octal escape.
 */
#include "TerminalText.h"

#include <cstdint>
#include <cstdio>

namespace HyraSimTool {
namespace {

void Escape(std::string& out, unsigned char byte) {
  char code[5];
  // Four characters and the terminator fit the five bytes, for example ESC (0x1B) gives "\033" and
  // 0xFF gives "\377".
  std::snprintf(code, sizeof code, "\\%03o", static_cast<unsigned>(byte));
  out += code;
}

// The length of the valid UTF-8 sequence at text[at] (0 when there is none).
size_t SequenceLength(const std::string& text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  size_t length = 0;
  uint32_t point = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    // Trace of E2 82 AC: the lead gives 0x2 with length 3, and the continuations add 0x02 and
    // 0x2C, giving point 0x20AC. That is at least kLeast[3] of 0x800, so all three bytes pass.
    length = 2, point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, point = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, point = lead & 0x07;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    point = (point << 6) | (byte(at + i) & 0x3F);
  }
  // Overlong forms, surrogates and points past U+10FFFF are not UTF-8.
  static const uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (point < kLeast[length] || (point >= 0xD800 && point <= 0xDFFF) || point > 0x10FFFF) return 0;
  // C2 80 to C2 9F decode to 0x80 to 0x9F, so 0 is returned and both bytes are escaped singly, for
  // example "\302\200".
  return point <= 0x9F ? 0 : length;  // C1 controls are escaped byte by byte
}

}  // namespace

std::string TerminalSafe(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\n' || (byte >= 0x20 && byte < 0x7F)) {
      out += text[i++];
      continue;
    }
    const size_t length = byte >= 0x80 ? SequenceLength(text, i) : 0;
    if (length == 0) {
      Escape(out, byte);
      ++i;
    } else {
      out.append(text, i, length);
      i += length;
    }
  }
  return out;
}

}  // namespace HyraSimTool
