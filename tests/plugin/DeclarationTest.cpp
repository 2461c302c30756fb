// What the plug-in declares to the host: the tree in registration order with
// every namespace's description and, for each command, its class, metadata,
// formatter, hints, result prototype and parameters; then the classes that are
// not in the tree. Compared as one text, so that help and formatters can rely
// on every blank of it.
#include <boost/core/demangle.hpp>
#include <fstream>
#include <sstream>
#include <string>
#include <typeinfo>

#include "CGAdd.h"
#include "CGCreate.h"
#include "CGDelete.h"
#include "CGList.h"
#include "CGSync.h"
#include "DaemonCommand.h"
#include "TarnNamespace.h"
#include "tarnlib/TarnLibSim.h"
#include "testsupport/PluginTestSupport.h"

namespace PluginTest {
namespace {

using namespace HalvikCli::TarnNamespace;
using Fendle::AutoCli::Command;
using Fendle::AutoCli::Namespace;
using Fendle::AutoCli::NamespaceNode;
typedef boost::shared_ptr<NamespaceNode> NodePtr;

void DumpCommand(const std::string& where, Command& command, std::ostream& out) {
  const std::string cls = boost::core::demangle(typeid(command).name());
  out << where << ": " << cls.substr(cls.rfind(':') + 1) << " \"" << command.GetDescription()
      << "\"\n  ";
  for (const auto& field : command.GetMetaData()) out << field.first << "=" << field.second << " ";
  out << "formatter=" << command.GetDefaultOutputFormatter() << "\n";
  for (const auto& hint : command.GetDefaultOutputFormatParameters()) {
    out << "  hint " << hint.first << " = " << hint.second << "\n";
  }
  out << "  result " << Describe(command.GetOutputSpec()->GetResultType()) << "\n";
  const boost::shared_ptr<Fendle::CallSpec::InputSpec> spec = command.GetInputSpec();
  for (const auto& p : spec->GetParameters()) {
    out << "  --" << p->GetName() << (p->GetAlias().empty() ? "" : " -" + p->GetAlias()) << " "
        << Fendle::CallSpec::ParameterTypeName(p->GetType()) << " "
        << (p->IsRequired() ? "required" : "optional") << " \"" << p->GetHelp() << "\"\n";
  }
}

void DumpNode(const NodePtr& node, const std::string& path, std::ostream& out) {
  if (auto command = boost::dynamic_pointer_cast<Command>(node)) {
    DumpCommand(path, *command, out);
    return;
  }
  out << path << " (namespace) \"" << node->GetDescription() << "\"\n";
  for (const NodePtr& child : node->GetNamespaceNodes()) {
    DumpNode(child, path + " " + child->GetName(), out);
  }
}

// The expected declarations, kept as a plain text beside this file.
std::string ExpectedDeclarations() {
  std::ifstream file(PLUGIN_TEST_DATA_DIR "/Declarations.txt", std::ios::binary);
  EXPECT_TRUE(file) << "cannot read " PLUGIN_TEST_DATA_DIR "/Declarations.txt";
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

class DeclarationTest : public SimWorldTest {};

TEST_F(DeclarationTest, TreeAndClassesDeclareExactlyWhatTheHostShows) {
  boost::shared_ptr<Namespace> root = Namespace::New();
  root->RegisterNamespaceNode(Namespace::New(), "storage");
  AutoCli_RegisterNamespaces(root);
  // Seven commands hold the daemon client library while the tree lives.
  EXPECT_EQ(TarnLibSim_Openings(), 7);

  std::ostringstream dump;
  DumpNode(root->GetNamespaceNode("storage")->GetNamespaceNode("internal"), "internal", dump);
  DumpCommand("not in tree", *CGAdd::New(), dump);
  DumpCommand("not in tree", *CGCreate::New(), dump);
  DumpCommand("not in tree", *CGDelete::New(), dump);
  DumpCommand("not in tree", *CGList::New(), dump);
  DumpCommand("not in tree", *CGSync::New(), dump);
  EXPECT_EQ(dump.str(), ExpectedDeclarations());

  root.reset();
  EXPECT_EQ(TarnLibSim_Openings(), 0);
}

TEST_F(DeclarationTest, LogLevelWordsMapToTheDaemonsNumbers) {
  const std::pair<std::string, int32_t> cases[] = {
      {"panic", 2},    {"quiet", 1},   {"error", 4}, {"warning", 8}, {"WARNING", 8}, {"info", 16},
      {"Verbose", 32}, {"trivia", 64}, {"loud", 4},  {"", 4},        {"panic ", 4},
  };
  boost::shared_ptr<DaemonCommand> command = DaemonCommand::New();
  for (const auto& c : cases) {
    EXPECT_EQ(command->GetLogLevelInt(c.first), c.second) << '"' << c.first << '"';
  }
}

}  // namespace
}  // namespace PluginTest
