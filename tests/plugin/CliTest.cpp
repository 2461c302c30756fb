// The kiroprovider commands end to end.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "testsupport/CliSupport.h"

namespace PluginCliTest {
namespace {

using nlohmann::json;

// Runs five provider subcommands through the CLI. Each must exit 0 with exactly its own stdout
// text and nothing on stderr. The test then compares what the simulated host and daemon hold.
TEST_F(CliTest, ProviderLifecycleLeavesExactlyWhatEachCommandStored) {
  struct Step {
    std::vector<std::string> args;
    std::string out;
  };
  // Repeated options pair by position: set gives -a array-c, -a array-a with -p 9, --priority -3,
  // -i false, -i TRUE, so array-c stores priority 9 inactive and array-a stores -3 active.
  const Step steps[] = {
      {{"add", "-v", "vp9", "-U", "https://vp9.test", "-a", "array-c", "-p", "5", "-i", "true"},
       "Succesfully Added VP with name : vp9\n"},
      {{"set", "--vp-name", "vp9", "-a", "array-c", "-a", "array-a", "-p", "9", "--priority", "-3",
        "-i", "false", "-i", "TRUE"},
       "Successfully Updated VP with name : vp9\n"},
      {{"activate", "-n", "vp9", "-a", "array-a", "-u", "https://old"}, "true\n"},
      {{"deactivate", "-n", "vp9", "-a", "array-c"}, "true\n"},
      {{"injectfault", "-v", "vp9", "-s", "offline", "-a", "array-a", "-i", "false", "-a", "Q",
        "-i", "true"},
       "Successfully Injected fault for VP with name : vp9\n"},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(Provider(step.args), (Outcome{0, step.out, ""}));
  }
  const json world = World();
  // Index 2: the new provider follows the two already in the world, which is also why two remain
  // after remove.
  EXPECT_EQ(world["host"]["providers"][2], json::parse(R"({"name": "vp9", "url": "https://vp9.test",
      "arrays": [{"arrayId": "array-c", "isActive": false, "priority": 9},
                 {"arrayId": "array-a", "isActive": true, "priority": -3}]})"));
  // The activations appear in the order the commands ran: array-a from activate, then array-c from
  // deactivate.
  EXPECT_EQ(world["daemon"]["activations"], json::parse(R"([
      {"arrayId": "array-a", "provider": "vp9", "active": true, "activeProviderUrl": "https://old"},
      {"arrayId": "array-c", "provider": "vp9", "active": false, "activeProviderUrl": ""}])"));
  // The url comes from the stored provider, not from the injectfault arguments.
  EXPECT_EQ(world["daemon"]["providerFaults"], json::parse(R"([{"provider": "vp9",
      "url": "https://vp9.test", "status": "offline", "arrays": [
      {"arrayId": "array-a", "isActive": false}, {"arrayId": "Q", "isActive": true}]}])"));

  EXPECT_EQ(Provider({"remove", "-v", "vp9"}), (Outcome{0, "true\n", ""}));
  EXPECT_EQ(World()["host"]["providers"].size(), 2u);
}

}  // namespace
}  // namespace PluginCliTest
