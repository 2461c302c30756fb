// The storage-control library against the demo world: providers, mounts,
// config-tarns and endpoint events.
#include <memory>
#include <string>
#include <vector>

#include "HostCtl/Lib.h"
#include "OskCtl/Storage.h"
#include "SimTest.h"
#include "TarnLib/TarnLib.h"

namespace {

using HostCtl::Lib::HostCtlException;
using HostCtl::Storage::TarnFileSystem;
using OskCtl::Storage::StorageInfoImpl;
using OskCtl::Storage::TarnFileSystemImpl;
using SimTest::MessageOf;
using StorageControl = SimTest::FreshWorld;

// The file systems GetTarnFileSystems answers, owned.
std::vector<std::unique_ptr<TarnFileSystem> > Mounted(StorageInfoImpl& host) {
  // GetTarnFileSystems answers raw pointers. Each one is handed to a unique_ptr so that dropping
  // the vector deletes them all.
  std::vector<std::unique_ptr<TarnFileSystem> > owned;
  for (TarnFileSystem* fs : host.GetTarnFileSystems()) owned.emplace_back(fs);
  return owned;
}

TEST_F(StorageControl, ProviderUpdateReplacesWholeRecordsByName) {
  StorageInfoImpl host;
  // vp1 exists in the demo world and is replaced whole: its new record has no arrays, and the old
  // array list is not merged in. vp3 is new and is added.
  host.UpdateTarnVendorProvider({{"vp1", "https://new.example.test/kiro", "", {}},
                                 {"vp3", "", "", {{"array-x", false, -7}}}});

  std::vector<HostCtl::Storage::VendorProviderInfo> found;
  // GetTarnVendorProviders adds to found rather than clearing it. After the second call the list
  // holds vp1, then vp3.
  host.GetTarnVendorProviders("vp1", found);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].url, "https://new.example.test/kiro");
  EXPECT_TRUE(found[0].arrays.empty()) << "the old arrays are gone";
  host.GetTarnVendorProviders("vp3", found);
  ASSERT_EQ(found.size(), 2u) << "appended to what the list held";
  // A negative priority is kept as given.
  EXPECT_EQ(found[1].arrays[0].priority, -7);
  EXPECT_TRUE(host.TarnVpExists("vp3"));

  // UnRegisterVendorProvider is static and reaches the world without a StorageInfoImpl. A second
  // call for the same name is refused with the host's message.
  TarnFileSystemImpl::UnRegisterVendorProvider("vp3");
  EXPECT_FALSE(host.TarnVpExists("vp3"));
  EXPECT_EQ(MessageOf([] { TarnFileSystemImpl::UnRegisterVendorProvider("vp3"); }),
            "No Kiro provider named vp3 is registered");
  // With vp3 gone, the demo world's two providers remain, and vp1 is still in its first place
  // after the update.
  const auto providers = World()["host"]["providers"];
  ASSERT_EQ(providers.size(), 2u);
  EXPECT_EQ(providers[0]["name"], "vp1") << "an update keeps the provider's place";
}

TEST_F(StorageControl, MountKeepsIdAsGivenAnswersForItsTarnsAndIsFoundByPath) {
  StorageInfoImpl host;
  // The id is given in upper case without dashes. GetContainerId answers it as given, while
  // GetContainerIdText answers the lower-case dashed form, kSilverId.
  std::string id = "9B8A7C6D5E4F4A3B8C2D1E0F9A8B7C6D";
  std::unique_ptr<TarnFileSystem> silver(host.AddTarnFileSystem("silver", id, {"array-a"}, true));
  ASSERT_NE(silver, nullptr);
  EXPECT_EQ(silver->GetContainerId(), "9B8A7C6D5E4F4A3B8C2D1E0F9A8B7C6D");
  EXPECT_EQ(silver->GetContainerIdText(), SimTest::kSilverId);
  // MatchesContainerId compares across forms, so the dashed lower-case kSilverId matches the
  // undashed upper-case id of this mount.
  EXPECT_TRUE(silver->MatchesContainerId(SimTest::kSilverId));
  EXPECT_FALSE(silver->MatchesContainerId(SimTest::kGoldId));
  // Accessibility is the stored state of tarns of this container only.
  EXPECT_EQ(silver->CheckTarnAccessibility({SimTest::kSilverUnknownUnshared,
                                            "4a5b6c7d-8e9f-4a0b-b1c2-d3e4f5a6b7c8",
                                            SimTest::kGoldTarn, SimTest::kSilverUnknownUnshared}),
            (std::vector<HostCtl::Storage::TarnAccessibilityType>{
                HostCtl::Storage::TARN_INACCESSIBLE, HostCtl::Storage::TARN_UNCONFIRMED,
                HostCtl::Storage::TARN_NON_EXISTENT, HostCtl::Storage::TARN_INACCESSIBLE}));
  // An empty list of uuids is answered with an empty list.
  EXPECT_TRUE(silver->CheckTarnAccessibility({}).empty());

  // Mounts are listed in the order they were made: the demo world's gold first, then silver from
  // above.
  auto mounted = Mounted(host);
  ASSERT_EQ(mounted.size(), 2u);
  EXPECT_EQ(mounted[0]->GetContainerName(), "gold");
  EXPECT_EQ(mounted[1]->GetContainerName(), "silver");

  // A path matches with or without one trailing slash.
  for (const char* path : {"/hyra/volumes/silver", "/hyra/volumes/silver/"}) {
    TarnFileSystem* found = host.GetTarnFileSystemByPath(path);
    ASSERT_NE(found, nullptr) << path;
    EXPECT_EQ(found->GetContainerName(), "silver");
  }
  // Refused: a name that is not mounted, the volumes root alone, a bare name without the prefix,
  // and two trailing slashes.
  for (const char* path :
       {"/hyra/volumes/bronze", "/hyra/volumes/", "silver", "/hyra/volumes/silver//"}) {
    EXPECT_EQ(host.GetTarnFileSystemByPath(path), nullptr) << path;
  }

  // Removal by the dashed form works although the mount was made with the undashed one. A second
  // removal is refused.
  host.RemoveTarnFileSystem(SimTest::kSilverId);
  EXPECT_EQ(MessageOf([&] { host.RemoveTarnFileSystem(SimTest::kSilverId); }),
            std::string("No container file system with id ") + SimTest::kSilverId + " is mounted");
  // Names that would leave /hyra/volumes are refused.
  for (const char* name : {"", ".", "..", "a/b", "../etc"}) {
    // The id is silver's, which is no longer mounted, so each refusal comes from the name alone.
    EXPECT_THROW(host.AddTarnFileSystem(name, id, {}, true), HostCtlException) << name;
  }
  // Only gold remains, so none of the refused names left a mount behind.
  EXPECT_EQ(Mounted(host).size(), 1u);
}

// A mount that is already what was asked for is answered as the existing
// mount; only a true conflict, or an id that names no container, is refused.
TEST_F(StorageControl, MountingAgainAnswersTheExistingMountAndRefusesConflicts) {
  StorageInfoImpl host;
  std::string sameGold = "6F1C2F4E8D3B4C1A9E2F0A1B2C3D4E5F";
  // The same container and name as the demo world's gold mount, with the id in another form, so
  // the call is answered as the existing mount.
  std::unique_ptr<TarnFileSystem> again(host.AddTarnFileSystem("gold", sameGold, {}, true));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetContainerName(), "gold");
  // The answer carries the id the existing mount was made with, kGoldId, not the form passed here.
  EXPECT_EQ(again->GetContainerId(), SimTest::kGoldId) << "the existing mount, as it was mounted";

  std::string silver = SimTest::kSilverId;
  std::string upperGold = "6F1C2F4E-8D3B-4C1A-9E2F-0A1B2C3D4E5F";
  std::string bad = "Bad CID";
  // Three refusals: the name gold with another container, the gold container under another name,
  // and a text that is not a container id at all.
  const struct {
    const char* name;
    std::string* id;
    std::string refusal;
  } refused[] = {
      {"gold", &silver,
       "A container file system named gold is already mounted at /hyra/volumes/gold"},
      {"gold-2", &upperGold,
       "The container 6F1C2F4E-8D3B-4C1A-9E2F-0A1B2C3D4E5F is already mounted as gold at "
       "/hyra/volumes/gold"},
      {"odd", &bad, "Cannot mount the container odd: \"Bad CID\" is not a container id"},
  };
  for (const auto& c : refused) {
    EXPECT_EQ(MessageOf([&] { host.AddTarnFileSystem(c.name, *c.id, {}, true); }), c.refusal);
  }
  // None of the refused calls added a mount to the world.
  EXPECT_EQ(World()["host"]["mounted"].size(), 1u);

  // Removing by any form of the id takes the one mount.
  host.RemoveTarnFileSystem("6F1C2F4E8D3B4C1A9E2F0A1B2C3D4E5F");
  // The one removal took the gold mount made with the dashed lower-case id.
  EXPECT_TRUE(World()["host"]["mounted"].empty());
}

// The config-tarn operations find the daemon's container through the id of
// the mount, here in another form than the daemon's, and take uuids in any
// form.
TEST_F(StorageControl, ConfigTarnLifecycle) {
  StorageInfoImpl host;
  // gold is mounted again under the upper-case dashed id, so the config-tarn calls must map this
  // form to the daemon's kGoldId.
  host.RemoveTarnFileSystem(SimTest::kGoldId);
  std::string upper = "6F1C2F4E-8D3B-4C1A-9E2F-0A1B2C3D4E5F";
  std::unique_ptr<TarnFileSystem> gold(host.AddTarnFileSystem("gold", upper, {}, true));
  ASSERT_NE(gold, nullptr);
  std::string path;
  // CreateConfigTarn writes the new config-tarn's path into path: the mount's path followed by the
  // config-tarn's name.
  gold->CreateConfigTarn("vm-two", "policy-x", 2048, "vm-uuid-2", path, "", false);
  EXPECT_EQ(path, "/hyra/volumes/gold/vm-two");

  // The daemon lists them in the order made; a failed query still answers a
  // result.
  QueryResult* result = nullptr;
  std::string uuid;
  {
    // Opened calls TarnLib_Init for this block, and its destructor calls TarnLib_Exit at the
    // block's end, after both results are freed.
    SimTest::Opened opened;
    // The demo world's config-tarn is listed first and the one made above second. The second one's
    // tarnId is kept for the uuid-based calls below.
    ASSERT_EQ(TarnLib_QueryAllConfigTarns(SimTest::kGoldId, 2147483647, 0, &result, 0), 0);
    ASSERT_EQ(result->entryCount, 2);
    EXPECT_STREQ(result->entries[0]->tarnId, SimTest::kGoldConfigTarn);
    EXPECT_STREQ(result->entries[0]->name, "vm-config-1");
    EXPECT_EQ(result->entries[0]->mounted, 0);
    EXPECT_STREQ(result->entries[1]->name, "vm-two");
    uuid = result->entries[1]->tarnId;
    TarnLib_FreeQueryResult(result);
    result = nullptr;
    // A container the daemon does not know answers status 4, but still gives an empty result,
    // which must be freed as well.
    EXPECT_EQ(TarnLib_QueryAllConfigTarns(SimTest::kLegacyId, 2147483647, 0, &result, 0), 4);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->entryCount, 0);
    TarnLib_FreeQueryResult(result);
  }
  // The new config-tarn is accessible, the demo tarn is found by its upper-case uuid, and an
  // unknown uuid answers non-existent.
  EXPECT_EQ(gold->CheckTarnAccessibility(
                {uuid, "0C9E2D1A-3B4F-4A5E-8F70-112233445566", "no-such-tarn"}),
            (std::vector<HostCtl::Storage::TarnAccessibilityType>{
                HostCtl::Storage::TARN_ACCESSIBLE, HostCtl::Storage::TARN_ACCESSIBLE,
                HostCtl::Storage::TARN_NON_EXISTENT}));

  // A mount by name followed by a mount by uuid is refused as already mounted, so the name and the
  // uuid reach the same config-tarn.
  gold->MountConfigTarn("vm-two", "", "", false);
  EXPECT_EQ(MessageOf([&] { gold->MountConfigTarn("", uuid, "", false); }),
            "The config-tarn vm-two is already mounted");
  gold->UnmountConfigTarn("", uuid, "", false);
  EXPECT_EQ(MessageOf([&] { gold->UnmountConfigTarn("vm-two", "", "", false); }),
            "The config-tarn vm-two is not mounted");
  gold->RemoveConfigTarn("vm-two", "", "", false);
  EXPECT_EQ(MessageOf([&] { gold->RemoveConfigTarn("vm-two", "", "", false); }),
            "No config-tarn named vm-two in gold");
  // The demo config-tarn is mounted by its upper-case uuid, and the world records it as mounted on
  // gold's second tarn.
  gold->MountConfigTarn("", "5D2F7A10-6B1C-4E3D-9A8B-7C6D5E4F3A2B", "", false);
  EXPECT_EQ(World()["containers"][0]["tarns"][1]["configTarn"]["mounted"], true);
  gold->RemoveConfigTarn("", SimTest::kGoldConfigTarn, "", false);  // mounted: goes as well
  // Removing the mounted config-tarn leaves gold with only its first tarn.
  EXPECT_EQ(World()["containers"][0]["tarns"].size(), 1u);
  // The lower-case undashed id removes the mount made with the upper-case dashed form.
  host.RemoveTarnFileSystem("6f1c2f4e8d3b4c1a9e2f0a1b2c3d4e5f");
  EXPECT_TRUE(World()["host"]["mounted"].empty());
}

TEST_F(StorageControl, ConfigTarnRefusals) {
  StorageInfoImpl host;
  // The demo world's gold is found by its mount path.
  TarnFileSystem* gold = host.GetTarnFileSystemByPath("/hyra/volumes/gold");
  ASSERT_NE(gold, nullptr);
  // path keeps this text unless a create succeeds, and it is checked after the loop.
  std::string path = "untouched";
  struct Case {
    std::string name;
    std::string policy;
    int64_t size;
    std::string message;
  };
  // The start of the refusal for a policy text the host cannot store, naming the field
  // tarn.config_policy.
  const std::string unkeepable = "The host refuses the call: the text given for tarn.config_policy ";
  // Refusals: a name that already exists, 2097153 MB (one above gold's largest tarn size of
  // 2097152 MB), a negative size, a name with a slash, a policy with a NUL (built with an explicit
  // length of 9 to keep it), and a policy that is not valid UTF-8.
  const Case cases[] = {
      {"vm-config-1", "", 10, "A config-tarn named vm-config-1 already exists in gold"},
      {"big", "", 2097153, "The size 2097153 MB is above the largest tarn size 2097152 MB of gold"},
      {"neg", "", -1, "The size of a config-tarn cannot be negative"},
      {"a/b", "", 1, "\"a/b\" cannot be the directory name of a config-tarn"},
      {"nul", std::string("line\0rest", 9), 1,
       unkeepable + "holds a NUL byte, which the host cannot keep"},
      {"latin1", "caf\xe9", 1, unkeepable + "is not valid UTF-8, which the host cannot keep"},
  };
  // The world before the refused creates. None of them may change it.
  const std::string before = HyraSim::ExportScenario();
  for (const Case& c : cases) {
    EXPECT_EQ(
        MessageOf([&] { gold->CreateConfigTarn(c.name, c.policy, c.size, "", path, "", false); }),
        c.message);
  }
  EXPECT_EQ(path, "untouched");
  EXPECT_EQ(HyraSim::ExportScenario(), before);
  // A mount with neither a name nor a uuid is refused before any lookup.
  EXPECT_EQ(MessageOf([&] { gold->MountConfigTarn("", "", "", false); }),
            "Either a config-tarn name or UUID is needed");
  // kGoldTarn exists but is not a config-tarn, so it is refused by kind rather than as missing.
  EXPECT_EQ(MessageOf([&] { gold->MountConfigTarn("", SimTest::kGoldTarn, "", false); }),
            std::string("The tarn ") + SimTest::kGoldTarn + " is not a config-tarn");

  // A container the daemon does not know: mounted by hand under its own id.
  std::string legacyId = SimTest::kLegacyId;
  // kLegacyId can be mounted by hand, but the daemon does not know it, so creating a config-tarn
  // through that mount is refused.
  std::unique_ptr<TarnFileSystem> legacy(host.AddTarnFileSystem("legacy", legacyId, {}, true));
  EXPECT_EQ(MessageOf([&] { legacy->CreateConfigTarn("x", "", 1, "", path, "", false); }),
            std::string("Tarnd does not know the container ") + SimTest::kLegacyId +
                " mounted as legacy");
  // After removal the legacy object still exists, but its calls are refused because it is no
  // longer mounted.
  host.RemoveTarnFileSystem(SimTest::kLegacyId);
  EXPECT_EQ(MessageOf([&] { legacy->MountConfigTarn("x", "", "", false); }),
            "The container file system legacy is no longer mounted");
}

TEST_F(StorageControl, EndpointEventsMarkTheEndpointAndNameMountedContainersInMountOrder) {
  StorageInfoImpl host;
  std::string silverId = SimTest::kSilverId;
  std::string bronzeId = "2c3d4e5f-6a7b-4c8d-9e0f-a1b2c3d4e5f6";
  // The returned objects are deleted at once, and the mounts stay in the world.
  delete host.AddTarnFileSystem("bronze", bronzeId, {"array-c"}, true);
  // silver is mounted on array-b and array-a, in that order.
  delete host.AddTarnFileSystem("silver", silverId, {"array-b", "array-a"}, true);

  // The list starts with one entry, which shows that an event adds names rather than replacing the
  // list.
  std::vector<std::string> containers{"kept"};
  // The start event marks the endpoint inaccessible, as held by the first array's second endpoint.
  // It names the mounted containers in mount order, gold then silver, and bronze on array-c is
  // absent.
  host.NotifyTarnProtocolEndpointEvent("pe-a2", HostCtl::Storage::PE_APD_START, containers);
  EXPECT_EQ(containers, (std::vector<std::string>{"kept", "gold", "silver"}));
  EXPECT_EQ(World()["arrays"][0]["protocolEndpoints"][1]["accessible"], false);

  containers.clear();
  // The end event restores accessible. The names it adds are not checked here, and the list is
  // cleared again before the next event.
  host.NotifyTarnProtocolEndpointEvent("pe-a2", HostCtl::Storage::PE_APD_END, containers);
  EXPECT_EQ(World()["arrays"][0]["protocolEndpoints"][1]["accessible"], true);
  containers.clear();
  // An event on pe-c1 names only bronze.
  host.NotifyTarnProtocolEndpointEvent("pe-c1", HostCtl::Storage::PE_APD_START, containers);
  EXPECT_EQ(containers, (std::vector<std::string>{"bronze"}));
  // An unknown local UID is refused with the host's message.
  EXPECT_EQ(MessageOf([&] {
              host.NotifyTarnProtocolEndpointEvent("pe-zz", HostCtl::Storage::PE_APD_END,
                                                   containers);
            }),
            "No protocol endpoint has the local UID pe-zz");
}

}  // namespace
