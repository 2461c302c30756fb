/*
 * Describes a command's result for help texts, from the prototype declared in FormatHints rather
 * than from a real result. ResultFields walks the prototype's record, or its list's element
 * record, depth first, taking field order and units from the hints. WriteResultHelp prints that
 * flat list as an indented two-column block under one line of type words. ResultTypeName gives the
 * type words for both.
 */
#include "fendle/ResultFields.h"

#include <algorithm>

namespace Fendle {
namespace Format {

using MetaObj::MetaList;
using MetaObj::MetaObject;
using MetaObj::MetaStruct;
using MetaObj::MetaType;

namespace {

std::string ScalarTypeName(MetaType type) {
  switch (type) {
    case MetaType::Bool:
      return "bool";
    case MetaType::Int:
      return "int";
    case MetaType::String:
      return "string";
    case MetaType::Struct:
      return "record";
    case MetaType::List:
      return "list";
  }
  return "value";
}

// The record every element of value stands for: value itself, or its list's
// element prototype; null for anything else.
const MetaStruct* RecordOf(const boost::shared_ptr<MetaObject>& value) {
  if (const MetaStruct* record = AsStruct(value)) return record;
  if (const MetaList* list = AsList(value)) return AsStruct(list->GetPrototype());
  return nullptr;
}

void AddFields(const MetaStruct& record, const FormatHints& hints, int depth,
               std::vector<ResultField>& fields) {
  // Each field's entry is followed at once by its nested record's entries at depth + 1, so parents
  // come before their children in display order.
  for (const std::string& name : hints.DisplayFields(record)) {
    const boost::shared_ptr<MetaObject> value = record.GetField(name);
    fields.push_back({depth, name, ResultTypeName(value), hints.Unit(record.GetName(), name)});
    // A record that holds itself would never end; its own fields are listed once.
    const MetaStruct* nested = RecordOf(value);
    // Nesting stops at depth 8: a record reached deeper still gets its own entry, but its fields
    // are not listed, which also ends cycles that pass through several records.
    if (nested != nullptr && nested != &record && depth < 8) {
      AddFields(*nested, hints, depth + 1, fields);
    }
  }
}

}  // namespace

std::string ResultTypeName(const boost::shared_ptr<MetaObject>& value) {
  if (!value) return "nothing";
  // Example: a StorageContainer record gives "StorageContainer record", a list of them gives "list
  // of StorageContainer records", and a list of ints gives "list of ints".
  if (const MetaStruct* record = AsStruct(value)) return record->GetName() + " record";
  if (const MetaList* list = AsList(value)) {
    if (const MetaStruct* record = AsStruct(list->GetPrototype())) {
      return "list of " + record->GetName() + " records";
    }
    return "list of " + ScalarTypeName(list->GetElementType()) + "s";
  }
  return ScalarTypeName(value->GetType());
}

std::vector<ResultField> ResultFields(const FormatHints& hints) {
  std::vector<ResultField> fields;
  if (const MetaStruct* record = RecordOf(hints.Prototype())) {
    AddFields(*record, hints, 0, fields);
  }
  return fields;
}

void WriteResultHelp(const FormatHints& hints, std::ostream& out) {
  // Without a prototype even the Result line is left out.
  if (!hints.Prototype()) return;
  const std::vector<ResultField> fields = ResultFields(hints);
  out << "Result: " << ResultTypeName(hints.Prototype())
      << (fields.empty() ? "\n" : ", fields in display order:\n");
  // width is the widest indent plus name, so every type starts in one column and the padding below
  // never underflows. Example: Name at depth 0 and Size at depth 1 give a width of 6, so both
  // types start at column 12.
  std::size_t width = 0;
  for (const ResultField& field : fields) {
    width = std::max(width, 2 * static_cast<std::size_t>(field.depth) + field.name.size());
  }
  for (const ResultField& field : fields) {
    const std::size_t indent = 2 * static_cast<std::size_t>(field.depth);
    out << std::string(2 + indent, ' ') << field.name
        << std::string(width - indent - field.name.size() + 2, ' ') << field.type;
    if (!field.unit.empty()) out << ", " << field.unit;
    out << "\n";
  }
}

}  // namespace Format
}  // namespace Fendle
