// The rules a value of the world is held to, wherever it comes from: a
// scenario document or a row of the world database (which anyone who can
// write the file can edit behind the host's back). Both readers refuse what
// breaks them, naming where the value was found.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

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

// One row of the world database being read: every value taken from it is
// checked, and a value that breaks its rule is refused with a WorldError
// naming the table, the row and the column.
class RowFields {
 public:
  // what names the row for a reader, such as "tarn 0c9e...".
  RowFields(const Statement& row, const char* table, std::string what);

  // A whole number in range; NULL or any other kind of value is refused.
  int64_t Int(int column, const char* name, Range range) const;
  std::optional<int64_t> IntOrNull(int column, const char* name, Range range) const;
  // 0 or 1.
  bool Flag(int column, const char* name) const;
  // A text; NULL is refused.
  std::string Text(int column, const char* name) const;
  std::optional<std::string> TextOrNull(int column, const char* name) const;
  // A valid container id; answers it as stored.
  std::string ContainerId(int column, const char* name) const;

  [[noreturn]] void Refuse(const char* name, const std::string& why) const;

 private:
  const Statement& row_;
  const char* table_;
  std::string what_;
};

}  // namespace HyraSim
