/*
 * Turns the daemon's container records into plain values: the array ids of a container, one SAInfo
 * per array, and a one-line description per protocol endpoint. Null array and endpoint pointers
 * are skipped, and a null list or a count of zero or less gives an empty result.
 */
#include "support/StorageArrays.h"

#include <sstream>

#include "support/DaemonRecords.h"

namespace HalvikCli {
namespace TarnNamespace {

namespace {

// The NFS4x addresses of an endpoint joined by commas.
std::string JoinAddresses(const ProtocolEndpointRecord& endpoint) {
  std::string joined;
  // For example, two addresses "a" and "b" give "a,b", and no addresses give an empty string.
  for (int32_t i = 0; endpoint.nfs4xAddresses != nullptr && i < endpoint.nfs4xAddressCount; ++i) {
    if (i > 0) joined += ',';
    joined += TextOf(endpoint.nfs4xAddresses[i]);
  }
  return joined;
}

SAInfo ReadStorageArray(const StorageArrayRecord& array) {
  SAInfo info;
  info.arrayId = TextOf(array.arrayId);
  info.arrayName = TextOf(array.arrayName);
  info.vendorId = TextOf(array.vendorId);
  info.modelId = TextOf(array.modelId);
  for (int32_t j = 0; array.protocolEndpoints != nullptr && j < array.peCount; ++j) {
    if (const ProtocolEndpointRecord* endpoint = array.protocolEndpoints[j]) {
      // The index is the position in the endpoint array, so a null entry leaves a gap: entries p,
      // null, q are described as "PE #0" and "PE #2".
      info.peInfo.push_back(DescribeProtocolEndpoint(j, *endpoint));
    }
  }
  return info;
}

}  // namespace

std::vector<std::string> ReadArrayIds(const StorageContainerRecord& container) {
  std::vector<std::string> ids;
  for (int32_t i = 0; container.arrays != nullptr && i < container.arrayCount; ++i) {
    if (const StorageArrayRecord* array = container.arrays[i])
      ids.push_back(TextOf(array->arrayId));
  }
  return ids;
}

std::vector<SAInfo> ReadStorageArrays(const StorageContainerRecord& container) {
  std::vector<SAInfo> arrays;
  for (int32_t i = 0; container.arrays != nullptr && i < container.arrayCount; ++i) {
    if (const StorageArrayRecord* array = container.arrays[i]) {
      arrays.push_back(ReadStorageArray(*array));
    }
  }
  return arrays;
}

std::string DescribeProtocolEndpoint(int32_t index, const ProtocolEndpointRecord& endpoint) {
  std::ostringstream line;
  // Both flags are printed as 0 or 1 whatever nonzero value they hold.
  line << "PE #" << index << " (localUID: " << TextOf(endpoint.localUID)
       << ", isAccessible: " << (endpoint.isAccessible != 0 ? 1 : 0)
       << ", isConfigured: " << (endpoint.isConfigured != 0 ? 1 : 0);
  // An endpoint without an address is described like one of an unknown type.
  if (endpoint.address == nullptr) return line.str();
  const ProtocolEndpointAddress& address = *endpoint.address;
  switch (address.type) {
    case PROTOCOL_ENDPOINT_SCSI:
      // The meaning of firstText depends on the type: the LUN id for SCSI, the IP address for NFS
      // and the server mount for NFS4x, whose addresses come from the endpoint itself.
      line << ", type: SCSI, lunID: " << TextOf(address.firstText) << ")";
      break;
    case PROTOCOL_ENDPOINT_NFS:
      line << ", type: NFS, ipAddress: " << TextOf(address.firstText)
           << ", serverMount: " << TextOf(address.secondText) << ")";
      break;
    case PROTOCOL_ENDPOINT_NFS4X:
      line << ", type: NFS4x, ipAddress(es): " << JoinAddresses(endpoint)
           << ", serverMount: " << TextOf(address.firstText) << ")";
      break;
    // An unknown type adds nothing after the isConfigured part.
    default:
      break;
  }
  return line.str();
}

}  // namespace TarnNamespace
}  // namespace HalvikCli
