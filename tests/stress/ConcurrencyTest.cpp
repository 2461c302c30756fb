// Several processes acting on one world at once.
#include <string>
#include <vector>

#include "StressSupport.h"

namespace StressTest {
namespace {

TEST_F(StressTest, ConcurrentLoadsMountEachContainerOnceAndAllSucceed) {
  const int containers = Scaled(500);
  MakeWorld(containers);
  std::vector<pid_t> loads;
  for (int i = 0; i < 4; ++i) {
    loads.push_back(Start(Tarn({"storagecontainer", "load"}), "load" + std::to_string(i)));
  }
  // The loads take turns: each mounts and lists what is not mounted yet, a
  // container another load mounted a moment ago is no failure, and every
  // container is listed by exactly one of them.
  size_t listed = 0;
  for (int i = 0; i < 4; ++i) {
    const Outcome load = Finish(loads[i], "load" + std::to_string(i));
    EXPECT_EQ(load.status, 0) << "load " << i << ": " << load.err;
    EXPECT_EQ(load.err, "") << "load " << i;
    listed += ListedContainers(load);
  }
  EXPECT_EQ(listed, static_cast<size_t>(containers));
  ExpectEachMountedOnce(containers);
}

// The existence check and the store of an add are one step for the host: of
// two adds of one name at once, exactly one adds it.
TEST_F(StressTest, RacingAddsOfOneNameSucceedExactlyOnce) {
  MakeWorld(1);
  const int rounds = Scaled(50);
  for (int round = 0; round < rounds; ++round) {
    const std::string name = "race-" + std::to_string(round);
    std::vector<pid_t> adds;
    for (int i = 0; i < 2; ++i) {
      adds.push_back(Start(Tarn({"kiroprovider", "add", "-v", name, "-U",
                                 "https://writer" + std::to_string(i) + ".example.test/kiro"}),
                           "add" + std::to_string(i)));
    }
    int added = 0, refused = 0;
    for (int i = 0; i < 2; ++i) {
      const Outcome add = Finish(adds[i], "add" + std::to_string(i));
      if (add.status == 0 && add.out == "Succesfully Added VP with name : " + name + "\n") {
        ++added;
      } else if (add.status == 1 &&
                 add.err.find("Cannot Add VP as : " + name + " already exists") !=
                     std::string::npos) {
        ++refused;
      } else {
        ADD_FAILURE() << "round " << round << ": status " << add.status << ", " << add.out
                      << add.err;
      }
    }
    ASSERT_EQ(added, 1) << "round " << round;
    ASSERT_EQ(refused, 1) << "round " << round;
  }
}

}  // namespace
}  // namespace StressTest
