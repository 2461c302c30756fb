// The output of every formatter for a table of results, byte for byte as
// recorded in FormatterOutputs.txt: a change to how values are held or
// rendered must not change a single byte. Each command runs against a fresh
// copy of its world (the demo world, or the small generated one in
// GeneratedWorld.json), so a command that changes the world answers the same
// for every formatter. HYRA_UPDATE_FORMATTER_OUTPUTS=1 rewrites the file.
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "testsupport/CliSupport.h"

namespace PluginCliTest {
namespace {

struct Case {
  const char* world;  // "demo" or "generated"
  std::vector<std::string> words;
};

const char kFixture[] = PLUGIN_TEST_DATA_DIR "/FormatterOutputs.txt";

TEST_F(CliTest, EveryFormatterWritesTheRecordedOutput) {
  const std::vector<Case> cases = {
      {"demo", {"storagecontainer", "load"}},
      {"demo", {"storagecontainer", "checktarns", "-p", "/hyra/volumes/gold"}},
      {"demo",
       {"storagecontainer", "checktarns", "-p", "/hyra/volumes/gold", "-v",
        "0c9e2d1a-3b4f-4a5e-8f70-112233445566", "--tarn", "nope"}},
      {"demo",
       {"virtualvolume", "get", "-c", "6f1c2f4e-8d3b-4c1a-9e2f-0a1b2c3d4e5f", "-u",
        "0c9e2d1a-3b4f-4a5e-8f70-112233445566"}},
      {"demo",
       {"virtualvolume", "metadata", "list", "-c", "6f1c2f4e-8d3b-4c1a-9e2f-0a1b2c3d4e5f", "-u",
        "0c9e2d1a-3b4f-4a5e-8f70-112233445566"}},
      {"demo", {"kiroprovider", "injectfault", "-v", "vp1", "-s", "offline"}},
      {"demo", {"storagecontainer", "checktarns", "-p", "/hyra/volumes/none"}},
      {"generated", {"storagecontainer", "load"}},
      {"generated", {"storagecontainer", "checktarns", "-p", "/hyra/volumes/c-0"}},
      {"generated",
       {"virtualvolume", "metadata", "list", "-c", "c0000000-0000-4000-8000-000000000000", "-u",
        "00000000-1111-4222-8333-444444444444"}},
  };
  std::string transcript;
  for (const Case& c : cases) {
    for (const char* formatter : {"simple", "table", "json", "xml", "csv", "keyvalue"}) {
      ASSERT_EQ(std::string(c.world) == "demo"
                    ? Sim({"init", "--demo"}).status
                    : Sim({"init", "--scenario", PLUGIN_TEST_DATA_DIR "/GeneratedWorld.json"}).status,
                0);
      const Outcome o = Tarn(c.words, {"--formatter", formatter});
      transcript += "== " + std::string(c.world) + " -o " + formatter;
      for (const std::string& word : c.words) transcript += " " + word;
      transcript += "\n-- status " + std::to_string(o.status) + "\n" + o.out + "-- stderr\n" + o.err;
    }
  }
  if (std::getenv("HYRA_UPDATE_FORMATTER_OUTPUTS") != nullptr) {
    std::ofstream(kFixture, std::ios::binary) << transcript;
  }
  EXPECT_EQ(transcript, TestSupport::ReadText(kFixture));
}

}  // namespace
}  // namespace PluginCliTest
