/*
 * Wraps TempWorldTest's Run so each test calls hyracli and hyrasim by their arguments alone, after
 * SetUp has loaded the demo world into the test's own database.
 */
#include "testsupport/CliSupport.h"

namespace PluginCliTest {

void CliTest::SetUp() {
  TempWorldTest::SetUp();
  ASSERT_EQ(Sim({"init", "--demo"}).status, 0);
}

Outcome CliTest::Tool(const char* path, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {path};
  argv.insert(argv.end(), args.begin(), args.end());
  return Run(argv);
}
Outcome CliTest::Tarn(std::vector<std::string> args,
                      const std::vector<std::string>& globalOptions) {
  // Prepending in two steps gives hyracli globalOptions storage internal tarn args, so the options
  // come before the subcommand words.
  args.insert(args.begin(), {"storage", "internal", "tarn"});
  args.insert(args.begin(), globalOptions.begin(), globalOptions.end());
  return Tool(HYRACLI_PATH, args);
}

Outcome CliTest::Provider(std::vector<std::string> args) {
  args.insert(args.begin(), "kiroprovider");
  return Tarn(args);
}

Outcome CliTest::Sim(const std::vector<std::string>& args) { return Tool(HYRASIM_PATH, args); }

nlohmann::json CliTest::World() { return nlohmann::json::parse(Sim({"show", "--json"}).out); }

}  // namespace PluginCliTest
