// What the manual pages and help promise about every command, held to what
// the command does against the demo world: each example prints what its page
// shows, and the fields the help lists are the keys, in order and of the
// types, of the command's real json result.
#include <fstream>
#include <set>
#include <sstream>

#include "testsupport/PluginTestSupport.h"
#include "TarnNamespace.h"
#include "hyracli/HyraCli.h"
#include "hyracli/ManPage.h"
#include "simworld/World.h"

namespace PluginTest {
namespace {

using Fendle::AutoCli::NamespaceNode;
using Fendle::AutoCli::NodeType;
// Keys in the order the document holds them.
using json = nlohmann::ordered_json;

std::vector<std::string> Words(const std::string& line) {
  std::istringstream stream(line);
  std::vector<std::string> words;
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

// One field as the help lists it, with the fields of the record it holds.
struct HelpField {
  std::string name;
  std::string type;  // without its unit
  std::vector<HelpField> fields;
};

// The "Result:" part of a command's help: the result's type and its fields.
HelpField ResultOfHelp(const std::string& help) {
  HelpField result;
  std::istringstream lines(help);
  std::string line;
  while (std::getline(lines, line) && line.compare(0, 8, "Result: ") != 0) {
  }
  result.type = line.substr(8, line.find(',') - 8);
  while (std::getline(lines, line) && line.compare(0, 2, "  ") == 0) {
    const std::size_t begin = line.find_first_not_of(' ');
    const std::size_t gap = line.find("  ", begin);
    const std::string type = line.substr(line.find_first_not_of(' ', gap));
    std::vector<HelpField>* level = &result.fields;
    for (std::size_t depth = (begin - 2) / 2; depth > 0 && !level->empty(); --depth) {
      level = &level->back().fields;
    }
    level->push_back({line.substr(begin, gap - begin), type.substr(0, type.find(',')), {}});
  }
  return result;
}

// The record that stands for value: itself, or its first element.
const json* Record(const json& value) {
  if (value.is_object()) return &value;
  if (value.is_array() && !value.empty() && value[0].is_object()) return &value[0];
  return nullptr;
}

// Where value differs from what the help says of it, as lines naming the path.
void Compare(const HelpField& field, const json& value, const std::string& path,
             std::vector<std::string>& mistakes) {
  const std::string& type = field.type;
  const bool fits = (type == "bool" && value.is_boolean()) ||
                    (type == "int" && value.is_number_integer()) ||
                    (type == "string" && value.is_string()) ||
                    (type.compare(0, 5, "list ") == 0 && value.is_array()) ||
                    (type.find(" record") != std::string::npos && value.is_object());
  if (!fits) mistakes.push_back(path + ": " + type + " in the help, " + value.dump());
  if (field.fields.empty()) return;
  const json* record = Record(value);
  if (record == nullptr) {
    mistakes.push_back(path + ": no record to compare; choose an example with rows");
    return;
  }
  std::vector<std::string> listed, keys;
  for (const HelpField& nested : field.fields) listed.push_back(nested.name);
  for (const auto& item : record->items()) keys.push_back(item.key());
  if (listed != keys) {
    mistakes.push_back(path + ": the help lists " + json(listed).dump() + ", the result has " +
                       json(keys).dump());
    return;
  }
  for (const HelpField& nested : field.fields) {
    Compare(nested, (*record)[nested.name], path + "." + nested.name, mistakes);
  }
}

void CollectCommands(const boost::shared_ptr<NamespaceNode>& node, std::set<std::string>& paths) {
  for (const auto& child : node->GetNamespaceNodes()) {
    if (child->GetType() == NodeType::Command) {
      paths.insert(child->GetPathString(' '));
    } else {
      CollectCommands(child, paths);
    }
  }
}

class DocumentedResultTest : public SimWorldTest {
 protected:
  // A fresh demo world and the tree hyracli builds on it.
  boost::shared_ptr<NamespaceNode> FreshTree() {
    HyraSim::InitDemo();
    boost::shared_ptr<Fendle::AutoCli::Namespace> root = Hyracli::NewRootNamespace();
    AutoCli_RegisterNamespaces(root);
    return root;
  }

  // Runs a command line ("hyracli" and its words) in-process; answers its standard output.
  std::string Run(const boost::shared_ptr<NamespaceNode>& root, const std::string& line,
                  const std::vector<std::string>& global = {}) {
    std::vector<std::string> args = global;
    const std::vector<std::string> words = Words(line);
    args.insert(args.end(), words.begin() + 1, words.end());
    std::ostringstream out, err;
    EXPECT_EQ(Hyracli::Run(args, root, out, err), Hyracli::kExitOk) << line << "\n" << err.str();
    return out.str();
  }
};

TEST_F(DocumentedResultTest, EveryCommandsExamplesPrintWhatTheyShowAndHelpListsItsJsonFields) {
  std::ifstream file(EXAMPLES_FILE);
  ASSERT_TRUE(file) << "cannot read " EXAMPLES_FILE;
  const std::vector<Hyracli::ManPageExample> examples = Hyracli::ReadManPageExamples(file);

  std::set<std::string> commands;
  CollectCommands(FreshTree(), commands);
  ASSERT_EQ(commands.size(), 22u);
  for (const Hyracli::ManPageExample& example : examples) {
    const std::string& last = example.steps.back().commandLine;
    SCOPED_TRACE(last);
    boost::shared_ptr<NamespaceNode> root = FreshTree();
    for (const auto& step : example.steps) EXPECT_EQ(Run(root, step.commandLine), step.output);

    // The same steps again, the last one's result as json.
    root = FreshTree();
    for (std::size_t i = 0; i + 1 < example.steps.size(); ++i) Run(root, example.steps[i].commandLine);
    const json result = json::parse(Run(root, last, {"--formatter", "json"}));
    std::string path;
    for (const auto& command : commands) {
      if (Hyracli::ExamplesOf({example}, command).size() == 1) path = command;
    }
    ASSERT_FALSE(path.empty()) << "the example runs no command";
    commands.erase(path);
    std::vector<std::string> words = Words(path);
    words.push_back("--help");
    std::ostringstream help, err;
    ASSERT_EQ(Hyracli::Run(words, root, help, err), Hyracli::kExitOk);
    std::vector<std::string> mistakes;
    Compare(ResultOfHelp(help.str()), result, "result", mistakes);
    EXPECT_EQ(mistakes, std::vector<std::string>()) << help.str() << result.dump(2);
  }
  EXPECT_EQ(commands, std::set<std::string>()) << "commands without an example";
}

}  // namespace
}  // namespace PluginTest
