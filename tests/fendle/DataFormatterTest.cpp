// The formatters for programs, read back by real parsers: Python's json and
// csv modules and xmllint. A formatter that writes something its parser reads
// differently (a lost quote, a raw control byte, a broken UTF-8 sequence) fails.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "fendle/Formatter.h"
#include "testsupport/TestSupport.h"

namespace {

using namespace Fendle::MetaObj;
using Fendle::Format::FormatHints;
using Value = boost::shared_ptr<MetaObject>;

// Creates the named formatter and renders the result with the given hints into a string.
std::string Render(const std::string& formatter, const Value& result,
                   const FormatHints::Pairs& hints = {}) {
  std::ostringstream out;
  Fendle::Format::CreateFormatter(formatter)->Render(result, FormatHints(hints, nullptr), out);
  return out.str();
}

// A test fixture built on TempWorldTest, which supplies Path for files in a scratch world and Run
// for commands.
class ParsedBackTest : public TestSupport::TempWorldTest {
 protected:
  // Writes text to a file, runs command on it ({} stands for its path);
  // answers the command's output, or "status N: " and it when it failed.
  std::string Through(const std::string& text, const std::string& command) {
    // Binary mode writes the bytes exactly as rendered, with no line-end translation.
    std::ofstream(Path("input"), std::ios::binary) << text;
    std::string line = command;
    // Only the first {} is replaced, and the path is put in single quotes for sh.
    line.replace(line.find("{}"), 2, "'" + Path("input") + "'");
    // stderr is merged so that a parser's error message shows up in the failed answer.
    const TestSupport::Outcome run = Run({"sh", "-c", line + " 2>&1"});
    return run.status == 0 ? run.out : "status " + std::to_string(run.status) + ": " + run.out;
  }
};

// Two containers whose texts hold everything a writer must take care of.
Value HostileRows() {
  auto rows = MetaList::New(MetaType::Struct);
  // The first size is the most negative int64_t, so a writer that negates or widens it wrongly
  // fails.
  const std::pair<std::string, int64_t> containers[] = {
      {"a,b \"q\"\nline2\r\n<&>", INT64_MIN},
      {"esc\x1B[31m tab\t bad\xFF\xC3 ok\xC3\xA4 nonchar\xEF\xBF\xBE", 10240},
  };
  for (const auto& c : containers) {
    auto row = MetaStruct::New("StorageContainer");
    row->SetField("StorageContainer Name", c.first);
    row->SetField("Max Tarn Size (MB)", c.second);
    // Hidden is not in the fields hint. Every expected output below lacks it; for example, the XML
    // field count is 4.
    row->SetField("Hidden", "not listed");
    auto arrays = MetaList::New(MetaType::Struct);
    auto array = MetaStruct::New("Array");
    array->SetField("ArrayId", "A.1=x");
    array->SetField("PEInfo", std::vector<std::string>{"pe 1", "pe\\2"});
    arrays->Append(array);
    row->SetField("Arrays", arrays);
    row->SetField("Ok", MetaBool::New(true));
    rows->Append(row);
  }
  return rows;
}

// The fields hint puts Max Tarn Size first although it is set second, and the header pattern names
// each struct after its container. The unit reaches the CSV and keyvalue columns as " (MB)" and
// the XML as a unit attribute, but not the JSON keys.
const FormatHints::Pairs kHints = {
    {"fields:StorageContainer", "Max Tarn Size (MB),StorageContainer Name,Arrays,Ok"},
    {"header:StorageContainer", "%StorageContainer Name%"},
    {"units:StorageContainer.Max Tarn Size (MB)", "MB"},
};

TEST_F(ParsedBackTest, JsonReadsBackAsTheValuesWithInvalidBytesReplaced) {
  // ensure_ascii makes the parsed result print in pure ASCII, so replaced bytes show as escapes.
  const std::string read = Through(Render("json", HostileRows(), kHints),
                                   "python3 -c 'import json,sys; "
                                   "print(json.dumps(json.load(open(sys.argv[1])), "
                                   "ensure_ascii=True))' {}");
  EXPECT_EQ(read,
            "[{\"Max Tarn Size (MB)\": -9223372036854775808, \"StorageContainer Name\": "
            "\"a,b \\\"q\\\"\\nline2\\r\\n<&>\", \"Arrays\": [{\"ArrayId\": \"A.1=x\", "
            "\"PEInfo\": [\"pe 1\", \"pe\\\\2\"]}], \"Ok\": true}, {\"Max Tarn Size (MB)\": "
            "10240, \"StorageContainer Name\": \"esc\\u001b[31m tab\\t bad\\ufffd\\ufffd "
            "ok\\u00e4 nonchar\\ufffe\", \"Arrays\": [{\"ArrayId\": \"A.1=x\", \"PEInfo\": "
            "[\"pe 1\", \"pe\\\\2\"]}], \"Ok\": true}]\n");
}

TEST_F(ParsedBackTest, XmlIsWellFormedAndKeepsTextsHintsAndNesting) {
  const std::string xml = Render("xml", HostileRows(), kHints);
  // xmllint prints nothing for a well-formed document.
  EXPECT_EQ(Through(xml, "xmllint --noout {}"), "");
  // xmllint ends what it prints with a line feed.
  const auto pick = [&](const std::string& path) {
    std::string text = Through(xml, "xmllint --xpath '" + path + "' {}");
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  };
  EXPECT_EQ(pick("string(/result/list/struct[1]/field[@name=\"StorageContainer Name\"]/string)"),
            "a,b \"q\"\nline2\r\n<&>");
  // What XML 1.0 cannot carry, and what is not UTF-8, reads as U+FFFD.
  EXPECT_EQ(pick("string(/result/list/struct[2]/@heading)"),
            "esc\xEF\xBF\xBD[31m tab\t bad\xEF\xBF\xBD\xEF\xBF\xBD ok\xC3\xA4 nonchar\xEF\xBF\xBD");
  // field[1] is Max Tarn Size because of the fields hint, and it carries the unit.
  EXPECT_EQ(pick("string(/result/list/struct[1]/field[1]/@unit)"), "MB");
  EXPECT_EQ(pick("string(/result/list/struct[1]/field[1]/int)"), "-9223372036854775808");
  EXPECT_EQ(pick("count(/result/list/struct[1]/field)"), "4");
  EXPECT_EQ(pick("string(//struct[@name=\"Array\"]/field[@name=\"PEInfo\"]/list/string[2])"),
            "pe\\2");
  EXPECT_EQ(pick("string(/result/list/struct[2]/field[@name=\"Ok\"]/bool)"), "true");
  // A text containing the sequence that ends a CDATA section must still come back whole.
  EXPECT_EQ(Through(Render("xml", MetaString::New("a]]>b")),
                    "xmllint --xpath 'string(/result/string)' {}"),
            "a]]>b\n");
}

TEST_F(ParsedBackTest, CsvReadsBackRowForRowWithNestedValuesAsJson) {
  const std::string csv = Render("csv", HostileRows(), kHints);
  // The header row takes its order from the hint, appends the unit in parentheses and ends in
  // CRLF.
  EXPECT_EQ(csv.substr(0, csv.find('\n') + 1),
            "Max Tarn Size (MB) (MB),StorageContainer Name,Arrays,Ok\r\n");
  // strict=True makes malformed quoting a parser error, which Through reports with its status.
  const std::string read = Through(
      csv,
      "python3 -c 'import csv,json,sys; "
      "print(json.dumps(list(csv.reader(open(sys.argv[1], newline=\"\", encoding=\"utf-8\"), "
      "strict=True))))' {}");
  // The nested Arrays value is written as compact JSON inside a single cell.
  EXPECT_EQ(
      read,
      "[[\"Max Tarn Size (MB) (MB)\", \"StorageContainer Name\", \"Arrays\", \"Ok\"], "
      "[\"-9223372036854775808\", \"a,b \\\"q\\\"\\nline2\\r\\n<&>\", "
      "\"[{\\\"ArrayId\\\":\\\"A.1=x\\\",\\\"PEInfo\\\":[\\\"pe 1\\\",\\\"pe\\\\\\\\2\\\"]}]\", "
      "\"true\"], [\"10240\", \"esc\\u001b[31m tab\\t bad\\ufffd\\ufffd ok\\u00e4 "
      "nonchar\\ufffe\", \"[{\\\"ArrayId\\\":\\\"A.1=x\\\",\\\"PEInfo\\\":[\\\"pe 1\\\","
      "\\\"pe\\\\\\\\2\\\"]}]\", \"true\"]]\n");
  // Results that are not records have one column; an empty list of records
  // still names its columns.
  auto prototype = MetaStruct::New("Row");
  prototype->SetField("Id", "");
  // The prototype alone supplies the column names of an empty list.
  EXPECT_EQ(Render("csv", MetaList::New(MetaType::Struct, prototype)), "Id\r\n");
  // A lone value is written under the column name "value".
  EXPECT_EQ(Render("csv", MetaBool::New(false)), "value\r\nfalse\r\n");
  // Cells are the values as they are: what a spreadsheet would take for a
  // formula is neither quoted nor prefixed.
  auto texts = MetaList::New(MetaType::String);
  for (const char* text : {"x,y", "=1+2", "+a", "-3", "@SUM(A1)"}) {
    texts->Append(MetaString::New(text));
  }
  // Only the cell that contains a comma needs quotes.
  EXPECT_EQ(Render("csv", texts), "value\r\n\"x,y\"\r\n=1+2\r\n+a\r\n-3\r\n@SUM(A1)\r\n");
}

TEST(KeyValueFormatterTest, OneEscapedLinePerLeafWithIndexesInThePath) {
  // Each path is built from list indexes and field names joined by dots. Line breaks and
  // backslashes are escaped, and bytes that are not valid UTF-8 become escapes while valid
  // sequences pass unchanged, as the second row shows.
  EXPECT_EQ(Render("keyvalue", HostileRows(), kHints),
            "0.Max Tarn Size (MB) (MB)=-9223372036854775808\n"
            "0.StorageContainer Name=a,b \"q\"\\nline2\\r\\n<&>\n"
            "0.Arrays.0.ArrayId=A.1=x\n"
            "0.Arrays.0.PEInfo.0=pe 1\n"
            "0.Arrays.0.PEInfo.1=pe\\\\2\n"
            "0.Ok=true\n"
            "1.Max Tarn Size (MB) (MB)=10240\n"
            "1.StorageContainer Name=esc\\x1B[31m tab\\t bad\\xFF\\xC3 ok\xC3\xA4 "
            "nonchar\xEF\xBF\xBE\n"
            "1.Arrays.0.ArrayId=A.1=x\n"
            "1.Arrays.0.PEInfo.0=pe 1\n"
            "1.Arrays.0.PEInfo.1=pe\\\\2\n"
            "1.Ok=true\n");
  auto odd = MetaStruct::New("R");
  odd->SetField("a.b=c", "v");
  odd->SetField("Empty", MetaList::New(MetaType::String));
  // Dots and equals signs in a key are escaped so they cannot be read as separators. The empty
  // list writes no line at all.
  EXPECT_EQ(Render("keyvalue", odd), "a\\.b\\=c=v\n");
  // A lone value takes the path "value".
  EXPECT_EQ(Render("keyvalue", MetaString::New("done\n")), "value=done\\n\n");
}

// Random trees of random bytes, compared with nlohmann's writer, which the
// JSON formatter replaced: the same document, byte for byte, written before
// the writer asks for the elements' objects and from a copy.
Value RandomValue(std::mt19937& random, int depth) {
  const auto text = [&] {
    std::string bytes;
    // Texts are 0 to 7 bytes long.
    const int length = static_cast<int>(random() % 8);
    for (int i = 0; i < length; ++i) {
      // A fixed pool of bytes that includes a quote, a backslash, control bytes and bytes outside
      // ASCII.
      const char pool[] = {'a',    '"',    '\\',   '\n',   '\x01', '\x7F', '\xC3',
                           '\xA4', '\xE2', '\x82', '\xAC', '\xF0', '\x9F', '\x98',
                           '\x80', '\xFF', '\xED', '\xA0', '\xC0'};
      bytes += pool[random() % sizeof pool];
    }
    return bytes;
  };
  // Below depth 3 all five kinds are possible; from depth 3 only leaves are, which bounds the
  // nesting.
  switch (depth > 2 ? random() % 3 : random() % 5) {
    case 0:
      return MetaString::New(text());
    case 1:
      // mt19937 yields 32-bit values, so the ints span -2147483648 to 2147483647; a draw of 0
      // gives -2147483648.
      return MetaInt::New(static_cast<int64_t>(random()) - (int64_t{1} << 31));
    case 2:
      return MetaBool::New(random() % 2 == 0);
    case 3: {
      auto record = MetaStruct::New("R");
      for (int i = static_cast<int>(random() % 4); i > 0; --i) {
        record->SetField(text(), MetaString::New(text()));
        record->SetField("n" + std::to_string(i), MetaInt::New(i));
      }
      // Texts set at once, some longer than a byte can count.
      std::vector<std::string> texts(random() % 3);
      // One text in four is 200 bytes long.
      for (auto& element : texts) element = random() % 4 != 0 ? text() : std::string(200, 'x');
      record->SetField("texts", texts);
      auto inner = MetaList::New(MetaType::List);
      inner->Append(RandomValue(random, depth + 1));
      record->SetField("inner", inner);
      return record;
    }
    // Reached only for a draw of 4.
    default: {
      auto list = MetaList::New(MetaType::List);
      for (int i = static_cast<int>(random() % 4); i > 0; --i)
        list->Append(RandomValue(random, depth + 1));
      return list;
    }
  }
}

// ordered_json keeps fields in insertion order, matching the order in which the formatter writes
// them.
nlohmann::ordered_json Reference(const Value& value) {
  if (auto* record = dynamic_cast<const MetaStruct*>(value.get())) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& field : record->GetFields()) object[field.first] = Reference(field.second);
    return object;
  }
  if (auto* list = dynamic_cast<const MetaList*>(value.get())) {
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const auto& element : list->GetElements()) array.push_back(Reference(element));
    return array;
  }
  if (auto* flag = dynamic_cast<const MetaBool*>(value.get())) return flag->GetValue();
  if (auto* number = dynamic_cast<const MetaInt*>(value.get())) return number->GetValue();
  // Whatever is not a struct, list, bool or int is taken to be a string.
  return dynamic_cast<const MetaString*>(value.get())->GetValue();
}

TEST(JsonFormatterTest, StreamedDocumentMatchesTheLibraryWriterOnRandomBytes) {
  // The fixed seed makes every round reproducible, and each failure message names its round.
  std::mt19937 random(7);
  for (int round = 0; round < 2000; ++round) {
    const Value value = RandomValue(random, 0);
    // The clone must render byte for byte like the original.
    const std::string rendered = Render("json", value), copied = Render("json", value->Clone());
    const std::string expected =
        Reference(value).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // ASSERT stops at the first mismatching round.
    ASSERT_EQ(rendered, expected) << "round " << round;
    ASSERT_EQ(copied, expected) << "round " << round;
  }
}

}  // namespace
