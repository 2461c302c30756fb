// The arrays of a storage container as the daemon describes them, read into
// the plug-in's own records. Any pointer in the daemon's records may be null:
// a missing array or endpoint is skipped, a missing text reads as empty.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TarnLib/TarnLib.h"

namespace HalvikCli {
namespace TarnNamespace {

// One storage array of one exported container.
struct SAInfo {
  std::string arrayId;
  std::string arrayName;
  std::string vendorId;
  std::string modelId;
  std::vector<std::string> peInfo;  // one description line per protocol endpoint
};

// The ids of a container's arrays, in the daemon's order.
std::vector<std::string> ReadArrayIds(const StorageContainerRecord& container);

// A container's arrays, each with the description line of every protocol
// endpoint, in the daemon's order.
std::vector<SAInfo> ReadStorageArrays(const StorageContainerRecord& container);

// The description line of the protocol endpoint at index within its array.
std::string DescribeProtocolEndpoint(int32_t index, const ProtocolEndpointRecord& endpoint);

}  // namespace TarnNamespace
}  // namespace HalvikCli
