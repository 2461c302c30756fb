/*
 * Runs the tool in-process through Hyracli::Run, against a root namespace with a test namespace
 * added, and checks the exit status, standard output and standard error of each kind of outcome.
 * Act is the command behind storage test act: its --do value picks a result, an error, a missing
 * finish or an exception, so each failure path can be reached from the command line. The fixture
 * counts how often act runs. The tests compare texts exactly, including help layout, terminal
 * escaping and the JSON and XML error documents.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "HostCtl/Lib.h"
#include "OskCtl/Lib.h"
#include "TestCommand.h"
#include "hyracli/HyraCli.h"

namespace {

using namespace Fendle::MetaObj;
using Fendle::AutoCli::Namespace;
using Fendle::CallSpec::ParameterType;
using FendleTest::In;
using FendleTest::Out;
using FendleTest::TestCommand;
using Words = std::vector<std::string>;

// What "act" does is named by --do; any other word is echoed.
void Act(const In& in, const Out& out) {
  // --do is required, so Act is reached only with a value.
  const std::string what = in->GetString("do");
  // A library exception from a command is reported by its message alone, without the location
  // passed here.
  if (what == "osk") {
    throw OskCtl::Lib::OskCtlException("Unable to initialize tarnLib", "internal/Act", 9,
                                       HostCtl::Lib::KelmMessage());
  }
  // A thrown value that is not an exception reaches the tool as an unknown exception.
  if (what == "other") throw 42;
  // An error set before the throw prints first, then the exception's message with the tool's
  // prefix.
  if (what == "half") {
    out->SetError("reported first");
    throw HostCtl::Lib::HostCtlException("then thrown", HostCtl::Lib::KelmMessage());
  }
  // err: makes the rest of the word the error and returns without Finish. The error that was set
  // makes the run a failure rather than an unfinished command.
  if (what.compare(0, 4, "err:") == 0) {
    out->SetError(what.substr(4));
    return;
  }
  // Errors win over a result: only the two messages reach standard error, and the false result is
  // never printed.
  if (what == "fail") {
    out->SetError("first");
    out->SetError("second\n\n");
    out->SetResult(MetaBool::New(false));
  } else if (what == "rows") {
    // Status is set before TarnId, and the command's default fields hint turns the columns round.
    auto rows = MetaList::New(MetaType::Struct);
    for (const char* id : {"t1", "tarn-22"}) {
      auto row = MetaStruct::New("TarnsAreAccessible");
      row->SetField("Status", "accessible");
      row->SetField("TarnId", id);
      rows->Append(row);
    }
    out->SetResult(rows);
  } else if (what != "empty") {
    out->SetResult(MetaString::New(what));
  }
  if (what != "unfinished") out->Finish();
}

class HyraCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto test = Namespace::New();
    // The description keeps its doubled and trailing spaces, and the listing prints them
    // unchanged.
    test->SetDescription("Test  commands ");
    root_->GetNamespaceNode("storage")->RegisterNamespaceNode(test, "test");
    // inner is an empty namespace, and idle is a command without a function, which reports itself
    // as not implemented.
    test->RegisterNamespaceNode(Namespace::New(), "inner");
    // act prints a table and orders the TarnsAreAccessible columns unless the call asks otherwise.
    act_->SetDefaultOutputFormatter("table");
    act_->SetDefaultOutputParameter("fields:TarnsAreAccessible", "TarnId,Status");
    test->RegisterNamespaceNode(act_, "act");
    test->RegisterNamespaceNode(TestCommand::New(), "idle");
  }

  boost::shared_ptr<Namespace> root_ = Hyracli::NewRootNamespace();
  // do is required and has the short name d, tag takes a list, and force is a flag without help
  // text, so kActHelp shows no help line under it.
  boost::shared_ptr<TestCommand> act_ = TestCommand::New(
      "Act on a \"word\"  now.", Act,
      FendleTest::Spec({{"do", ParameterType::String, "d", true, "What to \"do\" "},
                        {"tag", ParameterType::StringList, "", false, "Tags "},
                        {"force", ParameterType::Flag, "f", false, ""}}));
};

// Help prints each text as given, with its doubled and trailing spaces, and states each option's
// type and whether it is required.
const char kActHelp[] =
    "Usage: hyracli storage test act [options]\n\nAct on a \"word\"  now.\n\nOptions:\n"
    "  --do, -d  string  required\n      What to \"do\" \n"
    "  --tag  string-list  optional\n      Tags \n  --force, -f  flag  optional\n";
// Command names are padded to a common width, and idle has no description, so its line ends at the
// name.
const char kTestList[] =
    "Usage: hyracli storage test <namespace|command> ...\n\nTest  commands \n\n"
    "Namespaces:\n  inner\n\nCommands:\n  act   Act on a \"word\"  now.\n  idle\n";
// Each column is as wide as its widest cell, 7 for tarn-22 and 10 for accessible, with two spaces
// between columns.
const char kTable[] =
    "TarnId   Status\n-------  ----------\nt1       accessible\ntarn-22  accessible\n";

// Runs the tool in-process; answers "status|stdout|stderr".
std::string RunTool(const boost::shared_ptr<Namespace>& root, const Words& args) {
  std::ostringstream out, err;
  // Hyracli::Run returns the exit status and writes to the two streams it is given.
  int status = Hyracli::Run(args, root, out, err);
  return std::to_string(status) + "|" + out.str() + "|" + err.str();
}

TEST_F(HyraCliTest, StatusAndStreamsOfEveryOutcomeWhereverUsersPutTheWords) {
  const std::string usage = "\nRun 'hyracli --help' for help.\n";
  const std::string actUsage = "\nRun 'hyracli storage test act --help' for help.\n";
  // The cut keeps exactly the 4095 leading bytes and drops the multi-byte character that follows
  // whole rather than splitting it. The total it reports is 4095 + 2 + 102400 = 106497 bytes.
  const std::string huge = std::string(4095, 'v') + "\xC3\xA4" + std::string(100 * 1024, 'v');
  // An option that takes a value consumes the next word even when that word looks like --help or
  // --formatter. csv output heads a string result with the column value and ends lines with CR LF,
  // and a formatter given both before and after the command counts twice.
  const std::pair<Words, std::string> cases[] = {
      // Results, with the default formatter or the one asked for; hints hold for both.
      {{"storage", "test", "act", "-d", "hi"}, "0|hi\n|"},
      {{"--formatter", "json", "storage", "test", "act", "-d", "hi\n"}, "0|\"hi\\n\"\n|"},
      {{"storage", "test", "act", "-d", "rows"}, std::string("0|") + kTable + "|"},
      // Help, wherever it is asked.
      {{"storage", "test", "act", "--help"}, std::string("0|") + kActHelp + "|"},
      {{"--help", "storage", "test", "act", "-d", "x"}, std::string("0|") + kActHelp + "|"},
      {{"storage", "test", "act", "-d", "x", "--help"}, std::string("0|") + kActHelp + "|"},
      // ... also past a bad word, but not where it is an option's value.
      {{"storage", "test", "act", "--bogus", "-h"}, std::string("0|") + kActHelp + "|"},
      {{"storage", "test", "act", "--bogus", "-d", "--help"},
       "2||hyracli: Unknown option '--bogus'" + actUsage},
      {{"storage", "test", "act", "-d", "--help"}, "0|--help\n|"},
      {{"storage", "test", "act", "--tag", "--help", "-d", "x"}, "0|x\n|"},
      // An input specification made per call must live while the help is written.
      {{"storage", "test", "idle", "--help"},
       "0|Usage: hyracli storage test idle\n\nOptions: none\n|"},
      {{"storage", "--help", "test"}, std::string("0|") + kTestList + "|"},
      // Failures: standard error only, even beside a false result.
      {{"storage", "test", "act", "-d", "fail"}, "1||first\nsecond\n\n"},
      {{"storage", "test", "act", "-d", "unfinished"},
       "1||hyracli: the command ended without finishing\n"},
      {{"storage", "test", "act", "-d", "empty"},
       "1||hyracli: the command finished without a result\n"},
      {{"storage", "test", "idle"}, "1||The command 'storage test idle' is not implemented.\n"},
      {{"storage", "test", "act", "-d", "osk"}, "1||hyracli: Unable to initialize tarnLib\n"},
      {{"storage", "test", "act", "-d", "other"},
       "1||hyracli: the command failed with an unknown exception\n"},
      {{"storage", "test", "act", "-d", "half"}, "1||reported first\nhyracli: then thrown\n"},
      // Usage errors, found before the command runs.
      {{"storage", "nope"},
       "2||hyracli: Unknown namespace or command 'nope' in 'hyracli storage'\n"
       "Run 'hyracli storage --help' for help.\n"},
      {{"storage", "--x"},
       "2||hyracli: 'hyracli storage' is a namespace and takes no option '--x'\n"
       "Run 'hyracli storage --help' for help.\n"},
      {{"storage", "test", "act"}, "2||hyracli: Missing required option: --do" + actUsage},
      {{"--formatter", "yaml", "storage", "test", "act", "-d", "x"},
       "2||hyracli: Unknown formatter 'yaml'; choose simple, table, json, xml, csv or keyvalue" +
           usage},
      {{"--formatter"}, "2||hyracli: Option --formatter needs a value" + usage},
      {{"--formatter", "csv", "--formatter", "table"},
       "2||hyracli: Option --formatter is given more than once" + usage},
      {{"--verbose", "storage"}, "2||hyracli: Unknown global option '--verbose'" + usage},
      // The formatter after the command's options, by either name, in any case.
      {{"storage", "test", "act", "-d", "x", "--formatter", "json"}, "0|\"x\"\n|"},
      {{"storage", "test", "act", "-d", "x", "-o", "JSON"}, "0|\"x\"\n|"},
      {{"storage", "test", "act", "--formatter=CSV", "-d", "x"}, "0|value\r\nx\r\n|"},
      {{"-o", "KeyValue", "storage", "test", "act", "-d", "x"}, "0|value=x\n|"},
      // ... but not where it is an option's value or after "--".
      {{"storage", "test", "act", "-d", "--formatter"}, "0|--formatter\n|"},
      {{"storage", "test", "act", "-d", "x", "--", "--formatter", "json"},
       "2||hyracli: Unexpected argument '--formatter'" + actUsage},
      {{"-o", "csv", "storage", "test", "act", "-d", "x", "--formatter", "table"},
       "2||hyracli: Option --formatter is given more than once" + actUsage},
      {{"storage", "test", "act", "-d", "x", "--formatter", "jsno"},
       "2||hyracli: Unknown formatter 'jsno'; choose simple, table, json, xml, csv or keyvalue\n"
       "Did you mean 'json'?" +
           actUsage},
      // Help by -h and by the word help, before the words or after a namespace.
      {{"storage", "test", "act", "-h"}, std::string("0|") + kActHelp + "|"},
      {{"help", "storage", "test", "act"}, std::string("0|") + kActHelp + "|"},
      {{"storage", "-h", "test"}, std::string("0|") + kTestList + "|"},
      {{"storage", "test", "help"}, std::string("0|") + kTestList + "|"},
      // "--" ends the global options, then the command's; after it no word
      // before the command is an option, help neither.
      {{"--", "storage", "test", "act", "-d", "x", "--"}, "0|x\n|"},
      {{"--", "--help"},
       "2||hyracli: Unknown namespace or command '--help' in 'hyracli'\nDid you mean 'help'?\n"
       "Run 'hyracli --help' for help.\n"},
      {{"--", "storage", "-h", "test"},
       "2||hyracli: Unknown namespace or command '-h' in 'hyracli storage'\n"
       "Run 'hyracli storage --help' for help.\n"},
      {{"hlep"},
       "2||hyracli: Unknown namespace or command 'hlep' in 'hyracli'\nDid you mean 'help'?\n"
       "Run 'hyracli --help' for help.\n"},
      // Suggestions for a near miss; none for nonsense.
      {{"storage", "tset"},
       "2||hyracli: Unknown namespace or command 'tset' in 'hyracli storage'\n"
       "Did you mean 'test'?\nRun 'hyracli storage --help' for help.\n"},
      {{"storage", "test", "ACT"},
       "2||hyracli: Unknown namespace or command 'ACT' in 'hyracli storage test'\n"
       "Did you mean 'act'?\nRun 'hyracli storage test --help' for help.\n"},
      {{"storage", "qqqqqq"},
       "2||hyracli: Unknown namespace or command 'qqqqqq' in 'hyracli storage'\n"
       "Run 'hyracli storage --help' for help.\n"},
      {{"--formater", "json"},
       "2||hyracli: Unknown global option '--formater'\nDid you mean '--formatter'?\n"
       "Run 'hyracli --help' for help.\n"},
      {{"--version"}, std::string("0|hyracli ") + HYRA_VERSION + "\n|"},
      // Texts for the terminal are escaped, in results and in errors.
      {{"storage", "test", "act", "-d",
        "a\x1B]0;owned\x07"
        "b"},
       "0|a\\x1B]0;owned\\x07b\n|"},
      {{"storage", "test", "act", "-d", "err:bad \x1B[2J\r"}, "1||bad \\x1B[2J\\x0D\n"},
      {{"storage", "\x1B[31m"},
       "2||hyracli: Unknown namespace or command '\\x1B[31m' in 'hyracli storage'\n"
       "Run 'hyracli storage --help' for help.\n"},
      // A 100 KiB value echoed by an error is cut, at a character boundary.
      {{"storage", "test", "act", "-d", "err:" + huge},
       "1||" + std::string(4095, 'v') + "... (cut, " + std::to_string(huge.size()) +
           " bytes in all)\n"},
  };
  for (const auto& c : cases) {
    // Each case's words are printed on failure, so the failing case can be found.
    EXPECT_EQ(RunTool(root_, c.first), c.second) << testing::PrintToString(c.first);
  }
  // Once per run of "act" above: help and usage errors never ran it.
  EXPECT_EQ(act_->runs_, 20);
}

// Under json a failure is one document a script can parse, whatever the
// formatter's place; xml says the same.
TEST_F(HyraCliTest, FailuresUnderJsonAndXmlAreOneDocument) {
  // kind is usage for errors found before the command runs, command for errors the command set,
  // and host when a HostCtlException was thrown. Under json the escape bytes stay raw, the invalid
  // byte becomes the sequence shown, and "second\n\n" loses only one trailing newline.
  const struct {
    Words args;
    int status;
    std::string kind;
    Words messages;
  } cases[] = {
      {{"-o", "json", "storage", "nope"},
       2,
       "usage",
       {"hyracli: Unknown namespace or command 'nope' in 'hyracli storage'",
        "Run 'hyracli storage --help' for help."}},
      {{"-o", "json", "--bogus"},
       2,
       "usage",
       {"hyracli: Unknown global option '--bogus'", "Run 'hyracli --help' for help."}},
      {{"storage", "test", "act", "-o", "JSON"},
       2,
       "usage",
       {"hyracli: Missing required option: --do",
        "Run 'hyracli storage test act --help' for help."}},
      {{"storage", "test", "act", "-d", "fail", "--formatter=json"},
       1,
       "command",
       {"first", "second\n"}},
      {{"-o", "json", "storage", "test", "act", "-d", "err:bad \x1B[2J\xFF"},
       1,
       "command",
       {"bad \x1B[2J\xEF\xBF\xBD"}},
      {{"-o", "json", "storage", "test", "act", "-d", "half"},
       1,
       "host",
       {"reported first", "hyracli: then thrown"}},
  };
  for (const auto& c : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(Hyracli::Run(c.args, root_, out, err), c.status);
    // Standard output stays empty, and standard error holds the single document.
    EXPECT_EQ(out.str(), "");
    const nlohmann::json document = nlohmann::json::parse(err.str());
    EXPECT_EQ(document,
              (nlohmann::json{
                  {"error", {{"kind", c.kind}, {"exit", c.status}, {"messages", c.messages}}}}))
        << err.str();
  }
  // Under xml the message is escaped as markup and loses its trailing newline, and kind and exit
  // become attributes of the error element.
  EXPECT_EQ(RunTool(root_, {"-o", "xml", "storage", "test", "act", "-d", "err:a<b\n"}),
            "1||<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<error kind=\"command\" exit=\"1\">\n"
            "  <message>a&lt;b</message>\n</error>\n");
}

}  // namespace
