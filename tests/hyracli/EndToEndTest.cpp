// Runs the built hyracli binary against the test plug-ins.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "testsupport/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Runs each test in its own temporary world, where Path gives the names of the files the tests
// create and read.
class EndToEndTest : public TestSupport::TempWorldTest {
 protected:
  // Runs the tool with "status|stdout|stderr" as answer, with the variables
  // of environment set; the caller's plug-in directory setting is not passed on.
  std::string Run(const std::vector<std::string>& args,
                  const std::vector<std::string>& environment = {}) {
    // env -u drops HYRACLI_PLUGIN_DIR so that only a test's own setting chooses the plug-ins. The
    // trace variable names a file that the tests read back to see which commands were destroyed.
    std::vector<std::string> argv = {"env", "-u", "HYRACLI_PLUGIN_DIR",
                                     "HYRACLI_TEST_TRACE=" + Path("trace")};
    // The extra assignments go before the binary, so env sets them instead of passing them on to
    // hyracli as words.
    argv.insert(argv.end(), environment.begin(), environment.end());
    argv.push_back(HYRACLI_BINARY);
    argv.insert(argv.end(), args.begin(), args.end());
    const TestSupport::Outcome outcome = TempWorldTest::Run(argv);
    // Joining the status and both streams lets one comparison check all three; an empty stream
    // leaves two bars side by side.
    return std::to_string(outcome.status) + "|" + outcome.out + "|" + outcome.err;
  }
};

TEST_F(EndToEndTest, PluginsRegisterInNameOrderAndTheirCommandsRun) {
  // Here the environment variable alone chooses the plug-in directory.
  EXPECT_EQ(Run({"storage", "sample", "hello"}, {"HYRACLI_PLUGIN_DIR=" GOOD_PLUGIN_DIR}),
            "0|Hello\n|");
  // Both commands died with the tree, before their libraries were unloaded.
  EXPECT_EQ(TestSupport::ReadText(Path("trace")), "Hello destroyed\nBye destroyed\n");
  // With no command after sample, the namespace prints its usage and lists the commands of both
  // plug-ins.
  EXPECT_EQ(Run({"--plugin-dir=" GOOD_PLUGIN_DIR, "storage", "sample"}),
            "0|Usage: hyracli storage sample <namespace|command> ...\n\nSample commands.\n\n"
            "Commands:\n  hello  Say Hello.\n  bye    Say Bye.\n|");

  // Only regular files named *.plugin.so count, hidden ones not; a link to
  // one is one.
  fs::path plugins = Path("plugins");
  // Only the link can load: every other entry is a directory or plain text that would fail as a
  // library, so exit status 0 shows that all of them were skipped.
  fs::create_directories(plugins / "dir.plugin.so");
  fs::create_symlink(FIRST_PLUGIN, plugins / "a.plugin.so");
  for (const char* name : {"notes.txt", "old.plugin.so.bak", ".plugin.so", ".hidden.plugin.so"}) {
    std::ofstream(plugins / name) << "not a library";
  }
  EXPECT_EQ(Run({"--plugin-dir", plugins, "storage", "sample", "hello"}), "0|Hello\n|");
}

TEST_F(EndToEndTest, PluginFailuresExitWithStatusThreeAndSayWhy) {
  fs::create_directories(Path("junk"));
  std::ofstream(Path("junk/broken.plugin.so")) << "not a library";
  // Plug-in failures give status 3, an empty standard output and one message on standard error.
  const std::string prefix = "3||hyracli: ";
  EXPECT_EQ(Run({"--plugin-dir", FAILING_PLUGIN_DIR, "storage"}),
            prefix + "Cannot register plug-in " FAILING_PLUGIN_DIR
                     "/failing.plugin.so: Unable to initialize tarnLib "
                     "(internal/StorageContainerLoad:42)\n");
  // What the failing entry registered was dropped while its code was loaded.
  EXPECT_EQ(TestSupport::ReadText(Path("trace")), "Leftover destroyed\n");
  // A file that loads but lacks the entry point fails as a load, not as a registration.
  EXPECT_EQ(Run({"--plugin-dir", NOENTRY_PLUGIN_DIR}),
            prefix + "Cannot load plug-in " NOENTRY_PLUGIN_DIR
                     "/noentry.plugin.so: it has no entry AutoCli_RegisterNamespaces\n");
  // Only the start is compared, because the rest of this message is the library loader's own
  // reason.
  const std::string junk = prefix + "Cannot load plug-in " + Path("junk/broken.plugin.so");
  EXPECT_EQ(Run({"--plugin-dir", Path("junk")}).substr(0, junk.size()), junk);
  // A script reads the same under json, as one document.
  const std::string unavailable = Run({"-o", "json", "--plugin-dir", FAILING_PLUGIN_DIR, "x"});
  ASSERT_EQ(unavailable.substr(0, 3), "3||");
  const nlohmann::json document = nlohmann::json::parse(unavailable.substr(3));
  EXPECT_EQ(document["error"]["kind"], "unavailable");
  EXPECT_EQ(document["error"]["exit"], 3);
  EXPECT_EQ(document["error"]["messages"].size(), 1u);
  // Global options are checked before any plug-in is loaded.
  EXPECT_EQ(Run({"--formatter", "yaml", "--plugin-dir", FAILING_PLUGIN_DIR}).substr(0, 4), "2||h");
}

// A plug-in runs with the caller's rights: nobody else may be able to change
// it or the directory it is loaded from.
TEST_F(EndToEndTest, PluginsOthersCouldChangeAreRefused) {
  const fs::path plugins = Path("plugins");
  fs::create_directories(plugins);
  // A copy rather than a link, so its mode can change without touching FIRST_PLUGIN. Mode 0755 on
  // both the directory and the file is the accepted starting state, which the first run confirms.
  fs::copy_file(FIRST_PLUGIN, plugins / "a.plugin.so");
  fs::permissions(plugins, fs::perms(0755));
  fs::permissions(plugins / "a.plugin.so", fs::perms(0755));
  const std::vector<std::string> hello = {"--plugin-dir", plugins, "storage", "sample", "hello"};
  ASSERT_EQ(Run(hello), "0|Hello\n|");

  const std::string file = (plugins / "a.plugin.so").string();
  // The sticky bit in 01777 does not make a world-writable directory acceptable.
  const struct {
    fs::path changed;
    fs::perms mode;
    std::string refusal;
  } cases[] = {
      {plugins, fs::perms(0775),
       "Refusing plug-in directory " + plugins.string() + ": it is writable by group or others"},
      {plugins, fs::perms(01777),
       "Refusing plug-in directory " + plugins.string() + ": it is writable by group or others"},
      {plugins / "a.plugin.so", fs::perms(0757),
       "Refusing plug-in " + file + ": it is writable by group or others"},
  };
  // Each case changes one mode and expects the refusal with status 3. It then restores 0755 so the
  // next case starts from the accepted state.
  for (const auto& c : cases) {
    fs::permissions(c.changed, c.mode);
    EXPECT_EQ(Run(hello), "3||hyracli: " + c.refusal + "\n") << c.changed;
    fs::permissions(c.changed, fs::perms(0755));
  }
  // Only root can hand the file to another user, so the owner check runs only then.
  if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  // The refusal names the owner's uid, here 65534.
  ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
  EXPECT_EQ(Run(hello),
            "3||hyracli: Refusing plug-in " + file + ": it is owned by another user (uid 65534)\n");
}

TEST_F(EndToEndTest, VersionsAndAnEmptyPluginDirectoryAreReported) {
  // Plug-ins built without a version note are still listed.
  EXPECT_EQ(Run({"--version", "--plugin-dir", GOOD_PLUGIN_DIR}),
            std::string("0|hyracli ") + HYRA_VERSION +
                "\n10-first.plugin.so (no version)\n20-second.plugin.so (no version)\n|");
  const std::string versions = Run({"--version", "-o", "json", "--plugin-dir", GOOD_PLUGIN_DIR});
  ASSERT_EQ(versions.substr(0, 3), "0|{");
  // substr(2, size - 3) drops the leading "0|" and the bar before the empty standard error, which
  // leaves the JSON document. A plug-in without a version note gets an empty Version string.
  EXPECT_EQ(nlohmann::json::parse(versions.substr(2, versions.size() - 3)),
            (nlohmann::json{{"Tool", "hyracli"},
                            {"Version", HYRA_VERSION},
                            {"Plugins",
                             {{{"File", "10-first.plugin.so"}, {"Version", ""}},
                              {{"File", "20-second.plugin.so"}, {"Version", ""}}}}}));
  fs::create_directories(Path("empty"));
  // In an empty directory an unknown command gets one more line, after the usual help hint, saying
  // that no plug-in was loaded. The status stays 2.
  EXPECT_EQ(Run({"--plugin-dir", Path("empty"), "storage", "internal"}),
            "2||hyracli: Unknown namespace or command 'internal' in 'hyracli storage'\n"
            "Run 'hyracli storage --help' for help.\n"
            "hyracli: no plug-in was loaded from " +
                Path("empty") + " (plug-ins are its *.plugin.so files)\n");
}

// Output that cannot be written fails the run, in the document too.
TEST_F(EndToEndTest, OutputThatCannotBeWrittenIsAnOutputError) {
  // The shell sends standard output to /dev/full, where every write fails with no space left, and
  // the run has to notice that.
  const TestSupport::Outcome outcome = TempWorldTest::Run(
      {"sh", "-c",
       HYRACLI_BINARY " -o json --plugin-dir " GOOD_PLUGIN_DIR " storage sample hello >/dev/full"});
  // Status 1, with the error written to standard error as a JSON document of kind output.
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(nlohmann::json::parse(outcome.err),
            (nlohmann::json{
                {"error",
                 {{"kind", "output"},
                  {"exit", 1},
                  {"messages", {"hyracli: cannot write the output: No space left on device"}}}}}));
}

const char kBatch[] =
    "# greet, then fail\n"
    "storage sample hello\n"
    "\n"
    "  'storage' \"sample\" b\\ye   # a comment after the words\n"
    "-o json storage sample hello\n"
    "storage sample \"nope\"\n"
    "storage sample hello \"it's\n"
    "--plugin-dir /tmp storage sample hello\n"
    "storage sample bye\n";

TEST_F(EndToEndTest, BatchRunsLineByLineAndStopsAtTheFirstFailureUnlessToldToGoOn) {
  std::ofstream(Path("batch")) << kBatch;
  const std::string plugins = "--plugin-dir=" GOOD_PLUGIN_DIR;
  const std::string batch = Path("batch");
  // Plain: each command's output as if it ran alone, up to the failing line.
  EXPECT_EQ(Run({plugins, "--batch", batch}),
            "2|Hello\nBye\n\"Hello\"\n|hyracli: Unknown namespace or command 'nope' in "
            "'hyracli storage sample'\nRun 'hyracli storage sample --help' for help.\n");
  // Standard input works the same.
  const TestSupport::Outcome piped = TempWorldTest::Run(
      {"sh", "-c",
       "printf 'storage sample hello\\n\\nstorage sample bye' | " HYRACLI_BINARY " " + plugins +
           " --batch -"});
  // The last piped line has no final newline and still runs, and "-" names standard input.
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.out, "Hello\nBye\n");

  // JSON Lines, every line run; the status is the first failure's.
  const std::string all = Run({plugins, "-o", "json", "--batch", batch, "--keep-going"});
  ASSERT_EQ(all.substr(0, 2), "2|");
  // Standard output lies between the leading "2|" and the last bar. Under json each batch line
  // that ran gives one JSON object on its own output line.
  std::istringstream lines(all.substr(2, all.rfind('|') - 2));
  std::vector<nlohmann::json> objects;
  for (std::string line; std::getline(lines, line);) objects.push_back(nlohmann::json::parse(line));
  // Every error in this batch is a usage error.
  const auto error = [](int status, const std::vector<std::string>& messages) {
    return nlohmann::json{{"kind", "usage"}, {"exit", status}, {"messages", messages}};
  };
  const std::vector<nlohmann::json> expected = {
      {{"line", 2}, {"words", {"storage", "sample", "hello"}}, {"exit", 0}, {"result", "Hello"}},
      {{"line", 4}, {"words", {"storage", "sample", "bye"}}, {"exit", 0}, {"result", "Bye"}},
      {{"line", 5},
       {"words", {"-o", "json", "storage", "sample", "hello"}},
       {"exit", 0},
       {"result", "Hello"}},
      {{"line", 6},
       {"words", {"storage", "sample", "nope"}},
       {"exit", 2},
       {"error",
        error(2, {"hyracli: Unknown namespace or command 'nope' in 'hyracli storage sample'",
                  "Run 'hyracli storage sample --help' for help."})}},
      {{"line", 7},
       {"exit", 2},
       {"error", error(2, {"hyracli: batch line 7: the double quote at column 22 is not closed",
                           "Run 'hyracli --help' for help."})}},
      {{"line", 8},
       {"words", {"--plugin-dir", "/tmp", "storage", "sample", "hello"}},
       {"exit", 2},
       {"error", error(2, {"hyracli: Option --plugin-dir belongs on hyracli's own command line, "
                           "not on a line of the batch",
                           "Run 'hyracli --help' for help."})}},
      {{"line", 9}, {"words", {"storage", "sample", "bye"}}, {"exit", 0}, {"result", "Bye"}},
  };
  EXPECT_EQ(objects, expected);

  // A batch file that cannot be read is a usage error with status 2, and the message ends with the
  // system's reason.
  EXPECT_EQ(Run({plugins, "--batch", Path("missing")}),
            "2||hyracli: cannot read the batch '" + Path("missing") +
                "': No such file or directory\nRun 'hyracli --help' for help.\n");
  // --keep-going without --batch is refused.
  EXPECT_EQ(Run({"--keep-going", "storage"}),
            "2||hyracli: Option --keep-going needs --batch\nRun 'hyracli --help' for help.\n");
}

}  // namespace
