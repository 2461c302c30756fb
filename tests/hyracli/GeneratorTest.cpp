// The completion and manual page generators on a tree built here, with texts
// that roff and the shells would otherwise misread.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "TestCommand.h"
#include "hyracli/Completion.h"
#include "hyracli/HyraCli.h"
#include "hyracli/ManPage.h"
#include "testsupport/TestSupport.h"

namespace {

using Fendle::CallSpec::ParameterType;

class GeneratorTest : public TestSupport::TempWorldTest {
 protected:
  void SetUp() override {
    TempWorldTest::SetUp();
    root_ = Hyracli::NewRootNamespace();
    auto sample = Fendle::AutoCli::Namespace::New();
    sample->SetDescription("Say 'hi': now, \\ and $HOME `x`");
    auto command = FendleTest::TestCommand::New(
        ".TH fake 9\n\n'quoted line\nback\\slash  twice   ", nullptr,
        FendleTest::Spec({
            {"dry-run", ParameterType::Flag, "", false, "-starts with a dash"},
            {"be-nice", ParameterType::Bool, "b", true,
             std::string(150, 'x') + " " + std::string(100, 'y') + "\n.SH NOT A SECTION"},
        }));
    sample->RegisterNamespaceNode(command, "greet");
    root_->GetNamespaceNode("storage")->RegisterNamespaceNode(sample, "sample");
  }

  // Runs a shell command line; answers its exit status and its output (both
  // streams) in out.
  int Shell(const std::string& line, std::string* out = nullptr) {
    const TestSupport::Outcome outcome = Run({"sh", "-c", line + " 2>&1"});
    if (out) *out = outcome.out;
    return outcome.status;
  }

  boost::shared_ptr<Fendle::AutoCli::Namespace> root_;
};

TEST_F(GeneratorTest, ManPagesReadEveryTextLiterallyWithoutWarnings) {
  const std::vector<std::string> files =
      Hyracli::WriteManPages(root_, directory_,
                             {"2026-01-02",
                              "9.9",
                              {{{{"hyracli storage sample greet --dry-run",
                                  ".SH X\n'q\nback\\slash -x\n" + std::string(60, 'z') + " " +
                                      std::string(60, 'w') + "\n"}}},
                               {{{"hyracli storage sample greeting", "not its own\n"}}}}});
  ASSERT_EQ(files, (std::vector<std::string>{"hyracli.1", "hyracli-storage-sample-greet.1"}));

  std::string lint;
  EXPECT_EQ(Shell("mandoc -Tlint " + Path("hyracli.1") + " " + Path(files[1]), &lint), 0);
  EXPECT_EQ(lint, "");

  std::string text;
  ASSERT_EQ(Shell("mandoc -Tascii -O width=300 " + Path(files[1]) + " | col -b", &text), 0);
  const std::string shown[] = {
      // Lines that look like requests are text; a backslash stays one.
      ".TH fake 9", "'quoted line", "back\\slash", ".SH NOT A SECTION",
      // Long help is wrapped, not cut.
      std::string(100, 'y'), "--be-nice, -b bool", "Required.", "-starts with a dash", "9.9",
      // An example's output is shown as printed, line for line; another command's is not.
      "$ hyracli storage sample greet --dry-run\n", ".SH X\n", "back\\slash -x\n",
      std::string(60, 'z') + " " + std::string(60, 'w') + "\n"};
  for (const std::string& part : shown)
    EXPECT_NE(text.find(part), std::string::npos) << part << " not in\n" << text;
  EXPECT_EQ(text.find("not its own"), std::string::npos) << text;
}

TEST_F(GeneratorTest, ScriptsParseInEveryShellAndCompleteANewCommand) {
  for (const std::string& shell : Hyracli::CompletionShells()) {
    std::ostringstream script;
    ASSERT_TRUE(Hyracli::WriteCompletionScript(shell, root_, script));
    const std::string file = Path("script." + shell);
    std::ofstream(file) << script.str();
    std::string out;
    if (Shell("command -v " + shell) != 0) continue;  // checked where the shell is installed
    EXPECT_EQ(Shell(shell + " -n " + file, &out), 0) << shell << ": " << out;
  }

  // The command registered here completes, with its Bool option's values; without
  // bash-completion the script reads the line up to the cursor, as bash gives it.
  const std::string drive =
      "bash -c 'source " + Path("script.bash") +
      "; complete() { :; }; for COMP_LINE in \"hyracli storage sample greet --be-nice \""
      " \"hyracli storage sample greet --be-nice=N\" \"hyracli storage s\"; do"
      " COMP_POINT=${#COMP_LINE}; _hyracli; echo \"${COMPREPLY[*]}\"; done'";
  std::string out;
  EXPECT_EQ(Shell(drive, &out), 0);
  EXPECT_EQ(out, "true false yes no 1 0\nno\nsample\n");
}

TEST_F(GeneratorTest, CompletionWordNeedsExactlyOneKnownShell) {
  std::ostringstream out, err;
  EXPECT_EQ(Hyracli::RunCompletion({}, root_, out, err), Hyracli::kExitUsage);
  EXPECT_EQ(Hyracli::RunCompletion({"bash", "zsh"}, root_, out, err), Hyracli::kExitUsage);
  EXPECT_EQ(Hyracli::RunCompletion({"csh"}, root_, out, err), Hyracli::kExitUsage);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str().substr(0, 46), "hyracli: completion takes one shell: bash|zsh|");
  EXPECT_EQ(Hyracli::RunCompletion({"bash", "--help"}, root_, out, err), Hyracli::kExitOk);
  EXPECT_EQ(out.str().substr(0, 40), "Usage: hyracli completion bash|zsh|fish\n");
  out.str("");
  EXPECT_EQ(Hyracli::RunCompletion({"zsh"}, root_, out, err), Hyracli::kExitOk);
  EXPECT_EQ(out.str().substr(0, 17), "#compdef hyracli\n");
}

}  // namespace
