// hyracli itself around the plug-in's commands: the versions, a stopped daemon
// and a world that cannot be used.
#include <filesystem>
#include <fstream>
#include <string>

#include "testsupport/CliSupport.h"

namespace PluginCliTest {
namespace {

TEST_F(CliTest, StoppedDaemonStillAnswersHelpAndSaysHowToStartIt) {
  ASSERT_EQ(Sim({"daemon", "stop"}).status, 0);
  // The simulated host says that its daemon is stopped; the tool only sees
  // the failed registration.
  const std::string failure =
      "hyrasim: the simulated Tarnd is stopped; start it with 'hyrasim daemon start'\n"
      "hyracli: Cannot register plug-in " +
      std::string(PLUGIN_PATH) +
      ": Unable to initialize tarnLib (internal/VendorProviderRemove:35)\n";
  const Outcome help = Tool(HYRACLI_PATH, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.substr(0, 15), "Usage: hyracli ");
  // The root's help loads no plug-in; the versions, which come from the
  // build for the tool and the plug-in alike, load them but build no tree.
  EXPECT_EQ(help.err, "");
  const std::string version = HYRA_VERSION;
  EXPECT_EQ(Tool(HYRACLI_PATH, {"--version"}),
            (Outcome{0, "hyracli " + version + "\ntarn.plugin.so " + version + "\n", ""}));
  EXPECT_EQ(Provider({"remove", "-v", "vp1"}), (Outcome{3, "", failure}));
  ASSERT_EQ(Sim({"daemon", "start"}).status, 0);
  EXPECT_EQ(Provider({"remove", "-v", "vp1"}), (Outcome{0, "true\n", ""}));
}

// The plug-in can only say that the daemon library did not open; the host
// says once why the world cannot be used, naming it. (Which files are refused,
// and with which cause, is the simulated host's to test.)
TEST_F(CliTest, AWorldThatCannotBeUsedEndsEveryCommandAndTheHostSaysWhyOnce) {
  const std::string world = directory_ + "/world.db";
  for (const char* suffix : {"-wal", "-shm"}) std::filesystem::remove(world + suffix);
  std::ofstream(world, std::ios::binary | std::ios::trunc) << std::string(4096, '\x5a');
  const Outcome run = Provider({"remove", "-v", "vp1"});
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.out, "");
  const std::string said = "hyrasim: cannot use the world database " + world + ": ";
  ASSERT_EQ(run.err.rfind(said, 0), 0u) << run.err;
  EXPECT_NE(run.err.find("it is not an SQLite database"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find(said, 1), std::string::npos) << "said once: " << run.err;
  EXPECT_NE(run.err.find("hyracli: Cannot register plug-in " + std::string(PLUGIN_PATH) +
                         ": Unable to initialize tarnLib (internal/VendorProviderRemove:35)\n"),
            std::string::npos)
      << run.err;
}

// A value edited out of the world behind the host's back ends the command
// that reads it, naming the table and the column; nothing empty or made up
// is sent on to the daemon.
TEST_F(CliTest, ADamagedColumnEndsTheCommandThatReadsItNamingTableAndColumn) {
  ASSERT_EQ(TestSupport::DamageWorld(directory_ + "/world.db", "provider", "url", "NULL"), "");
  ASSERT_EQ(Sim({"journal", "--clear"}).status, 0);
  const Outcome run = Tarn({"kiroprovider", "injectfault", "-v", "vp1", "-s", "offline"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("the world's provider vp1 (table provider) has url NULL"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(Sim({"journal"}).out.find("TarnLib_VendorProviderInjectFault"), std::string::npos);
}

}  // namespace
}  // namespace PluginCliTest
