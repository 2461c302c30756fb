/*
 * Implements the host's storage-control object over the simulated world. Each public method runs
 * one journaled world operation through RunHostOperation, collects its answer in locals inside the
 * body, and copies it out only after the operation returns. A refusal or an armed "nothing"
 * therefore leaves the caller's outputs untouched. The object's lifetime brackets a host session,
 * and the file systems it hands out carry only a mount's name and id. Vendor providers are
 * converted field by field between the host's info records and the world's provider rows.
 */
#include "HostOperation.h"
#include "MountedTarnFileSystem.h"
#include "OskCtl/Storage.h"
#include "simworld/ContainerId.h"
#include "simworld/HostLock.h"
#include "simworld/Rows.h"

namespace OskCtl {
namespace Storage {
namespace {

using HyraSim::Access;
using HyraSim::HostOp;

const char kVolumesDirectory[] = "/hyra/volumes/";

// Copies each field and keeps the order of the related arrays; FromInfo below is its exact
// inverse.
HostCtl::Storage::VendorProviderInfo ToInfo(const HyraSim::Provider& provider) {
  HostCtl::Storage::VendorProviderInfo info;
  info.name = provider.name;
  info.url = provider.url;
  info.reserved = provider.reserved;
  for (const auto& array : provider.arrays) {
    HostCtl::Storage::RelatedStorageArrayInfo related;
    related.arrayId = array.arrayId;
    related.isActive = array.isActive;
    related.priority = array.priority;
    info.arrays.push_back(related);
  }
  return info;
}

HyraSim::Provider FromInfo(const HostCtl::Storage::VendorProviderInfo& info) {
  HyraSim::Provider provider{info.name, info.url, info.reserved, {}};
  for (const auto& related : info.arrays) {
    provider.arrays.push_back({related.arrayId, related.isActive, related.priority});
  }
  return provider;
}

// The container name in a mount path, or an empty text for any other path.
std::string NameInPath(std::string path) {
  // Drops one trailing slash, so "/hyra/volumes/ds1/" yields "ds1", while "/hyra/volumes/" becomes
  // shorter than the prefix and yields an empty text.
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  const std::string prefix = kVolumesDirectory;
  if (path.compare(0, prefix.size(), prefix) != 0) return std::string();
  const std::string name = path.substr(prefix.size());
  return HyraSim::IsValidMountName(name) ? name : std::string();
}

// Journals the persist argument as text; persist is not used otherwise.
std::string Flag(bool value) { return value ? "true" : "false"; }

}  // namespace

// A storage-control object is a management session of the host: the host lock
// taken by its first call is held until it (and every file system it handed
// out) is gone, so that what a command checks stays true until it acts.
StorageInfoImpl::StorageInfoImpl() { HyraSim::BeginHostSession(); }

StorageInfoImpl::~StorageInfoImpl() { HyraSim::EndHostSession(); }

std::vector<HostCtl::Storage::TarnFileSystem*> StorageInfoImpl::GetTarnFileSystems() {
  std::vector<HyraSim::Mount> mounts;
  if (!RunHostOperation(HostOp::kGetTarnFileSystems, Access::kRead, {},
                        [&](sqlite3* db) { mounts = HyraSim::ReadMounts(db); })) {
    // An armed "nothing" hands out no file systems at all, rather than a partial list.
    return {};
  }
  // The objects are built under unique_ptr first, so a throw partway through frees those already
  // made. They are released only at the end, and the caller then owns and deletes each pointer.
  std::vector<std::unique_ptr<HostCtl::Storage::TarnFileSystem> > owned;
  owned.reserve(mounts.size());
  for (const auto& mount : mounts) owned.push_back(std::make_unique<MountedTarnFileSystem>(mount));
  std::vector<HostCtl::Storage::TarnFileSystem*> systems;
  systems.reserve(owned.size());
  for (auto& system : owned) systems.push_back(system.release());
  return systems;
}

HostCtl::Storage::TarnFileSystem* StorageInfoImpl::AddTarnFileSystem(
    const std::string& name, std::string& id, const std::vector<std::string>& arrayIds,
    bool persist) {
  // If the same container is already mounted under this name, the stored mount replaces this one
  // below, so the returned object carries the stored id text.
  HyraSim::Mount mount{name, id, arrayIds};
  if (!RunHostOperation(HostOp::kAddTarnFileSystem, Access::kWrite,
                        {name, id, HyraSim::JoinedArg(arrayIds), Flag(persist)}, [&](sqlite3* db) {
                          if (!HyraSim::IsValidMountName(name)) {
                            ThrowHostError("Cannot mount a container named \"" + name +
                                           "\": the name cannot be a directory name");
                          }
                          // A mount that could never be removed again (by its normal id) is
                          // refused.
                          const auto normalId = HyraSim::NormalContainerId(id);
                          if (!normalId) {
                            ThrowHostError("Cannot mount the container " + name + ": \"" + id +
                                           "\" is not a container id");
                          }
                          // The world may have been replaced since the caller looked.
                          if (!HyraSim::FindContainerOf(db, *normalId)) {
                            ThrowHostError("Cannot mount the container " + name +
                                           ": no container with id " + id + " is on the host");
                          }
                          if (const auto named = HyraSim::FindMountNamed(db, name)) {
                            // The same container under the same name is already what was
                            // asked for (another process may have mounted it a moment ago).
                            if (HyraSim::SameContainerId(named->id, *normalId)) {
                              mount = *named;
                              return;
                            }
                            ThrowHostError("A container file system named " + name +
                                           " is already mounted at " + HyraSim::MountPath(name));
                          }
                          // Each container may be mounted under only one name.
                          if (const auto other = HyraSim::FindMountOf(db, *normalId)) {
                            ThrowHostError("The container " + id + " is already mounted as " +
                                           other->name + " at " + HyraSim::MountPath(other->name));
                          }
                          HyraSim::AddMount(db, mount);
                        })) {
    return nullptr;
  }
  // The caller owns the new object; nullptr means the call was armed to answer nothing.
  return new MountedTarnFileSystem(mount);
}

void StorageInfoImpl::RemoveTarnFileSystem(const std::string& normalizedId) {
  RunHostOperation(HostOp::kRemoveTarnFileSystem, Access::kWrite, {normalizedId}, [&](sqlite3* db) {
    // The id is passed as given, with no normalization here, and no match is an error rather than
    // a no-op.
    if (HyraSim::RemoveMountsOf(db, normalizedId) == 0) {
      ThrowHostError("No container file system with id " + normalizedId + " is mounted");
    }
  });
}

HostCtl::Storage::TarnFileSystem* StorageInfoImpl::GetTarnFileSystemByPath(
    const std::string& path) {
  std::optional<HyraSim::Mount> found;
  if (!RunHostOperation(HostOp::kGetTarnFileSystemByPath, Access::kRead, {path},
                        [&](sqlite3* db) {
                          const std::string name = NameInPath(path);
                          // A path outside the volumes directory, or one naming no mount, answers
                          // nullptr rather than throwing.
                          if (!name.empty()) found = HyraSim::FindMountNamed(db, name);
                        }) ||
      !found) {
    return nullptr;
  }
  // Unlike the other lookups, this object stays owned here and lives as long as the
  // storage-control object.
  ownedByPath_.push_back(std::make_unique<MountedTarnFileSystem>(*found));
  return ownedByPath_.back().get();
}

bool StorageInfoImpl::TarnVpExists(const std::string& name) {
  bool exists = false;
  // An armed "nothing" reads as "does not exist".
  RunHostOperation(HostOp::kTarnVpExists, Access::kRead, {name},
                   [&](sqlite3* db) { exists = HyraSim::FindProviderNamed(db, name).has_value(); });
  return exists;
}

void StorageInfoImpl::GetTarnVendorProviders(
    const std::string& name, std::vector<HostCtl::Storage::VendorProviderInfo>& providers) {
  std::vector<HostCtl::Storage::VendorProviderInfo> found;
  RunHostOperation(HostOp::kGetTarnVendorProviders, Access::kRead, {name}, [&](sqlite3* db) {
    if (const auto provider = HyraSim::FindProviderNamed(db, name))
      found.push_back(ToInfo(*provider));
  });
  // Appends, without clearing what the caller already holds, at most one provider, since lookup is
  // by exact name.
  providers.insert(providers.end(), found.begin(), found.end());
}

void StorageInfoImpl::UpdateTarnVendorProvider(
    const std::vector<HostCtl::Storage::VendorProviderInfo>& providers) {
  // One journal argument per provider: name, url, then in brackets its arrays, each as id, active
  // or inactive, and priority.
  HyraSim::CallArgs args;
  for (const auto& info : providers) {
    std::vector<std::string> arrays;
    for (const auto& array : info.arrays) {
      arrays.push_back(array.arrayId + (array.isActive ? " active " : " inactive ") +
                       std::to_string(array.priority));
    }
    args.push_back(info.name + " " + info.url + " [" + HyraSim::JoinedArg(arrays) + "]");
  }
  RunHostOperation(HostOp::kUpdateTarnVendorProvider, Access::kWrite, args, [&](sqlite3* db) {
    // Every provider is stored within the same operation, so all of them are stored or the
    // operation fails as a whole.
    for (const auto& info : providers) HyraSim::StoreProvider(db, FromInfo(info));
  });
}

void StorageInfoImpl::NotifyTarnProtocolEndpointEvent(const std::string& endpoint,
                                                      HostCtl::Storage::ProtocolEndPointEvent event,
                                                      std::vector<std::string>& containers) {
  std::vector<std::string> affected;
  RunHostOperation(
      HostOp::kNotifyTarnProtocolEndpointEvent, Access::kWrite,
      {endpoint, std::to_string(static_cast<int>(event))}, [&](sqlite3* db) {
        // Only the two all-paths-down events are understood; any other value is refused before the
        // world changes.
        if (event != HostCtl::Storage::PE_APD_START && event != HostCtl::Storage::PE_APD_END) {
          ThrowHostError("Unknown protocol endpoint event " +
                         std::to_string(static_cast<int>(event)));
        }
        // The end of the event makes the endpoint accessible again and its start makes it
        // inaccessible; the answer is the array that owns the endpoint.
        const auto owner =
            HyraSim::SetEndpointAccessible(db, endpoint, event == HostCtl::Storage::PE_APD_END);
        if (!owner) ThrowHostError("No protocol endpoint has the local UID " + endpoint);
        affected = HyraSim::MountsOnArray(db, *owner);
      });
  // The names of the containers mounted from that array are appended to the caller's list.
  containers.insert(containers.end(), affected.begin(), affected.end());
}

}  // namespace Storage
}  // namespace OskCtl
