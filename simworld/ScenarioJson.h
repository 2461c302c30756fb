// The reading of a scenario document as JSON: the strict parse (a key given
// twice, nesting too deep, a number too large are refused with the path of
// the value) and the records and lists a scenario is read through, each
// refusal naming its field ("containers[1].tarns[0].uuid").
#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "FieldRules.h"

namespace HyraSim {
namespace ScenarioJson {

using Json = nlohmann::ordered_json;

// The document, or WorldError naming where it is not valid JSON.
Json ParseDocument(const std::string& json);

// Throws WorldError "scenario: PATH: WHAT", both cut to a line.
[[noreturn]] void Refuse(const std::string& path, const std::string& what);
std::string Join(const std::string& path, const std::string& key);
std::string Index(const std::string& path, size_t i);
// A text without NUL.
std::string AsText(const Json& value, const std::string& path);
int64_t AsInteger(const Json& value, const std::string& path, Range range);

// One JSON object being read. Every field it has must be read, so that a
// misspelt field is reported instead of being silently ignored.
class Record {
 public:
  Record(const Json& value, std::string path) : value_(value), path_(std::move(path)) {
    if (!value.is_object()) Refuse(path_, "must be an object");
  }

  const std::string& Path() const { return path_; }
  std::string PathOf(const char* key) const { return Join(path_, key); }

  // The field, or null when it is absent.
  const Json* Find(const char* key) {
    used_.insert(key);
    const auto it = value_.find(key);
    return it == value_.end() ? nullptr : &*it;
  }

  const Json& Need(const char* key) {
    const Json* value = Find(key);
    if (value == nullptr) Refuse(PathOf(key), "is missing");
    return *value;
  }

  std::string Text(const char* key) { return AsText(Need(key), PathOf(key)); }

  std::string Text(const char* key, const std::string& fallback) {
    const Json* value = Find(key);
    return value != nullptr ? AsText(*value, PathOf(key)) : fallback;
  }

  // Absent and null both mean no text.
  std::optional<std::string> TextOrNull(const char* key) {
    const Json* value = Find(key);
    if (value == nullptr || value->is_null()) return std::nullopt;
    return AsText(*value, PathOf(key));
  }

  int64_t Integer(const char* key, Range range, int64_t fallback) {
    const Json* value = Find(key);
    return value != nullptr ? AsInteger(*value, PathOf(key), range) : fallback;
  }

  // Null means unknown; absent means fallback.
  std::optional<int64_t> IntegerOrNull(const char* key, Range range, int64_t fallback) {
    const Json* value = Find(key);
    if (value == nullptr) return fallback;
    if (value->is_null()) return std::nullopt;
    return AsInteger(*value, PathOf(key), range);
  }

  bool Boolean(const char* key, bool fallback) {
    const Json* value = Find(key);
    if (value == nullptr) return fallback;
    if (!value->is_boolean()) Refuse(PathOf(key), "must be true or false");
    return value->get<bool>();
  }

  // The elements of a list field; an absent field is an empty list.
  const Json& List(const char* key) {
    static const Json empty = Json::array();
    const Json* value = Find(key);
    if (value == nullptr) return empty;
    if (!value->is_array()) Refuse(PathOf(key), "must be a list");
    return *value;
  }

  std::vector<std::string> Texts(const char* key) {
    const Json& list = List(key);
    std::vector<std::string> texts;
    for (size_t i = 0; i < list.size(); ++i)
      texts.push_back(AsText(list[i], Index(PathOf(key), i)));
    return texts;
  }

  // Refuses any field that was not read.
  void Finish() const {
    for (const auto& item : value_.items()) {
      if (used_.count(item.key()) == 0) {
        Refuse(Join(path_, item.key()), "is not a field of this record");
      }
    }
  }

 private:
  const Json& value_;
  std::string path_;
  std::set<std::string> used_;
};

// Refuses the second occurrence of a key that must be unique.
class UniqueKeys {
 public:
  explicit UniqueKeys(std::string what) : what_(std::move(what)) {}
  void Add(const std::string& key, const std::string& path, const std::string& shown) {
    if (!seen_.insert(key).second) Refuse(path, "duplicate " + what_ + " \"" + shown + "\"");
  }
  void Add(const std::string& key, const std::string& path) { Add(key, path, key); }

 private:
  std::string what_;
  std::set<std::string> seen_;
};

// Calls read(record) for each object of the list field key.
template <typename Read>
void ForEach(Record& parent, const char* key, Read read) {
  const Json& list = parent.List(key);
  for (size_t i = 0; i < list.size(); ++i) {
    Record record(list[i], Index(parent.PathOf(key), i));
    read(record);
    record.Finish();
  }
}

}  // namespace ScenarioJson
}  // namespace HyraSim
