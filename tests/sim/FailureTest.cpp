// Armed failures: replaced and cleared armings, hyrasim's refusals, and the
// injected texts (counts shared between processes: the journal's case).
#include <string>

#include "HostCtl/Lib.h"
#include "OskCtl/Storage.h"
#include "SimTest.h"
#include "TarnLib/TarnLib.h"

namespace {

using HostCtl::Lib::HostCtlException;
using HostCtl::Storage::TarnFileSystem;
using OskCtl::Storage::StorageInfoImpl;
using SimTest::Opened;
using Failures = SimTest::FreshWorld;

TEST_F(Failures, ArmingAgainReplacesAndClearDisarms) {
  // The second arming replaces the first along with all of its settings, so the next call fails
  // with "second".
  HyraSim::ArmFailure("TarnVpExists", {"first", 5, 5, false});
  HyraSim::ArmFailure("TarnVpExists", {"second"});
  StorageInfoImpl host;
  EXPECT_EQ(SimTest::MessageOf([&] { host.TarnVpExists("vp1"); }), "second");
  // A call that only counts sees an arming made while the session holds the
  // host lock, and its clearing.
  TarnFileSystem* gold = host.GetTarnFileSystemByPath("/hyra/volumes/gold");
  EXPECT_EQ(gold->GetContainerName(), "gold");
  HyraSim::ArmFailure("GetContainerName", {"name refused"});
  EXPECT_THROW(gold->GetContainerName(), HostCtlException);

  HyraSim::ArmFailure("TarnVpExists", {"again"});
  HyraSim::ArmFailure("GetTarnFileSystems", {"x"});
  // One clear disarms every operation at once, and the calls below succeed again.
  HyraSim::ClearFailures();
  EXPECT_TRUE(host.TarnVpExists("vp1"));
  EXPECT_EQ(gold->GetContainerName(), "gold");
  // The caller owns each returned file system and deletes it.
  const auto systems = host.GetTarnFileSystems();
  EXPECT_EQ(systems.size(), 1u);
  for (TarnFileSystem* fs : systems) delete fs;
}

TEST_F(Failures, HyrasimRefusalsSayWhyAndChangeNothing) {
  // Each invocation is malformed or names something that cannot be armed. Every one must fail with
  // a "hyrasim: " message.
  const std::vector<std::string> refused[] = {{"bogus"},
                                              {"init"},
                                              {"init", "--scenario"},
                                              {"show", "--yaml"},
                                              {"daemon", "restart"},
                                              {"daemon"},
                                              {"fail"},
                                              {"fail", "NoSuchOperation"},
                                              {"fail", "TarnLib_Exit"},
                                              {"fail", "TarnLib_FreeTarnInfo"},
                                              {"fail", "TarnVpExists", "--times", "0"},
                                              {"fail", "TarnVpExists", "--after", "-1"},
                                              {"fail", "TarnVpExists", "--after"},
                                              {"fail", "TarnVpExists", "--times", "2x"},
                                              {"fail", "TarnVpExists", "--loud"}};
  // The scenario snapshot is compared after all refusals, to show that no refused command changed
  // the world.
  const std::string before = HyraSim::ExportScenario();
  for (const auto& arguments : refused) {
    const TestSupport::Outcome result = Hyrasim(arguments);
    EXPECT_NE(result.status, 0) << arguments.front() << " " << arguments.size();
    EXPECT_EQ(result.err.rfind("hyrasim: ", 0), 0u) << arguments.front() << ": " << result.err;
  }
  EXPECT_TRUE(HyraSim::ArmedFailures().empty()) << "nothing half written";
  EXPECT_EQ(HyraSim::ExportScenario(), before);
  // A mistyped word gets the closest names.
  const std::pair<std::vector<std::string>, std::string> mistyped[] = {
      {{"fial"}, "hyrasim: unknown command fial\nDid you mean 'fail'?\n"},
      {{"fail", "--lst"}, "hyrasim: unknown option --lst\nDid you mean '--list'?\n"},
      {{"fail", "TarnVpExists", "--mesage", "x"},
       "unknown option --mesage\nDid you mean '--message'?"},
      {{"fail", "TarnVpExist"}, "fail --list names them\nDid you mean 'TarnVpExists'?\n"},
      {{"journal", "--jsn"}, "hyrasim: unknown option --jsn\nDid you mean '--json'?\n"},
      {{"journal", "--json", "--clear"}, "hyrasim: journal takes only --json or --clear\n"},
  };
  // Only a substring is matched, so the expectations without the "hyrasim: " prefix still hold.
  for (const auto& [arguments, said] : mistyped) {
    EXPECT_NE(Hyrasim(arguments).err.find(said), std::string::npos) << said;
  }
  // A valid command after the refusals still succeeds and is written to the world.
  EXPECT_EQ(Hyrasim({"daemon", "stop"}).status, 0);
  EXPECT_EQ(World()["daemon"]["running"], false);
}

TEST_F(Failures, DaemonCallsFailWithTheInjectedTextCutBeforeAWholeCharacter) {
  Opened opened;
  StorageContainerResult* result = nullptr;
  // A text longer than the record is cut before a whole character: 254 bytes
  // and a two-byte character would otherwise end on half of it.
  const std::string longText = std::string(254, 'x') + "\xC3\xA9" + "tail";
  HyraSim::ArmFailure("TarnLib_GetStorageContainer", {longText});
  const TarnLib_ErrorEx cut = TarnLib_GetStorageContainer(1, nullptr, &result);
  // The two-byte character is dropped entirely, along with the tail after it.
  EXPECT_EQ(std::string(TarnLib_ErrorExStr(&cut)), std::string(254, 'x'));

  HyraSim::ArmFailure("TarnLib_Init", {"x"});
  // The armed TarnLib_Init fails and adds no opening; the one held by `opened` remains.
  EXPECT_FALSE(TarnLib_Init(0, 0));
  EXPECT_EQ(TarnLibSim_Openings(), 1);
  HyraSim::ArmFailure("TarnLib_NormalizeContainerIdString", {"x", 0, 1, true});
  char normal[TARNLIB_CONTAINER_ID_TEXT_SIZE];
  // This arming affects only this call: the next call with the same id succeeds.
  EXPECT_FALSE(TarnLib_NormalizeContainerIdString(SimTest::kGoldId, normal));
  EXPECT_TRUE(TarnLib_NormalizeContainerIdString(SimTest::kGoldId, normal));
}

}  // namespace
