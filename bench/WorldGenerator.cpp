/*
 * Builds a benchmark world as one line of ordered JSON, so keys come out in the order they were
 * inserted. GenerateScenario walks the containers and adds arrays, either two shared ones or two
 * per container. Only container 0 gets tarns: the plain metadata tarn and the config-tarns. When
 * the shape asks for it, every container is also listed as mounted. The whole is wrapped with a
 * fixed daemon section and one provider whose arrays mirror every array added. Uuid derives all
 * ids from a prefix and an index.
 */
#include "bench/WorldGenerator.h"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace HyraBench {

const char kMetadataTarn[] = "00000000-1111-4222-8333-444444444444";
const char kProviderUrl[] = "https://vp-bench.example.test:8443/kiro";

namespace {

using nlohmann::ordered_json;

// The prefix fills the first eight hex digits and i fills the last twelve. For example,
// Uuid(0xc0000000u, 5) gives "c0000000-0000-4000-8000-000000000005". The 40-byte buffer holds the
// 36 characters plus the terminator.
std::string Uuid(unsigned prefix, int i) {
  char text[40];
  std::snprintf(text, sizeof(text), "%08x-0000-4000-8000-%012x", prefix, static_cast<unsigned>(i));
  return text;
}

// Four endpoints of the three kinds, as a real array may carry them.
ordered_json Array(const std::string& id) {
  ordered_json endpoints = ordered_json::array();
  for (int e = 0; e < 4; ++e) {
    const std::string uid = id + "-pe" + std::to_string(e);
    ordered_json pe = {{"localUID", uid}};
    if (e % 3 == 0) {
      pe["type"] = "NFS";
      pe["ipAddress"] = "192.0.2." + std::to_string(e + 10);
      pe["serverMount"] = "/exports/" + uid;
    } else if (e % 3 == 1) {
      pe["type"] = "SCSI";
      pe["lunId"] = "lun-" + uid;
    } else {
      pe["type"] = "NFS4x";
      pe["addresses"] = {"192.0.2.20", "192.0.2.21"};
      pe["serverMount"] = "/exports/" + uid;
    }
    pe["accessible"] = true;
    pe["configured"] = true;
    endpoints.push_back(pe);
  }
  return {{"id", id},
          {"name", "Array " + id},
          {"vendorId", "ACME"},
          {"modelId", "M100"},
          {"protocolEndpoints", endpoints}};
}

ordered_json Tarn(const std::string& uuid) {
  return {{"uuid", uuid},
          {"logicalSizeMB", 1024},
          {"committedSizeMB", 128},
          {"unsharedSizeMB", 64},
          {"storageProfile", "bench"},
          {"blockSize", 4096},
          {"metadata", ordered_json::array()},
          {"accessibility", 3}};
}

}  // namespace

std::string ContainerId(int i) { return Uuid(0xc0000000u, i); }

std::string GenerateScenario(const WorldShape& shape) {
  ordered_json arrays = ordered_json::array();
  ordered_json providerArrays = ordered_json::array();
  // Appends to both lists together, so the provider exports exactly the arrays the world declares.
  auto addArray = [&](const std::string& id) {
    arrays.push_back(Array(id));
    providerArrays.push_back({{"arrayId", id}, {"isActive", true}, {"priority", 1}});
  };
  // In shared mode the two arrays are added once, here. In distinct mode each container adds its
  // own pair inside the loop: container 3 gets array-6 and array-7, for 2 × containers arrays in
  // all.
  if (!shape.distinctArrays) {
    addArray("array-0");
    addArray("array-1");
  }
  ordered_json containers = ordered_json::array();
  ordered_json mounted = ordered_json::array();
  for (int i = 0; i < shape.containers; ++i) {
    const std::string name = "c-" + std::to_string(i);
    ordered_json ids = {"array-0", "array-1"};
    if (shape.distinctArrays) {
      ids = {"array-" + std::to_string(2 * i), "array-" + std::to_string(2 * i + 1)};
      addArray(ids[0]);
      addArray(ids[1]);
    }
    ordered_json tarns = ordered_json::array();
    // Only container 0 carries tarns; every other container gets an empty list. That is why the
    // tarn and metadata queries name container 0.
    if (i == 0) {
      ordered_json plain = Tarn(kMetadataTarn);
      for (int m = 0; m < shape.metadataPairs; ++m) {
        // Each metadata pair is stored as a two-element array of key and value.
        plain["metadata"].push_back({"key-" + std::to_string(m), "value-" + std::to_string(m)});
      }
      tarns.push_back(plain);
      for (int t = 0; t < shape.configTarns; ++t) {
        ordered_json config = Tarn(Uuid(0xcf000000u, t));
        config["configTarn"] = {{"name", "config-" + std::to_string(t)},
                                {"policy", ""},
                                {"vmUuid", Uuid(0x0e000000u, t)},
                                {"mounted", false}};
        tarns.push_back(config);
      }
    }
    containers.push_back({{"name", name},
                          {"id", ContainerId(i)},
                          {"vpUrl", kProviderUrl},
                          {"maxTarnSizeMB", 1048576},
                          {"arrays", ids},
                          {"tarns", tarns}});
    // A mounted entry repeats the container's name, id and array ids.
    if (shape.mounted) mounted.push_back({{"name", name}, {"id", ContainerId(i)}, {"arrays", ids}});
  }
  const ordered_json world = {
      {"daemon",
       {{"running", true},
        {"logLevel", 4},
        {"dumpRequests", 0},
        {"unbindPeriod", 300000000},
        {"faultInjection", {{"enabled", false}, {"rules", ordered_json::array()}}},
        {"spaceEfficiencyManipulation", true},
        {"activations", ordered_json::array()},
        {"providerFaults", ordered_json::array()}}},
      {"arrays", arrays},
      {"containers", containers},
      {"host",
       {{"providers", {{{"name", "vp-bench"}, {"url", kProviderUrl}, {"arrays", providerArrays}}}},
        {"mounted", mounted},
        {"kiroContext", nullptr}}}};
  // dump() without an indent writes the whole world on one line; a newline ends it.
  return world.dump() + "\n";
}

}  // namespace HyraBench
