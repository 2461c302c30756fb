/*
 * Checks the formatters by rendering metadata values to text and comparing the whole output
 * exactly. Render builds a formatter by name and hands it the hints and an optional prototype,
 * while List and Container assemble the inputs. Container makes a StorageContainer struct whose
 * Arrays field is a list of Array structs, each with a two-element PEInfo list. Scalars and plain
 * lists print the same under simple and table, and records show where the two differ: simple heads
 * and indents each record, while table lines up columns.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "fendle/Formatter.h"

namespace {

using namespace Fendle::MetaObj;
using Fendle::Format::FormatHints;
using Value = boost::shared_ptr<MetaObject>;

std::string Render(const std::string& formatter, const Value& result,
                   const FormatHints::Pairs& hints = {}, const Value& prototype = nullptr) {
  // Output goes to a string stream so the full text, trailing newlines included, can be compared.
  std::ostringstream out;
  Fendle::Format::CreateFormatter(formatter)->Render(result, FormatHints(hints, prototype), out);
  return out.str();
}

boost::shared_ptr<MetaList> List(MetaType type, const std::vector<Value>& elements,
                                 const Value& prototype = nullptr) {
  // The prototype is attached to the list itself, so a table can take its columns from it even
  // when the list has no elements.
  auto list = MetaList::New(type, prototype);
  for (const Value& element : elements) list->Append(element);
  return list;
}

boost::shared_ptr<MetaStruct> Container(const std::string& name, int64_t size,
                                        const std::vector<std::string>& arrayIds) {
  auto row = MetaStruct::New("StorageContainer");
  row->SetField("StorageContainer Name", name);
  row->SetField("Max Tarn Size (MB)", size);
  std::vector<Value> arrays;
  for (const std::string& id : arrayIds) {
    auto array = MetaStruct::New("Array");
    array->SetField("ArrayId", id);
    array->SetField("PEInfo", std::vector<std::string>{"pe " + id, "pe 2"});
    arrays.push_back(array);
  }
  row->SetField("Arrays", List(MetaType::Struct, arrays));
  return row;
}

TEST(FormatterTest, ScalarsAndPlainListsPrintAsLinesInSimpleAndTable) {
  // A string that already ends in a newline gets none added, an empty string still prints one
  // empty line, and an empty list or a null value prints nothing at all. A default MetaBool prints
  // false.
  const std::pair<Value, std::string> cases[] = {
      {MetaString::New("done"), "done\n"},
      {MetaString::New("two\nlines\n"), "two\nlines\n"},
      {MetaString::New(""), "\n"},
      {MetaBool::New(true), "true\n"},
      {MetaBool::New(), "false\n"},
      {MetaInt::New(-3), "-3\n"},
      {List(MetaType::String, {}), ""},
      {nullptr, ""},
      {List(MetaType::String, {MetaString::New("a"), MetaInt::New(2)}), "a\n2\n"},
  };
  for (const char* formatter : {"simple", "table"}) {
    for (const auto& c : cases) EXPECT_EQ(Render(formatter, c.first), c.second) << formatter;
  }
  // An unknown name gives a null formatter, and names match whatever their case, as KeyValue
  // shows.
  EXPECT_FALSE(Fendle::Format::CreateFormatter("yaml"));
  EXPECT_TRUE(Fendle::Format::CreateFormatter("KeyValue"));
}

TEST(SimpleFormatterTest, RecordsAreHeadedByTheHintAndNestedValuesIndent) {
  // The second container has an empty name and no arrays, so its Arrays field prints with nothing
  // below it.
  auto rows = List(MetaType::Struct, {Container("ds1", 10240, {"A1"}), Container("", 0, {})});
  // In a header hint %Field% is replaced by that field's value, %% gives one percent sign, and a
  // lone % with no closing one stays as written. Each nesting level adds two spaces of indent.
  EXPECT_EQ(Render("simple", rows,
                   {{"header:StorageContainer", "%StorageContainer Name%"},
                    {"header:Array", "[%ArrayId%] 100%% %Name"}}),
            "ds1\n"
            "  StorageContainer Name: ds1\n"
            "  Max Tarn Size (MB): 10240\n"
            "  Arrays:\n"
            "    [A1] 100% %Name\n"
            "      ArrayId: A1\n"
            "      PEInfo:\n"
            "        pe A1\n"
            "        pe 2\n"
            // An empty heading falls back to the structure name.
            "StorageContainer\n"
            "  StorageContainer Name:\n"
            "  Max Tarn Size (MB): 0\n"
            "  Arrays:\n");
}

TEST(SimpleFormatterTest, FieldsHintChoosesAndOrdersFieldsAndUnitsFollowValues) {
  auto info = MetaStruct::New("TarnInfoInternal");
  info->SetField("Tarn UUID", "u1");
  info->SetField("Container Id", "c1");
  info->SetField("Logical Size", int64_t{10240});
  info->SetField("Unshared Size Valid", MetaBool::New(false));
  info->SetField("Storage Profile", "gold\nfast\n");
  // Only fields named by the fields hint print, in the hint's order. Nothing matches no field and
  // is skipped, and Unshared Size Valid is left out because the hint does not list it. The units
  // hint for Other does not apply here, and the two-line profile prints its second line four
  // spaces in, without its final newline.
  EXPECT_EQ(Render("simple", info,
                   {{"units:TarnInfoInternal.Logical Size", "MB"},
                    {"units:Other.Tarn UUID", "GB"},
                    {"fields:TarnInfoInternal",
                     "Container Id,Tarn UUID,Nothing,Logical Size,Storage Profile"}}),
            "TarnInfoInternal\n  Container Id: c1\n  Tarn UUID: u1\n  Logical Size: 10240 MB\n"
            "  Storage Profile: gold\n    fast\n");
}

TEST(TableFormatterTest, ColumnsComeFromFieldsHintThenTableColumnsThenPrototype) {
  // Column widths count characters, not bytes: the second name is four characters, and 19 spaces
  // bring it to the third column at position 23. A trailing empty cell adds no padding.
  auto rows = List(MetaType::Struct,
                   {Container("ds1", 10240, {"A1", "A2"}), Container("d\xC3\xA4t\xC3\xA4", 0, {})});
  // The fields hint names another type, so table-columns decides the columns. A unit follows its
  // value after a space, and a list of structs fills its cell with each element's header, joined
  // by a comma and a space.
  EXPECT_EQ(Render("table", rows,
                   {{"header:Array", "%ArrayId%"},
                    {"units:StorageContainer.Max Tarn Size (MB)", "MB"},
                    {"table-columns", "StorageContainer Name,Max Tarn Size (MB),Arrays"},
                    {"fields:Other", "Arrays"}}),
            "StorageContainer Name  Max Tarn Size (MB)  Arrays\n"
            "---------------------  ------------------  ------\n"
            "ds1                    10240 MB            A1, A2\n"
            "d\xC3\xA4t\xC3\xA4                   0 MB\n");
  // Row sets Note before Id, but the prototype lists Id first, and that order wins when the
  // prototype is passed with the hints.
  auto prototype = MetaStruct::New("Row");
  prototype->SetField("Id", "");
  prototype->SetField("Note", "");
  auto row = MetaStruct::New("Row");
  row->SetField("Note", "a\nb\n");
  row->SetField("Id", "r1");
  // A newline inside a cell becomes a space and the trailing one is dropped, which gives "a b".
  EXPECT_EQ(
      Render("table", List(MetaType::Struct, {row}), {}, List(MetaType::Struct, {}, prototype)),
      "Id  Note\n--  ----\nr1  a b\n");
  // An empty list that carries a prototype still prints the header and the rule.
  EXPECT_EQ(Render("table", List(MetaType::Struct, {}, prototype)), "Id  Note\n--  ----\n");
  // Without any prototype, a single struct's columns follow the order in which its fields were
  // set.
  EXPECT_EQ(Render("table", row), "Note  Id\n----  --\na b   r1\n");
}

TEST(FormatterTest, ControlBytesFromTheHostReachTheTerminalEscaped) {
  auto row = MetaStruct::New("R");
  row->SetField("Name", "a\x1B[2Jb\tc\rd\xC2\x9B\xFF\xC3\xA4\x7F");
  // Every byte that the expected text shows as a backslash, x and two hex digits is escaped that
  // way, while the tab stays raw in simple output.
  EXPECT_EQ(Render("simple", row), "R\n  Name: a\\x1B[2Jb\tc\\x0Dd\\xC2\\x9B\\xFF\xC3\xA4\\x7F\n");
  // In a table a tab would break the columns.
  EXPECT_EQ(Render("table", row), "Name\n" + std::string(36, '-') +
                                      "\n"
                                      "a\\x1B[2Jb\\x09c\\x0Dd\\xC2\\x9B\\xFF\xC3\xA4\\x7F\n");
  // The final newline stays the line end, so no further newline is added after the escaped byte.
  EXPECT_EQ(Render("simple", MetaString::New("ok\x07\n")), "ok\\x07\n");
}

}  // namespace
