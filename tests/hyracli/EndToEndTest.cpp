// Runs the built hyracli binary against the test plug-ins.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "testsupport/TestSupport.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) { return TestSupport::ReadText(path.string()); }

class EndToEndTest : public TestSupport::TempWorldTest {
 protected:
  fs::path Dir() const { return directory_; }

  // Runs the tool with "status|stdout|stderr" as answer, with the variables
  // of environment set; the caller's plug-in directory setting is not passed on.
  std::string Run(const std::vector<std::string>& args,
                  const std::vector<std::string>& environment = {}) {
    std::vector<std::string> argv = {"env", "-u", "HYRACLI_PLUGIN_DIR",
                                     "HYRACLI_TEST_TRACE=" + (Dir() / "trace").string()};
    argv.insert(argv.end(), environment.begin(), environment.end());
    argv.push_back(HYRACLI_BINARY);
    argv.insert(argv.end(), args.begin(), args.end());
    const TestSupport::Outcome outcome = TempWorldTest::Run(argv);
    return std::to_string(outcome.status) + "|" + outcome.out + "|" + outcome.err;
  }
};

TEST_F(EndToEndTest, PluginsRegisterInNameOrderAndTheirCommandsRun) {
  EXPECT_EQ(Run({"storage", "sample", "hello"}, {"HYRACLI_PLUGIN_DIR=" GOOD_PLUGIN_DIR}),
            "0|Hello\n|");
  // Both commands died with the tree, before their libraries were unloaded.
  EXPECT_EQ(Read(Dir() / "trace"), "Hello destroyed\nBye destroyed\n");
  EXPECT_EQ(Run({"--plugin-dir=" GOOD_PLUGIN_DIR, "storage", "sample"}),
            "0|Usage: hyracli storage sample <namespace|command> ...\n\nSample commands.\n\n"
            "Commands:\n  hello  Say Hello.\n  bye    Say Bye.\n|");

  // Only regular files named *.plugin.so count, hidden ones not; a link to
  // one is one.
  fs::path plugins = Dir() / "plugins";
  fs::create_directories(plugins / "dir.plugin.so");
  fs::create_symlink(FIRST_PLUGIN, plugins / "a.plugin.so");
  for (const char* name : {"notes.txt", "old.plugin.so.bak", ".plugin.so", ".hidden.plugin.so"}) {
    std::ofstream(plugins / name) << "not a library";
  }
  EXPECT_EQ(Run({"--plugin-dir", plugins, "storage", "sample", "hello"}), "0|Hello\n|");
}

TEST_F(EndToEndTest, PluginFailuresExitWithStatusThreeAndSayWhy) {
  fs::create_directories(Dir() / "junk");
  std::ofstream(Dir() / "junk" / "broken.plugin.so") << "not a library";
  const std::string prefix = "3||hyracli: ";
  EXPECT_EQ(Run({"--plugin-dir", FAILING_PLUGIN_DIR, "storage"}),
            prefix + "Cannot register plug-in " FAILING_PLUGIN_DIR
                     "/failing.plugin.so: Unable to initialize tarnLib "
                     "(internal/StorageContainerLoad:42)\n"
                     "hyracli: hint: if the simulated Tarnd is stopped, start it with "
                     "'hyrasim daemon start'\n");
  // What the failing entry registered was dropped while its code was loaded.
  EXPECT_EQ(Read(Dir() / "trace"), "Leftover destroyed\n");
  EXPECT_EQ(Run({"--plugin-dir", NOENTRY_PLUGIN_DIR}),
            prefix + "Cannot load plug-in " NOENTRY_PLUGIN_DIR
                     "/noentry.plugin.so: it has no entry AutoCli_RegisterNamespaces\n");
  const std::string junk =
      prefix + "Cannot load plug-in " + (Dir() / "junk/broken.plugin.so").string();
  EXPECT_EQ(Run({"--plugin-dir", Dir() / "junk"}).substr(0, junk.size()), junk);
  // Global options are checked before any plug-in is loaded.
  EXPECT_EQ(Run({"--formatter", "yaml", "--plugin-dir", FAILING_PLUGIN_DIR}).substr(0, 4), "2||h");
}

// A plug-in runs with the caller's rights: nobody else may be able to change
// it or the directory it is loaded from.
TEST_F(EndToEndTest, PluginsOthersCouldChangeAreRefused) {
  const fs::path plugins = Dir() / "plugins";
  fs::create_directories(plugins);
  fs::copy_file(FIRST_PLUGIN, plugins / "a.plugin.so");
  fs::permissions(plugins, fs::perms(0755));
  fs::permissions(plugins / "a.plugin.so", fs::perms(0755));
  const std::vector<std::string> hello = {"--plugin-dir", plugins, "storage", "sample", "hello"};
  ASSERT_EQ(Run(hello), "0|Hello\n|");

  const std::string file = (plugins / "a.plugin.so").string();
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
  for (const auto& c : cases) {
    fs::permissions(c.changed, c.mode);
    EXPECT_EQ(Run(hello), "3||hyracli: " + c.refusal + "\n") << c.changed;
    fs::permissions(c.changed, fs::perms(0755));
  }
  if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
  EXPECT_EQ(Run(hello),
            "3||hyracli: Refusing plug-in " + file + ": it is owned by another user (uid 65534)\n");
}

TEST_F(EndToEndTest, VersionsAndAnEmptyPluginDirectoryAreReported) {
  // Plug-ins built without a version note are still listed.
  EXPECT_EQ(Run({"--version", "--plugin-dir", GOOD_PLUGIN_DIR}),
            std::string("0|hyracli ") + HYRA_VERSION +
                "\n10-first.plugin.so (no version)\n20-second.plugin.so (no version)\n|");
  fs::create_directories(Dir() / "empty");
  EXPECT_EQ(Run({"--plugin-dir", Dir() / "empty", "storage", "internal"}),
            "2||hyracli: Unknown namespace or command 'internal' in 'hyracli storage'\n"
            "Run 'hyracli storage --help' for help.\n"
            "hyracli: no plug-in was loaded from " +
                (Dir() / "empty").string() + " (plug-ins are its *.plugin.so files)\n");
}

}  // namespace
