/*
 * Implements one mounted container file system on top of the simulated world. The object keeps
 * only the name and id it was mounted with. The getters answer from those after counting the call.
 * The access check and the config-tarn operations each run as a single world operation that
 * re-reads the mount and the daemon's container through DaemonContainer. Mount, unmount and remove
 * share ActOnConfigTarn: it finds the tarn and checks that it is a config-tarn, then hands it to
 * the step of each. Refusals throw through ThrowHostError, and an operation armed to answer
 * nothing leaves outputs unchanged.
 */
#include "MountedTarnFileSystem.h"

#include <random>

#include "HostOperation.h"
#include "simworld/ContainerId.h"
#include "simworld/Rows.h"

namespace OskCtl {
namespace Storage {
namespace {

using HyraSim::Access;
using HyraSim::HostOp;
using HyraSim::Container;
using HyraSim::Tarn;

// A random (version 4) UUID in lower case.
std::string NewUuid() {
  std::random_device source;
  unsigned char bytes[16];
  for (auto& byte : bytes) byte = static_cast<unsigned char>(source() & 0xff);
  // Sets the top nibble of byte 6 to 4 (the version) and the top two bits of byte 8 to 10 (the
  // variant), as RFC 4122 lays out a version 4 UUID.
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
  std::string text;
  for (int i = 0; i < 16; ++i) {
    // Dashes before bytes 4, 6, 8 and 10 give the 8-4-4-4-12 grouping of 36 characters.
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += "0123456789abcdef"[bytes[i] >> 4];
    text += "0123456789abcdef"[bytes[i] & 0x0f];
  }
  return text;
}

// Directory names of config-tarns live inside the container's directory.
bool IsValidConfigTarnName(const std::string& name) { return HyraSim::IsValidMountName(name); }

}  // namespace

MountedTarnFileSystem::MountedTarnFileSystem(const HyraSim::Mount& mount)
    : name_(mount.name), id_(mount.id) {}

// When the call is armed to answer nothing, this answers an empty text rather than the stored
// name.
std::string MountedTarnFileSystem::GetContainerName() const {
  return CountHostCall(HostOp::kGetContainerName, {name_}) ? name_ : std::string();
}

std::string MountedTarnFileSystem::GetContainerId() const {
  return CountHostCall(HostOp::kGetContainerId, {name_}) ? id_ : std::string();
}

std::string MountedTarnFileSystem::GetContainerIdText() const {
  return CountHostCall(HostOp::kGetContainerIdText, {name_}) ? HyraSim::ContainerIdText(id_)
                                                      : std::string();
}

// An armed "nothing" answers false before the ids are compared, so it reads as a mismatch.
bool MountedTarnFileSystem::MatchesContainerId(const std::string& id) const {
  return CountHostCall(HostOp::kMatchesContainerId, {name_, id}) && HyraSim::SameContainerId(id_, id);
}

std::vector<HostCtl::Storage::TarnAccessibilityType> MountedTarnFileSystem::CheckTarnAccessibility(
    const std::vector<std::string>& tarnIds) {
  // One state per requested id, in the order given; a duplicated id gives a duplicated entry.
  std::vector<HostCtl::Storage::TarnAccessibilityType> states;
  RunHostOperation(
      HostOp::kCheckTarnAccessibility, Access::kRead, {name_, HyraSim::JoinedArg(tarnIds)},
      [&](sqlite3* db) {
        const auto container = HyraSim::FindContainerOf(db, id_);
        states.reserve(tarnIds.size());
        for (const std::string& id : tarnIds) {
          // If the daemon has no container for this id, every requested tarn reads as non-existent
          // instead of failing the operation.
          const auto tarn = container ? HyraSim::FindTarnIn(db, container->pos, id) : std::nullopt;
          // A world may hold any 32-bit state; the enumeration's fixed type keeps it.
          states.push_back(
              tarn ? static_cast<HostCtl::Storage::TarnAccessibilityType>(tarn->tarn.accessibility)
                   : HostCtl::Storage::TARN_NON_EXISTENT);
        }
      });
  return states;  // empty when the operation is armed to answer nothing
}

// Runs inside an operation, so the answer holds only for that operation's db.
HyraSim::ContainerRow MountedTarnFileSystem::DaemonContainer(sqlite3* db) const {
  const auto mount = HyraSim::FindMountNamed(db, name_);
  // A mount that has been removed, or replaced under the same name by another container, makes
  // this object stale, and every write through it is refused.
  if (!mount || mount->id != id_) {
    ThrowHostError("The container file system " + name_ + " is no longer mounted");
  }
  const auto normalId = HyraSim::NormalContainerId(id_);
  // An id that does not normalize is reported the same way as one the daemon does not export.
  auto container = normalId ? HyraSim::FindExportedContainer(db, *normalId) : std::nullopt;
  if (!container) {
    ThrowHostError("Tarnd does not know the container " + id_ + " mounted as " + name_);
  }
  return *container;
}

void MountedTarnFileSystem::CreateConfigTarn(const std::string& name, const std::string& policy,
                                             int64_t sizeMB, const std::string& vmUuid,
                                             std::string& createdPath,
                                             const std::string& /*reserved*/, bool /*priority*/) {
  std::string path;
  const bool ran = RunHostOperation(
      HostOp::kCreateConfigTarn, Access::kWrite, {name_, name, policy, std::to_string(sizeMB), vmUuid},
      [&](sqlite3* db) {
        // The checks run in this order: container, name, duplicate name, then size, so the first
        // failure found is the one reported.
        const HyraSim::ContainerRow row = DaemonContainer(db);
        const Container& container = row.container;
        if (!IsValidConfigTarnName(name)) {
          ThrowHostError("\"" + name + "\" cannot be the directory name of a config-tarn");
        }
        if (HyraSim::FindConfigTarnIn(db, row.pos, name)) {
          ThrowHostError("A config-tarn named " + name + " already exists in " + container.name);
        }
        if (sizeMB < 0) ThrowHostError("The size of a config-tarn cannot be negative");
        // A size equal to the container's largest tarn size is accepted; for example, 2048 passes
        // when maxTarnSizeMB is 2048, and 2049 fails.
        if (sizeMB > container.maxTarnSizeMB) {
          ThrowHostError("The size " + std::to_string(sizeMB) +
                         " MB is above the largest tarn size " +
                         std::to_string(container.maxTarnSizeMB) + " MB of " + container.name);
        }
        Tarn tarn;
        // Draws again while the UUID collides with a tarn already in the container, so the new
        // tarn's UUID is unique there.
        do {
          tarn.uuid = NewUuid();
        } while (HyraSim::FindTarnIn(db, row.pos, tarn.uuid));
        tarn.logicalSizeMB = sizeMB;
        tarn.unsharedSizeMB = 0;
        // A new config-tarn starts unmounted.
        tarn.configTarn = HyraSim::ConfigTarn{name, policy, vmUuid, false};
        HyraSim::AddTarn(db, row.pos, tarn);
        path = HyraSim::MountPath(name_) + "/" + name;
      });
  // createdPath changes only after the body has run to its end; a refusal or an armed "nothing"
  // leaves the caller's value as it was.
  if (ran) createdPath = path;
}

void MountedTarnFileSystem::ActOnConfigTarn(
    HyraSim::HostOp operation, const std::string& name, const std::string& uuid,
    const std::function<void(sqlite3*, int64_t, const HyraSim::TarnRow&)>& act) {
  RunHostOperation(operation, Access::kWrite, {name_, name, uuid}, [&](sqlite3* db) {
    const HyraSim::ContainerRow container = DaemonContainer(db);
    // The container is checked before the arguments, so an unmounted file system is reported even
    // when both name and uuid are empty.
    if (name.empty() && uuid.empty()) ThrowHostError("Either a config-tarn name or UUID is needed");
    // When a uuid is given it alone decides and name is ignored; that lookup covers every tarn,
    // hence the config-tarn check below.
    const auto tarn = uuid.empty() ? HyraSim::FindConfigTarnIn(db, container.pos, name)
                                   : HyraSim::FindTarnIn(db, container.pos, uuid);
    if (!tarn) {
      ThrowHostError(uuid.empty()
                         ? "No config-tarn named " + name + " in " + container.container.name
                         : "No tarn with UUID " + uuid + " in " + container.container.name);
    }
    if (!tarn->tarn.configTarn)
      ThrowHostError("The tarn " + tarn->tarn.uuid + " is not a config-tarn");
    act(db, container.pos, *tarn);
  });
}

void MountedTarnFileSystem::MountConfigTarn(const std::string& name, const std::string& uuid,
                                            const std::string& /*reserved*/, bool /*priority*/) {
  ActOnConfigTarn(HostOp::kMountConfigTarn, name, uuid,
                  [](sqlite3* db, int64_t containerPos, const HyraSim::TarnRow& tarn) {
                    const HyraSim::ConfigTarn& configTarn = *tarn.tarn.configTarn;
                    // Mounting twice is refused rather than ignored, and unmounting below works
                    // the same way.
                    if (configTarn.mounted)
                      ThrowHostError("The config-tarn " + configTarn.name + " is already mounted");
                    HyraSim::SetConfigTarnMounted(db, containerPos, tarn.pos, true);
                  });
}

void MountedTarnFileSystem::UnmountConfigTarn(const std::string& name, const std::string& uuid,
                                              const std::string& /*reserved*/, bool /*priority*/) {
  ActOnConfigTarn(HostOp::kUnmountConfigTarn, name, uuid,
                  [](sqlite3* db, int64_t containerPos, const HyraSim::TarnRow& tarn) {
                    const HyraSim::ConfigTarn& configTarn = *tarn.tarn.configTarn;
                    if (!configTarn.mounted)
                      ThrowHostError("The config-tarn " + configTarn.name + " is not mounted");
                    HyraSim::SetConfigTarnMounted(db, containerPos, tarn.pos, false);
                  });
}

void MountedTarnFileSystem::RemoveConfigTarn(const std::string& name, const std::string& uuid,
                                             const std::string& /*reserved*/, bool /*priority*/) {
  // Removing unmounts first, so a mounted config-tarn goes as well.
  ActOnConfigTarn(HostOp::kRemoveConfigTarn, name, uuid,
                  [](sqlite3* db, int64_t containerPos, const HyraSim::TarnRow& tarn) {
                    HyraSim::RemoveTarn(db, containerPos, tarn.pos);
                  });
}

}  // namespace Storage
}  // namespace OskCtl
