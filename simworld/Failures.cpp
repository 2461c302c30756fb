/*
 * Names every HostOp and keeps armed failures for named operations in the database's failure
 * table. The name table is checked at compile time against the enumeration, so NameOf indexes it
 * directly while HostOpNamed searches it. ConsumeCall is run on each call of an operation. It
 * reads the operation's arming, counts down first its skip count and then its remaining failures,
 * and says whether this call fails. StoreArming, DeleteArmings and ReadArmings write, clear and
 * list armings on the given connection.
 */
#include "simworld/Failures.h"

#include <iterator>

#include "Connection.h"
#include "Tables.h"
#include "simworld/HostOps.h"

namespace HyraSim {
namespace {

struct NamedOp {
  HostOp op;
  const char* name;
};

// In the order of HostOp, which NameOf relies on.
constexpr NamedOp kOps[] = {
    {HostOp::kAddTarnFileSystem, "AddTarnFileSystem"},
    {HostOp::kGetTarnFileSystems, "GetTarnFileSystems"},
    {HostOp::kTarnVpExists, "TarnVpExists"},
    {HostOp::kGetTarnVendorProviders, "GetTarnVendorProviders"},
    {HostOp::kUpdateTarnVendorProvider, "UpdateTarnVendorProvider"},
    {HostOp::kUnRegisterVendorProvider, "UnRegisterVendorProvider"},
    {HostOp::kRemoveTarnFileSystem, "RemoveTarnFileSystem"},
    {HostOp::kGetTarnFileSystemByPath, "GetTarnFileSystemByPath"},
    {HostOp::kGetContainerName, "GetContainerName"},
    {HostOp::kGetContainerId, "GetContainerId"},
    {HostOp::kGetContainerIdText, "GetContainerIdText"},
    {HostOp::kMatchesContainerId, "MatchesContainerId"},
    {HostOp::kCheckTarnAccessibility, "CheckTarnAccessibility"},
    {HostOp::kCreateConfigTarn, "CreateConfigTarn"},
    {HostOp::kMountConfigTarn, "MountConfigTarn"},
    {HostOp::kUnmountConfigTarn, "UnmountConfigTarn"},
    {HostOp::kRemoveConfigTarn, "RemoveConfigTarn"},
    {HostOp::kNotifyTarnProtocolEndpointEvent, "NotifyTarnProtocolEndpointEvent"},
    {HostOp::kSetKiroContext, "SetKiroContext"},
    {HostOp::kClearKiroContext, "ClearKiroContext"},
    {HostOp::kTarnLibInit, "TarnLib_Init"},
    {HostOp::kTarnLibSetFaultInjectionEnabled, "TarnLib_SetFaultInjectionEnabled"},
    {HostOp::kTarnLibAddFaultInjectionRule, "TarnLib_AddFaultInjectionRule"},
    {HostOp::kTarnLibModifyFaultInjectionRule, "TarnLib_ModifyFaultInjectionRule"},
    {HostOp::kTarnLibDebugCommand, "TarnLib_DebugCommand"},
    {HostOp::kTarnLibSetSpmSpaceEfficiencyManipulationEnabled,
     "TarnLib_SetSPMSpaceEfficiencyManipulationEnabled"},
    {HostOp::kTarnLibActivateProvider, "TarnLib_ActivateProvider"},
    {HostOp::kTarnLibDeactivateProvider, "TarnLib_DeactivateProvider"},
    {HostOp::kTarnLibVendorProviderInjectFault, "TarnLib_VendorProviderInjectFault"},
    {HostOp::kTarnLibGetStorageContainer, "TarnLib_GetStorageContainer"},
    {HostOp::kTarnLibQueryAllConfigTarns, "TarnLib_QueryAllConfigTarns"},
    {HostOp::kTarnLibNormalizeContainerIdString, "TarnLib_NormalizeContainerIdString"},
    {HostOp::kTarnLibGetTarnInfo, "TarnLib_GetTarnInfo"},
    {HostOp::kTarnLibSpaceStatsForTarn, "TarnLib_SpaceStatsForTarn"},
    {HostOp::kTarnLibGetTarnMetadata, "TarnLib_GetTarnMetadata"},
    {HostOp::kTarnLibUnsharedChunksTarn, "TarnLib_UnsharedChunksTarn"},
};

// True only when entry i holds the enumerator whose value is i. Reordering the enumeration or the
// table without the other stops the build.
constexpr bool InEnumOrder() {
  for (size_t i = 0; i < std::size(kOps); ++i) {
    if (static_cast<size_t>(kOps[i].op) != i) return false;
  }
  return true;
}
static_assert(InEnumOrder(), "kOps lists every HostOp in enumeration order");
// With the order check, this makes the table name each enumerator exactly once, so NameOf's index
// stays in bounds.
static_assert(static_cast<size_t>(HostOp::kTarnLibUnsharedChunksTarn) + 1 == std::size(kOps),
              "kOps names every HostOp");

}  // namespace

// No bounds check: op must be one of the listed enumerators.
const char* NameOf(HostOp op) { return kOps[static_cast<size_t>(op)].name; }

// Exact, case-sensitive match against the table; unknown names answer nullopt.
std::optional<HostOp> HostOpNamed(const std::string& name) {
  for (const NamedOp& entry : kOps) {
    if (name == entry.name) return entry.op;
  }
  return std::nullopt;
}

std::vector<std::string> HostOpNames() {
  std::vector<std::string> names;
  for (const NamedOp& entry : kOps) names.emplace_back(entry.name);
  return names;
}

// An operation can be armed only if it names a HostOp.
bool IsArmableOperation(const std::string& operation) {
  return HostOpNamed(operation).has_value();
}

std::vector<std::string> ArmableOperations() { return HostOpNames(); }

// Without a matching row the call passes. The braces finish the read statement before the row is
// updated or deleted.
Injection ConsumeCall(sqlite3* db, const std::string& operation) {
  static const std::string sql =
      std::string("SELECT ") + kFailureColumns + " FROM failure WHERE operation = ?";
  FailureSpec spec;
  {
    Statement row(db, sql.c_str());
    row.Bind(1, operation);
    if (!row.Step()) return {};
    spec = FailureFrom(row).second;
  }
  // Example with after 2 and times 3: calls one and two pass as after drops to 0. Calls three,
  // four and five fail, times drops to 2 and then 1, and the fifth deletes the row. Call six
  // passes.
  if (spec.after > 0) {
    Statement(db, "UPDATE failure SET after = after - 1 WHERE operation = ?")
        .Bind(1, operation)
        .Run();
    return {};
  }
  // A times of 0 or less acts like 1: this call fails and the arming is removed.
  if (spec.times <= 1) {
    Statement(db, "DELETE FROM failure WHERE operation = ?").Bind(1, operation).Run();
  } else {
    Statement(db, "UPDATE failure SET times = times - 1 WHERE operation = ?")
        .Bind(1, operation)
        .Run();
  }
  // The failing result carries the arming's null flag and message.
  return {true, spec.null, spec.message};
}

void StoreArming(sqlite3* db, const std::string& operation, const FailureSpec& spec) {
  InsertFailure(db, operation, spec);
}

// Removes every arming, for every operation.
void DeleteArmings(sqlite3* db) { Exec(db, "DELETE FROM failure"); }

std::vector<std::pair<std::string, FailureSpec> > ReadArmings(sqlite3* db) {
  static const std::string sql =
      std::string("SELECT ") + kFailureColumns + " FROM failure ORDER BY operation";
  std::vector<std::pair<std::string, FailureSpec> > armings;
  Statement row(db, sql.c_str());
  while (row.Step()) armings.push_back(FailureFrom(row));
  return armings;
}

}  // namespace HyraSim
