/*
 * Puts the value rules into code: provider statuses, daemon log levels, a text check for NUL bytes
 * and invalid UTF-8, and RowFields. RowFields reads typed columns from a row and refuses a wrong
 * kind, an out-of-range number or unkeepable text with a WorldError. Every column index is offset
 * by first_, so each table's columns in a joined statement can be read by its own RowFields. The
 * readers build on each other: Int on IntOrNull, Flag on Int, and Text on TextOrNull. ContainerId
 * and Key build on Text.
 */
#include "FieldRules.h"

#include <sqlite3.h>

#include <algorithm>
#include <iterator>

#include "Connection.h"
#include "simworld/ContainerId.h"
#include "simworld/World.h"

namespace HyraSim {
namespace {

const char* const kProviderStatuses[] = {"online", "offline", "syncError", "unknown", "default"};
const int64_t kDaemonLogLevels[] = {1, 2, 4, 8, 16, 32, 64};

// The length of the UTF-8 sequence at text[i], or 0 when none starts there
// (overlong forms, surrogates and code points past U+10FFFF included).
size_t Utf8Length(const std::string& text, size_t i) {
  const auto byte = [&](size_t at) { return static_cast<unsigned char>(text[at]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return 1;
  size_t length = 0;
  // low and high bound the second byte. E0 needs at least A0 and F0 at least 90, which bars
  // overlong forms. ED stops at 9F, which bars surrogates. F4 stops at 8F, which bars code points
  // past U+10FFFF. Example: ED A0 80 fails because A0 is above 9F.
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut short by the end of the text counts as invalid.
  if (i + length > text.size()) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (size_t k = 2; k < length; ++k) {
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  }
  return length;
}

// A value edited into the world reaches a refusal; a long one is cut.
constexpr size_t kMaxShown = 80;

std::string Shown(const std::string& text) {
  // Example: a 100-character text shows its first 80 characters, then "...", all in quotes.
  return "\"" + (text.size() <= kMaxShown ? text : text.substr(0, kMaxShown) + "...") + "\"";
}

}  // namespace

const char kProviderStatusRule[] = "must be online, offline, syncError, unknown or default";

const char kDaemonLogLevelRule[] = "must be 1, 2, 4, 8, 16, 32 or 64";

bool IsDaemonLogLevel(int64_t level) {
  return std::find(std::begin(kDaemonLogLevels), std::end(kDaemonLogLevels), level) !=
         std::end(kDaemonLogLevels);
}

const char* TextFault(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    // Checked here because Utf8Length accepts a zero byte as one valid character.
    if (text[i] == '\0') return "holds a NUL byte";
    const size_t length = Utf8Length(text, i);
    if (length == 0) return "is not valid UTF-8";
    i += length;
  }
  return nullptr;
}

const std::string& KeepableText(const std::string& text, const char* table, const char* column) {
  if (const char* fault = TextFault(text)) {
    throw UnkeepableText(std::string("the text given for ") + table + "." + column + " " + fault +
                         ", which the host cannot keep");
  }
  return text;
}

const std::optional<std::string>& KeepableText(const std::optional<std::string>& text,
                                               const char* table, const char* column) {
  // An empty optional always passes. The argument itself comes back so callers can check it
  // inline.
  if (text) KeepableText(*text, table, column);
  return text;
}

std::string Range::Rule() const {
  return "must be between " + std::to_string(min) + " and " + std::to_string(max);
}

bool IsProviderStatus(const std::string& status) {
  return std::find(std::begin(kProviderStatuses), std::end(kProviderStatuses), status) !=
         std::end(kProviderStatuses);
}

RowFields::RowFields(const Statement& row, const char* table, std::string what, int first)
    : row_(row), table_(table), what_(std::move(what)), first_(first) {}

void RowFields::Refuse(const char* name, const std::string& why) const {
  throw WorldError("the world's " + what_ + " (table " + table_ + ") has " + name + " " + why);
}

std::optional<int64_t> RowFields::IntOrNull(int column, const char* name, Range range) const {
  column += first_;
  // Only the stored kind counts: a REAL 3.0 or the text "3" is refused, not converted.
  switch (row_.Type(column)) {
    case SQLITE_NULL:
      return std::nullopt;
    case SQLITE_INTEGER:
      break;
    default:
      // Refuse never returns, so nothing falls out of the switch.
      Refuse(name, Shown(row_.Text(column)) + ", and it must be a whole number");
  }
  const int64_t value = row_.Int(column);
  if (!range.Holds(value)) Refuse(name, std::to_string(value) + ", and it " + range.Rule());
  return value;
}

int64_t RowFields::Int(int column, const char* name, Range range) const {
  const std::optional<int64_t> value = IntOrNull(column, name, range);
  if (!value) Refuse(name, "NULL, and it must be a whole number");
  return *value;
}

bool RowFields::Flag(int column, const char* name) const {
  return Int(column, name, Range{0, 1}) != 0;
}

std::optional<std::string> RowFields::TextOrNull(int column, const char* name) const {
  column += first_;
  switch (row_.Type(column)) {
    case SQLITE_NULL:
      return std::nullopt;
    case SQLITE_TEXT: {
      std::string text = row_.Text(column);
      if (const char* fault = TextFault(text)) Refuse(name, "a text that " + std::string(fault));
      return text;
    }
    default:
      Refuse(name, Shown(row_.Text(column)) + ", and it must be a text");
  }
}

std::string RowFields::Text(int column, const char* name) const {
  std::optional<std::string> text = TextOrNull(column, name);
  if (!text) Refuse(name, "NULL, and it must be a text");
  return *text;
}

std::string RowFields::RawText(int column, const char* name) const {
  // Skips TextFault, so any bytes come back, invalid UTF-8 and NUL bytes included.
  switch (row_.Type(column + first_)) {
    case SQLITE_TEXT:
      return row_.Text(column + first_);
    case SQLITE_NULL:
      // Refuse never returns, so the NULL case cannot fall through into the default refusal.
      Refuse(name, "NULL, and it must be a text");
    default:
      Refuse(name, Shown(row_.Text(column + first_)) + ", and it must be a text");
  }
}

std::string RowFields::ContainerId(int column, const char* name) const {
  std::string id = Text(column, name);
  // Validated through the normal form but answered as stored, not normalized.
  if (!NormalContainerId(id)) Refuse(name, Shown(id) + ", which is not a valid container id");
  return id;
}

void RowFields::Key(int column, const char* name, const std::string& expected) const {
  const std::string key = Text(column, name);
  // Compared byte for byte; a differently cased key is refused.
  if (key != expected) Refuse(name, Shown(key) + ", and it must be " + Shown(expected));
}

}  // namespace HyraSim
