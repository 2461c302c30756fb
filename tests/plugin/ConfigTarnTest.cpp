// The config-tarn commands and kirocontext set against the simulated host.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "ConfigTarnAdd.h"
#include "ConfigTarnMountdir.h"
#include "ConfigTarnRemove.h"
#include "ConfigTarnUmountdir.h"
#include "KiroContextSet.h"
#include "OskCtl/Storage.h"
#include "simworld/World.h"
#include "support/PolicyFile.h"
#include "testsupport/PluginTestSupport.h"

namespace PluginTest {
namespace {

using namespace HalvikCli::TarnNamespace;
using nlohmann::json;

const std::string kGold = "6f1c2f4e-8d3b-4c1a-9e2f-0a1b2c3d4e5f";
const std::string kSilver = "9b8a7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d";      // not mounted
const std::string kConfigUuid = "5d2f7a10-6b1c-4e3d-9a8b-7c6d5e4f3a2b";  // vm-config-1 in gold
// The sink calls of a run that succeeds.
const Calls kTrue{"result: true", "finish"};

class ConfigTarnTest : public SimWorldTest {};

TEST_F(ConfigTarnTest, AddSendsPolicySizeAndVmUuidOrRefuses) {
  const std::string missing = directory_ + "/missing";
  std::ofstream(directory_ + "/empty");
  auto refused = [](const std::string& why) { return Calls{"error: " + why, "result: false"}; };
  // stored is what ConfigTarnInGold returns afterwards, null when no config tarn named cfg exists.
  const struct {
    json options;
    const char* armed;  // armed to fail with "boom"
    Calls calls;
    json stored;
  } cases[] = {
      // clang-format off
      {{{"policy", "p"}, {"vmuuid", "vm"}, {"size", 1024}, {"priority", nullptr}}, nullptr, kTrue,
       {"p", "vm", 1024, false}},
      {json::object(), nullptr, kTrue, {"", "", 0, false}},
      {{{"policy-file", directory_ + "/empty"}}, nullptr, kTrue, {"", "", 0, false}},
      // Refused before the host is asked.
      {{{"policy-file", missing}}, "GetTarnFileSystems",
       refused("Unable to read policy file " + missing + ": No such file or directory"), nullptr},
      {{{"policy-file", directory_}}, nullptr,
       refused("Unable to read policy file " + directory_ + ": it is not a regular file"), nullptr},
      {{{"container-id", kSilver}}, nullptr,
       refused("Failed to find Tarn StorageContainer " + kSilver), nullptr},
      // clang-format on
  };
  for (const auto& c : cases) {
    // The demo world is restored before each case so that a tarn added by one case cannot satisfy
    // the next.
    HyraSim::InitDemo();
    // Only the missing-file case arms anything: had the host lookup been reached, its error would
    // carry boom instead of the file refusal.
    if (c.armed) Arm(c.armed, "boom");
    json options = {{"name", "cfg"}, {"container-id", kGold}};
    // update lets a case override the defaults, as the silver case does with container-id.
    options.update(c.options);
    EXPECT_EQ(RunCommand(*ConfigTarnAdd::New(), Args(options)), c.calls);
    EXPECT_EQ(ConfigTarnInGold("cfg"), c.stored);
  }
}

TEST_F(ConfigTarnTest, PolicyFileIsARegularFileWithAFirstLineOfAtMostOneMebibyte) {
  constexpr size_t kMiB = 1024 * 1024;
  const std::string fifo = Path("fifo"), link = Path("link-to-fifo");
  const std::string atLimit = Path("at-limit"), overLimit = Path("over-limit");
  // A fifo would leave a reader waiting for a writer; the link checks that pointing at one does
  // not get past the refusal.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(symlink(fifo.c_str(), link.c_str()), 0);
  // Exactly one mebibyte before the first newline is accepted, and what follows the newline is
  // ignored.
  std::ofstream(atLimit) << std::string(kMiB, 'a') << "\nrest\n";
  // One byte over and no newline at all: the limit applies even when the line never ends.
  std::ofstream(overLimit) << std::string(kMiB + 1, 'a');
  // Neither blocks nor reads without end: each is refused before anything is read.
  const std::pair<std::string, std::string> refused[] = {
      {fifo, "it is not a regular file"},
      {link, "it is not a regular file"},
      {"/dev/zero", "it is not a regular file"},
      {overLimit, "its first line is longer than 1048576 bytes"},
  };
  for (const auto& [path, why] : refused) {
    // policy starts as kept so each refusal can be shown to leave it untouched.
    std::string policy = "kept", refusal;
    EXPECT_FALSE(ReadPolicyLine(path, policy, refusal)) << path;
    EXPECT_EQ(policy, "kept") << path;
    EXPECT_EQ(refusal, why) << path;
  }
  std::string policy, refusal;
  EXPECT_TRUE(ReadPolicyLine(atLimit, policy, refusal));
  EXPECT_EQ(policy, std::string(kMiB, 'a'));
}

// The three commands share the container lookup but each names the missing parameters in its own
// words. kSilver is not mounted, so giving a name still fails at the container.
TEST_F(ConfigTarnTest, MountUmountAndRemoveReportTheirOwnTexts) {
  const struct {
    boost::shared_ptr<Fendle::AutoCli::Command> command;
    std::string missingName;
  } twins[] = {
      {ConfigTarnMountdir::New(), "Either name or uuid is required"},
      {ConfigTarnUmountdir::New(), "Either StorageContainer Name or UUID is required"},
      {ConfigTarnRemove::New(), "Either name or uuid is required"},
  };
  // The snapshot is taken once, so all six failed runs together are shown to change nothing.
  const json before = World();
  for (const auto& t : twins) {
    EXPECT_EQ(RunCommand(*t.command, Args({{"container-id", kSilver}})),
              (Calls{"error: " + t.missingName, "result: false"}));
    EXPECT_EQ(RunCommand(*t.command, Args({{"container-id", kSilver}, {"name", "vm-config-1"}})),
              (Calls{"error: Failed to find Tarn StorageContainer " + kSilver, "result: false"}));
  }
  EXPECT_EQ(World(), before);
}

TEST_F(ConfigTarnTest, TheFirstMatchingContainerIsNamedByUuidBeforeName) {
  json world = World();
  // Silver is appended as a second mounted container, so the walk has more than one candidate.
  world["host"]["mounted"].push_back(
      {{"name", "silver"}, {"id", kSilver}, {"arrays", json::array()}});
  LoadScenario(world);
  Arm("MatchesContainerId", "asked twice", 1);  // the walk ends at the first match
  // The uuid names vm-config-1 while the name matches nothing, so success shows the uuid is used
  // first.
  EXPECT_EQ(RunCommand(*ConfigTarnMountdir::New(),
                       Args({{"container-id", kGold}, {"uuid", kConfigUuid}, {"name", "none"}})),
            kTrue);
  EXPECT_EQ(ConfigTarnInGold("vm-config-1")[3], true);
}

TEST_F(ConfigTarnTest, KiroContextEndsEveryPathWithFinish) {
  // Unlike ConfigTarnAdd, refusals here also end with finish.
  auto refused = [](const std::string& why) {
    return Calls{"error: Failed to update host Kiro context Uuid: " + why, "result: false",
                 "finish"};
  };
  // Giving both --clear and --uuid, or neither, is refused with the same text.
  const Calls neitherOrBoth = refused("Exactly one of --clear or --uuid must be specified!");
  // A uuid is stored exactly as given, with its spaces and case kept, and clear stores null.
  const struct {
    json args;
    Calls calls;
    json context;
  } cases[] = {
      {{{"uuid", " ZM-1 "}}, kTrue, " ZM-1 "},
      {{{"clear", nullptr}}, kTrue, nullptr},
      {{{"clear", nullptr}, {"uuid", "zm"}}, neitherOrBoth, "old"},
      {json::object(), neitherOrBoth, "old"},
      {{{"uuid", ""}}, refused("--uuid requires a parameter"), "old"},
  };
  for (const auto& c : cases) {
    // Each case starts from old so that an unchanged context is visible after a refusal.
    OskCtl::Storage::TarnFileSystemImpl::SetKiroContext("old");
    EXPECT_EQ(RunCommand(*KiroContextSet::New(), Args(c.args)), c.calls);
    EXPECT_EQ(World()["host"]["kiroContext"], c.context);
  }
}

}  // namespace
}  // namespace PluginTest
