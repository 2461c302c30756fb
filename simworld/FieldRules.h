// The rules a value of the world is held to, wherever it comes from: a
// scenario document or a row of the world database (which anyone who can
// write the file can edit behind the host's back). Both readers refuse what
// breaks them, naming where the value was found.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "simworld/World.h"

namespace HyraSim {

class Statement;

struct Range {
  int64_t min;
  int64_t max;
  bool Holds(int64_t value) const { return value >= min && value <= max; }
  // "must be between MIN and MAX"
  std::string Rule() const;
};

constexpr Range kInt32Range{std::numeric_limits<int32_t>::min(),
                            std::numeric_limits<int32_t>::max()};
// Sizes and counts.
constexpr Range kSizeRange{0, std::numeric_limits<int64_t>::max()};
// A block size divides sizes.
constexpr Range kBlockSizeRange{1, std::numeric_limits<int64_t>::max()};
// Periods the daemon is given, in its own 32-bit field.
constexpr Range kPeriodRange{0, std::numeric_limits<int32_t>::max()};

bool IsProviderStatus(const std::string& status);
extern const char kProviderStatusRule[];
// The levels the daemon logs at; the daemon refuses any other.
bool IsDaemonLogLevel(int64_t level);
extern const char kDaemonLogLevelRule[];

// Why the host could not keep text whole and give it back (a NUL byte would
// cut it where the daemon client hands texts out, bytes that are not UTF-8
// would come back replaced), or null when it can.
const char* TextFault(const std::string& text);

// Throws UnkeepableText naming the table and column the text was meant for.
const std::string& KeepableText(const std::string& text, const char* table, const char* column);
const std::optional<std::string>& KeepableText(const std::optional<std::string>& text,
                                               const char* table, const char* column);

// One row of the world database being read: every value taken from it is
// checked, and a value that breaks its rule is refused with a WorldError
// naming the table, the row and the column. Column indexes count from first,
// the statement's column that holds the table's first one.
class RowFields {
 public:
  // what names the row for a reader, such as "tarn 0c9e...".
  RowFields(const Statement& row, const char* table, std::string what, int first = 0);

  // A whole number in range; NULL or any other kind of value is refused.
  int64_t Int(int column, const char* name, Range range) const;
  std::optional<int64_t> IntOrNull(int column, const char* name, Range range) const;
  // 0 or 1.
  bool Flag(int column, const char* name) const;
  // A text the host could have stored (see TextFault); NULL is refused.
  std::string Text(int column, const char* name) const;
  std::optional<std::string> TextOrNull(int column, const char* name) const;
  // A text as stored, whatever it holds; NULL is refused.
  std::string RawText(int column, const char* name) const;
  // A valid container id; answers it as stored.
  std::string ContainerId(int column, const char* name) const;
  // A look-up key column that must hold expected, the key of another column.
  void Key(int column, const char* name, const std::string& expected) const;

  [[noreturn]] void Refuse(const char* name, const std::string& why) const;

 private:
  const Statement& row_;
  const char* table_;
  std::string what_;
  int first_;
};

// Where each stored position of a parent list landed in the loaded list.
// Positions may have gaps; a child naming a position the list lacks was
// written behind the host's back.
template <typename Key>
class Positions {
 public:
  explicit Positions(const char* parent) : parent_(parent) {}
  void Add(const Key& pos, size_t index) { index_.emplace(pos, index); }
  // The index of the parent the child row's column names.
  size_t Of(const Key& pos, const RowFields& child, const char* column) const {
    const auto found = index_.find(pos);
    if (found == index_.end()) {
      child.Refuse(column, "pointing at no row of table " + std::string(parent_));
    }
    return found->second;
  }

 private:
  const char* parent_;
  std::map<Key, size_t> index_;
};
using ListPositions = Positions<int64_t>;
using NestedPositions = Positions<std::pair<int64_t, int64_t> >;

}  // namespace HyraSim
