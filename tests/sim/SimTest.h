// Shared test support: every test gets a fresh world in a temporary
// directory, and can run hyrasim and the probe program against it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "HostCtl/Lib.h"
#include "TarnLib/TarnLib.h"
#include "simworld/World.h"
#include "tarnlib/TarnLibSim.h"
#include "testsupport/TestSupport.h"

namespace SimTest {

// Demo world ids the tests rely on.
constexpr const char* kGoldId = "6f1c2f4e-8d3b-4c1a-9e2f-0a1b2c3d4e5f";
constexpr const char* kSilverId = "9b8a7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d";
constexpr const char* kLegacyId = "1a2b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d";
constexpr const char* kGoldTarn = "0c9e2d1a-3b4f-4a5e-8f70-112233445566";
constexpr const char* kGoldConfigTarn = "5d2f7a10-6b1c-4e3d-9a8b-7c6d5e4f3a2b";
constexpr const char* kSilverUnknownUnshared = "3e4f5a6b-7c8d-4e9f-a0b1-c2d3e4f5a6b7";

class FreshWorld : public TestSupport::TempWorldTest {
 protected:
  using Args = std::vector<std::string>;

  void SetUp() override {
    TempWorldTest::SetUp();
    HyraSim::InitDemo();
    TarnLibSim_ResetCounters();
  }

  void WriteFile(const std::string& name, const std::string& text) const {
    std::ofstream(Path(name), std::ios::binary) << text;
  }

  TestSupport::Outcome Hyrasim(const Args& args) const { return HyrasimAt(WorldPath(), args); }
  // hyrasim on the world at path, run by the command words before it (such
  // as "setpriv ... env" to run it as another user).
  TestSupport::Outcome HyrasimAt(const std::string& path, const Args& args,
                                 const Args& before = {}) const {
    Args argv = before;
    argv.insert(argv.end(), {"env", "HYRA_SIM_DB=" + path, HYRASIM_PATH});
    argv.insert(argv.end(), args.begin(), args.end());
    return Run(argv);
  }
  TestSupport::Outcome Probe(const Args& args) const {
    Args argv = {SIM_PROBE_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    return Run(argv);
  }

  static nlohmann::ordered_json World() {
    return nlohmann::ordered_json::parse(HyraSim::ExportScenario());
  }
};

// The text of the host's or the world's refusal that action ends with.
inline std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const HostCtl::Lib::HostCtlException& e) {
    return e.GetMessage(false);
  } catch (const HyraSim::WorldError& e) {
    return e.what();
  }
  return "(no exception)";
}

// Holds one opening of the daemon client library for a test scope.
struct Opened {
  Opened() : ok(TarnLib_Init(0, 0)) {}
  ~Opened() {
    if (ok) TarnLib_Exit();
  }
  Opened(const Opened&) = delete;
  Opened& operator=(const Opened&) = delete;
  const bool ok;
};

}  // namespace SimTest
