#include "ScenarioJson.h"

#include <cmath>
#include <limits>

#include "simworld/World.h"

namespace HyraSim {
namespace ScenarioJson {
namespace {

constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();

// Keys and texts of the document reach refusals; a long one is cut, so that
// a refusal stays a line, not a copy of the input.
constexpr size_t kMaxShown = 160;

std::string Cut(const std::string& text) {
  return text.size() <= kMaxShown ? text : text.substr(0, kMaxShown) + "...";
}

}  // namespace

[[noreturn]] void Refuse(const std::string& path, const std::string& what) {
  throw WorldError("scenario: " + (path.empty() ? std::string("document") : Cut(path)) + ": " +
                   Cut(what));
}

std::string Join(const std::string& path, const std::string& key) {
  return path.empty() ? key : path + "." + key;
}

std::string Index(const std::string& path, size_t i) {
  return path + "[" + std::to_string(i) + "]";
}

std::string AsText(const Json& value, const std::string& path) {
  if (!value.is_string()) Refuse(path, "must be a text");
  const auto& text = value.get_ref<const std::string&>();
  // The daemon client hands texts out NUL-terminated; a NUL would cut them.
  if (text.find('\0') != std::string::npos) Refuse(path, "must not contain a NUL character");
  return text;
}

int64_t AsInteger(const Json& value, const std::string& path, Range range) {
  // A whole number past 64 bits reaches us as a floating-point one; it is out
  // of range rather than not whole.
  if (value.is_number_float() && std::abs(value.get<double>()) >= 0x1p63) {
    Refuse(path, range.Rule());
  }
  if (!value.is_number_integer()) Refuse(path, "must be a whole number");
  const bool tooLarge =
      value.is_number_unsigned() && value.get<uint64_t>() > static_cast<uint64_t>(kInt64Max);
  const int64_t number = tooLarge ? kInt64Max : value.get<int64_t>();
  if (tooLarge || !range.Holds(number)) Refuse(path, range.Rule());
  return number;
}

namespace {

// Deeper than any scenario record goes; a document nested further is refused
// before it costs more than this much.
constexpr size_t kMaxDepth = 64;

// Builds the document while keeping the path to the value being read, so that
// what the parser refuses names its field too, and refuses a key given twice
// in one object (a plain parse keeps the last and loses the others silently).
class DocumentBuilder : public nlohmann::json_sax<Json> {
 public:
  Json TakeDocument() { return std::move(document_); }

  bool null() override { return Put(nullptr); }
  bool boolean(bool value) override { return Put(value); }
  bool number_integer(number_integer_t value) override { return Put(value); }
  bool number_unsigned(number_unsigned_t value) override { return Put(value); }
  bool number_float(number_float_t value, const string_t&) override { return Put(value); }
  bool string(string_t& value) override { return Put(std::move(value)); }
  bool binary(binary_t&) override { Refuse(Here(), "must not be binary data"); }
  bool start_object(std::size_t) override { return Open(Json::object()); }
  bool start_array(std::size_t) override { return Open(Json::array()); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }

  bool key(string_t& key) override {
    Frame& frame = open_.back();
    if (!frame.keys.insert(key).second) Refuse(Join(frame.path, key), "is given more than once");
    frame.key = std::move(key);
    return true;
  }

  bool parse_error(std::size_t, const std::string&,
                   const nlohmann::detail::exception& error) override {
    // 406: a number beyond what a double holds, such as 1e400 or a
    // 100,000-digit integer.
    if (error.id == 406) Refuse(Here(), "is a number too large for any field");
    // The parser's message quotes the token it stopped at, which may be the
    // whole file.
    throw WorldError("scenario: not valid JSON: " + Cut(error.what()));
  }

 private:
  // An object or list being read; value points into its parent, which gains
  // no element while this one is open, so the pointer stays valid.
  struct Frame {
    Json* value;
    std::string path;
    std::string key;             // of the value being read, in an object
    std::set<std::string> keys;  // given so far, in an object
  };

  // Where the next value goes.
  std::string Here() const {
    if (open_.empty()) return "";
    const Frame& frame = open_.back();
    return frame.value->is_object() ? Join(frame.path, frame.key)
                                    : Index(frame.path, frame.value->size());
  }

  Json* Place(Json value) {
    if (open_.empty()) {
      document_ = std::move(value);
      return &document_;
    }
    Json& parent = *open_.back().value;
    if (parent.is_object()) return &(parent[open_.back().key] = std::move(value));
    parent.push_back(std::move(value));
    return &parent.back();
  }

  bool Put(Json value) {
    Place(std::move(value));
    return true;
  }

  bool Open(Json empty) {
    std::string path = Here();
    if (open_.size() >= kMaxDepth) Refuse(path, "is nested too deeply");
    open_.push_back({Place(std::move(empty)), std::move(path), {}, {}});
    return true;
  }

  bool Close() {
    open_.pop_back();
    return true;
  }

  Json document_;
  std::vector<Frame> open_;
};

}  // namespace

Json ParseDocument(const std::string& json) {
  DocumentBuilder builder;
  Json::sax_parse(json, &builder);
  return builder.TakeDocument();
}

}  // namespace ScenarioJson
}  // namespace HyraSim
