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

// A value edited into the world reaches a refusal; a long one is cut.
constexpr size_t kMaxShown = 80;

std::string Shown(const std::string& text) {
  return "\"" + (text.size() <= kMaxShown ? text : text.substr(0, kMaxShown) + "...") + "\"";
}

}  // namespace

const char kProviderStatusRule[] = "must be online, offline, syncError, unknown or default";

std::string Range::Rule() const {
  return "must be between " + std::to_string(min) + " and " + std::to_string(max);
}

bool IsProviderStatus(const std::string& status) {
  return std::find(std::begin(kProviderStatuses), std::end(kProviderStatuses), status) !=
         std::end(kProviderStatuses);
}

RowFields::RowFields(const Statement& row, const char* table, std::string what)
    : row_(row), table_(table), what_(std::move(what)) {}

void RowFields::Refuse(const char* name, const std::string& why) const {
  throw WorldError("the world's " + what_ + " (table " + table_ + ") has " + name + " " + why);
}

std::optional<int64_t> RowFields::IntOrNull(int column, const char* name, Range range) const {
  switch (row_.Type(column)) {
    case SQLITE_NULL:
      return std::nullopt;
    case SQLITE_INTEGER:
      break;
    default:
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
  switch (row_.Type(column)) {
    case SQLITE_NULL:
      return std::nullopt;
    case SQLITE_TEXT:
      return row_.Text(column);
    default:
      Refuse(name, Shown(row_.Text(column)) + ", and it must be a text");
  }
}

std::string RowFields::Text(int column, const char* name) const {
  std::optional<std::string> text = TextOrNull(column, name);
  if (!text) Refuse(name, "NULL, and it must be a text");
  return *text;
}

std::string RowFields::ContainerId(int column, const char* name) const {
  std::string id = Text(column, name);
  if (!NormalContainerId(id)) Refuse(name, Shown(id) + ", which is not a valid container id");
  return id;
}

}  // namespace HyraSim
