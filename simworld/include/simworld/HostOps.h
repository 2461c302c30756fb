// The host operations the stand-in libraries serve, each of which can be
// armed to fail (hyrasim fail) and is journaled under its name: the
// storage-control operations, then the daemon client functions that can
// report a failure. The release, free and text functions of the daemon client
// have no way to report one and are none of these.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace HyraSim {

enum class HostOp {
  kAddTarnFileSystem,
  kGetTarnFileSystems,
  kTarnVpExists,
  kGetTarnVendorProviders,
  kUpdateTarnVendorProvider,
  kUnRegisterVendorProvider,
  kRemoveTarnFileSystem,
  kGetTarnFileSystemByPath,
  kGetContainerName,
  kGetContainerId,
  kGetContainerIdText,
  kMatchesContainerId,
  kCheckTarnAccessibility,
  kCreateConfigTarn,
  kMountConfigTarn,
  kUnmountConfigTarn,
  kRemoveConfigTarn,
  kNotifyTarnProtocolEndpointEvent,
  kSetKiroContext,
  kClearKiroContext,
  kTarnLibInit,
  kTarnLibSetFaultInjectionEnabled,
  kTarnLibAddFaultInjectionRule,
  kTarnLibModifyFaultInjectionRule,
  kTarnLibDebugCommand,
  kTarnLibSetSpmSpaceEfficiencyManipulationEnabled,
  kTarnLibActivateProvider,
  kTarnLibDeactivateProvider,
  kTarnLibVendorProviderInjectFault,
  kTarnLibGetStorageContainer,
  kTarnLibQueryAllConfigTarns,
  kTarnLibNormalizeContainerIdString,
  kTarnLibGetTarnInfo,
  kTarnLibSpaceStatsForTarn,
  kTarnLibGetTarnMetadata,
  kTarnLibUnsharedChunksTarn,
};

// The name hyrasim fail and the journal use ("AddTarnFileSystem",
// "TarnLib_Init").
const char* NameOf(HostOp op);
std::optional<HostOp> HostOpNamed(const std::string& name);
// Every name, in the order above.
std::vector<std::string> HostOpNames();

}  // namespace HyraSim
