/*
 * Answers formatting questions from an ordered list of key/value parameters and an optional
 * declared prototype. Keys are built from a structure name: "fields:<structure>" lists display
 * fields, "header:<structure>" holds a heading pattern, "units:<structure>.<field>" a unit, and
 * "table-columns" a fallback column list. Get finds the value, and the other methods build field
 * orders, headings and column titles on top of it. The free helpers split lists, cast values to
 * record or list, and turn scalars into text for the formatters.
 */
#include "fendle/FormatHints.h"

#include <algorithm>

namespace Fendle {
namespace Format {

using MetaObj::MetaObject;
using MetaObj::MetaStruct;

FormatHints::FormatHints(const Pairs& parameters, const boost::shared_ptr<MetaObject>& prototype)
    : parameters_(parameters), prototype_(prototype) {}

// Linear search where the first pair with the key wins, so later duplicates are ignored; an absent
// key and an empty value both give "".
std::string FormatHints::Get(const std::string& key) const {
  for (const auto& pair : parameters_) {
    if (pair.first == key) return pair.second;
  }
  return std::string();
}

const boost::shared_ptr<MetaObject>& FormatHints::Prototype() const { return prototype_; }

// An empty or missing listing yields no names, which callers take as "no listing".
std::vector<std::string> FormatHints::ListedFields(const std::string& structure) const {
  return SplitList(Get("fields:" + structure));
}

// A listing sets both order and membership: with listing "b,a,x,b" and record fields a,b the
// result is b,a. If a listing exists but names nothing present, the result is empty rather than
// the record's own fields.
std::vector<std::string> FormatHints::DisplayFields(const MetaStruct& record) const {
  std::vector<std::string> fields;
  std::vector<std::string> listed = ListedFields(record.GetName());
  if (listed.empty()) {
    return MetaObj::FieldNames(record);
  }
  for (const std::string& name : listed) {
    // A field listed twice is shown once: a document must not repeat a key.
    if (std::find(fields.begin(), fields.end(), name) != fields.end()) continue;
    const std::vector<std::string>& present = MetaObj::FieldNames(record);
    if (std::find(present.begin(), present.end(), name) != present.end()) fields.push_back(name);
  }
  return fields;
}

bool FormatHints::HasHeading(const std::string& structure) const {
  return !Get("header:" + structure).empty();
}

// Worked example: pattern "Disk %Id% (%%)" with Id "7" gives "Disk " then "7", then the empty name
// between "%%" gives "%", then no closing '%' remains, so ")" is appended as written: "Disk 7
// (%)".
std::string FormatHints::Heading(const MetaStruct& record) const {
  std::string pattern = Get("header:" + record.GetName());
  if (pattern.empty()) return record.GetName();
  // "%Name%" is the value of field Name; "%%" is a percent sign; a lone "%"
  // stays as written.
  std::string heading;
  std::string::size_type at = 0;
  while (at < pattern.size()) {
    std::string::size_type open = pattern.find('%', at);
    std::string::size_type close =
        open == std::string::npos ? std::string::npos : pattern.find('%', open + 1);
    // An unmatched '%' and everything after it are copied verbatim.
    if (close == std::string::npos) {
      heading += pattern.substr(at);
      break;
    }
    heading += pattern.substr(at, open - at);
    std::string name = pattern.substr(open + 1, close - open - 1);
    // A field the record lacks reads as an empty pointer, which ScalarText turns into "".
    heading += name.empty() ? std::string("%") : ScalarText(record.GetField(name));
    at = close + 1;
  }
  // A heading made only of empty values would leave the record unmarked.
  return heading.empty() ? record.GetName() : heading;
}

std::string FormatHints::Unit(const std::string& structure, const std::string& field) const {
  return Get("units:" + structure + "." + field);
}

std::vector<std::string> FormatHints::TableColumns() const {
  return SplitList(Get("table-columns"));
}

// The model record is chosen in this order: the list's prototype, the declared prototype as a
// record, the declared prototype's element prototype, then the first row. Listed names are taken
// as they stand, unlike DisplayFields, so a column may name a field a row lacks.
std::vector<std::string> FormatHints::RecordColumns(const MetaObj::MetaList* list,
                                                    const MetaStruct* first) const {
  const MetaStruct* model = nullptr;
  if (list != nullptr) model = AsStruct(list->GetPrototype());
  if (model == nullptr) model = AsStruct(prototype_);
  if (model == nullptr) {
    if (const MetaObj::MetaList* declared = AsList(prototype_)) {
      model = AsStruct(declared->GetPrototype());
    }
  }
  if (model == nullptr) model = first;
  std::vector<std::string> columns;
  if (model != nullptr) columns = ListedFields(model->GetName());
  // With no model and no "table-columns" the result is empty.
  if (columns.empty()) columns = TableColumns();
  if (columns.empty() && model != nullptr) {
    columns = MetaObj::FieldNames(*model);
  }
  return columns;
}

std::string FormatHints::ColumnTitle(const std::string& structure, const std::string& field) const {
  const std::string unit = Unit(structure, field);
  // Example: field "Size" with unit "GiB" gives "Size (GiB)".
  return unit.empty() ? field : field + " (" + unit + ")";
}

std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> items;
  std::string::size_type start = 0;
  // Using <= lets the last item after the final comma be taken. Example: "a,,b" gives {a,b}, and
  // "" gives nothing; spaces are kept.
  while (start <= text.size()) {
    std::string::size_type comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    if (comma > start) items.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  return items;
}

const MetaStruct* AsStruct(const boost::shared_ptr<MetaObject>& value) {
  // dynamic_cast of a null pointer yields null, so an empty pointer is neither a record nor a
  // list.
  return dynamic_cast<const MetaStruct*>(value.get());
}

const MetaObj::MetaList* AsList(const boost::shared_ptr<MetaObject>& value) {
  return dynamic_cast<const MetaObj::MetaList*>(value.get());
}

std::string ScalarText(const boost::shared_ptr<MetaObject>& value) {
  // Cast by class rather than by GetType, so a value of a foreign class that
  // misreports its type is shown as empty rather than misread.
  if (auto* flag = dynamic_cast<const MetaObj::MetaBool*>(value.get())) {
    return flag->GetValue() ? "true" : "false";
  }
  if (auto* number = dynamic_cast<const MetaObj::MetaInt*>(value.get())) {
    return std::to_string(number->GetValue());
  }
  if (auto* text = dynamic_cast<const MetaObj::MetaString*>(value.get())) return text->GetValue();
  // Records, lists and empty pointers all give "".
  return std::string();
}

}  // namespace Format
}  // namespace Fendle
