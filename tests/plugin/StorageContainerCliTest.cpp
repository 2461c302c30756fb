// The storagecontainer commands end to end.
#include <nlohmann/json.hpp>
#include <string>

#include "testsupport/CliSupport.h"

namespace PluginCliTest {
namespace {

using nlohmann::json;

// Silver's id in upper case; remove is given this form and still unmounts silver.
constexpr char kSilverUpper[] = "9B8A7C6D-5E4F-4A3B-8C2D-1E0F9A8B7C6D";

// The names of the mounted containers, in mount order.
std::string MountedNames(const json& world) {
  std::string names;
  // Each name is followed by a space, so two mounts read "gold bronze ".
  for (const json& m : world["host"]["mounted"]) names += m["name"].get<std::string>() + " ";
  return names;
}

TEST_F(CliTest, ContainersAreAddedLoadedCheckedAndRemoved) {
  EXPECT_EQ(Tarn({"storagecontainer", "add", "-n", "bronze", "-c",
                  "2c3d4e5f-6a7b-4c8d-9e0f-a1b2c3d4e5f6", "-a", "array-c"}),
            (Outcome{0, "true\n", ""}));
  // What load and checktarns print is pinned with every formatter elsewhere.
  const Outcome load = Tarn({"storagecontainer", "load"});
  EXPECT_EQ(load.status, 0) << load;
  // "silver\n" is 7 characters: the first row load prints is silver.
  EXPECT_EQ(load.out.substr(0, 7), "silver\n");
  const Outcome check = Tarn({"storagecontainer", "checktarns", "-p", "/hyra/volumes/silver", "-v",
                              "4a5b6c7d-8e9f-4a0b-b1c2-d3e4f5a6b7c8", "--tarn", "nope"});
  EXPECT_EQ(check.status, 0) << check;
  // The volume named with -v is reported as unconfirmed.
  EXPECT_NE(check.out.find("4a5b6c7d-8e9f-4a0b-b1c2-d3e4f5a6b7c8  unconfirmed\n"), std::string::npos)
      << check.out;
  const json loaded = World();
  // Gold comes from the demo world, bronze from add, and load appends silver last.
  EXPECT_EQ(MountedNames(loaded), "gold bronze silver ");
  // Load mounts silver with its arrays from the world, array-a then array-b.
  EXPECT_EQ(loaded["host"]["mounted"][2]["arrays"], json({"array-a", "array-b"}));

  EXPECT_EQ(Tarn({"storagecontainer", "remove", "-c", kSilverUpper}), (Outcome{0, "true\n", ""}));
  // Only silver is gone; the other mounts keep their order.
  EXPECT_EQ(MountedNames(World()), "gold bronze ");
}

}  // namespace
}  // namespace PluginCliTest
