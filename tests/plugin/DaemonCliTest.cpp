// The daemon control, fault injection and volume commands end to end.
#include <nlohmann/json.hpp>

#include "testsupport/CliSupport.h"

namespace PluginCliTest {
namespace {

using nlohmann::json;

TEST_F(CliTest, DaemonSettingsAndRulesReachTheDaemon) {
  EXPECT_EQ(Tarn({"daemon", "set", "-l", "Verbose", "-d", "--unbind-period", "1000"}),
            (Outcome{0, "true\n", ""}));
  EXPECT_EQ(Tarn({"faultInjection", "rule", "add", "-f", "NET", "-n", "3"}),
            (Outcome{0, "true\n", ""}));
  // The whole daemon state is compared: Verbose becomes 32, -d sets dumpRequests to 1, and the
  // rule gets operation * and time -1 where none was given.
  EXPECT_EQ(World()["daemon"], json::parse(R"({"running": true, "logLevel": 32,
      "dumpRequests": 1, "unbindPeriod": 1000, "spaceEfficiencyManipulation": true,
      "activations": [], "providerFaults": [], "faultInjection": {"enabled": false,
      "rules": [{"operation": "*", "fault": "NET", "frequency": 3, "time": -1}]}})"));
  // Columns are padded to their widest entry plus two: backup makes the key column 6 wide, so key
  // is followed by 5 spaces, and nightly makes the value column 7.
  EXPECT_EQ(
      Tarn({"virtualvolume", "metadata", "list", "-c", "2C3D4E5F6A7B4C8D9E0FA1B2C3D4E5F6", "-u",
            "7f8e9d0c-1b2a-4c3d-8e4f-5a6b7c8d9e0f"}),
      (Outcome{0, "key     value\n------  -------\nowner   qa\nbackup  nightly\ntier    3\n", ""}));
}

}  // namespace
}  // namespace PluginCliTest
