/*
 * Defines the host interface's destructor and the Kiro-context and provider-unregistration
 * operations. Each one is a single write operation in the world.
 */
#include "HostCtl/Storage.h"
#include "HostOperation.h"
#include "OskCtl/Storage.h"
#include "simworld/Rows.h"

namespace HostCtl {
namespace Storage {

TarnFileSystem::~TarnFileSystem() = default;

}  // namespace Storage
}  // namespace HostCtl

namespace OskCtl {
namespace Storage {

using HyraSim::Access;
using HyraSim::HostOp;

void TarnFileSystemImpl::SetKiroContext(const std::string& uuid) {
  RunHostOperation(HostOp::kSetKiroContext, Access::kWrite, {uuid},
                   [&](sqlite3* db) { HyraSim::StoreKiroContext(db, uuid); });
}

void TarnFileSystemImpl::ClearKiroContext() {
  // Clearing stores no context at all, not an empty uuid.
  RunHostOperation(HostOp::kClearKiroContext, Access::kWrite, {},
                   [](sqlite3* db) { HyraSim::StoreKiroContext(db, std::nullopt); });
}

void TarnFileSystemImpl::UnRegisterVendorProvider(const std::string& name) {
  RunHostOperation(HostOp::kUnRegisterVendorProvider, Access::kWrite, {name}, [&](sqlite3* db) {
    // Unregistering an unknown name is refused rather than ignored.
    if (!HyraSim::RemoveProviderNamed(db, name)) {
      ThrowHostError("No Kiro provider named " + name + " is registered");
    }
  });
}

}  // namespace Storage
}  // namespace OskCtl
