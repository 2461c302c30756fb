// The world's tables, one unit per family of tables. Each unit holds its
// tables' definitions, the column lists their rows are read by, the one
// decoder of a row (every column checked: type, NULL, range, with a refusal
// naming the table, the row and the column), the one binder that writes a
// row (texts the host could not give back whole are refused), and the
// loading and storing of its part of a whole world. The whole-world load and
// save (Schema.cpp) and the targeted statements (Rows.cpp) both go through
// them.
//
// Child rows refer to their parent by its position, which orders the parent
// list; a removed row leaves a gap and an added one goes after the last. The
// *_key columns hold the form a look-up compares: the normal form of a
// container id (any other text unchanged), a tarn UUID in lower case.
//
// A decoder reads the columns of its list from the statement's column first
// on; the statement may select more after them.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Connection.h"
#include "simworld/Model.h"
#include "simworld/Rows.h"
#include "simworld/World.h"

namespace HyraSim {

// A flag as its column holds it.
inline int64_t Flag(bool value) { return value ? 1 : 0; }

// "SELECT columns rest", for a family's column list and the rest of a query.
inline std::string Select(const std::string& columns, const char* rest) {
  return "SELECT " + columns + " " + rest;
}

// A column list with each name qualified by alias ("c.pos, c.name"), for a
// statement that joins tables.
std::string ColumnsOf(const char* alias, const char* columns);

// Daemon and fault rules (TableDaemon.cpp): daemon, fault_rule, activation,
// provider_fault, provider_fault_array.
extern const char kDaemonTables[];
// running, log_level, dump_requests, unbind_period, fault_injection,
// space_efficiency; the daemon's lists are left empty.
extern const char kDaemonColumns[];
Daemon DaemonFrom(const Statement& row, int first = 0);
extern const char kFaultRuleColumns[];  // pos, operation, fault, frequency, time
FaultRule FaultRuleFrom(const Statement& row, int first = 0);
void InsertFaultRule(sqlite3* db, int64_t pos, const FaultRule& rule);
extern const char kActivationColumns[];  // pos, array_id, provider, active, active_provider_url
Activation ActivationFrom(const Statement& row, int first = 0);
void InsertActivation(sqlite3* db, int64_t pos, const Activation& activation);
// A provider fault with its arrays (provider_fault_array rows).
void InsertProviderFault(sqlite3* db, int64_t pos, const ProviderFault& fault);
void LoadDaemon(sqlite3* db, Daemon& daemon);
void SaveDaemon(sqlite3* db, const Daemon& daemon);

// Storage arrays and their protocol endpoints (TableArrays.cpp):
// storage_array, endpoint, endpoint_address.
extern const char kArrayTables[];
extern const char kArrayColumns[];  // pos, id, name, vendor_id, model_id
struct ArrayRow {
  int64_t pos = 0;
  StorageArray array;  // without endpoints
};
ArrayRow ArrayFrom(const Statement& row, int first = 0);
// array_pos, pos, local_uid, type, lun_id, ip_address, server_mount,
// accessible, configured
extern const char kEndpointColumns[];
struct EndpointRow {
  int64_t arrayPos = 0;
  int64_t pos = 0;
  ProtocolEndpoint endpoint;  // without addresses
};
EndpointRow EndpointFrom(const Statement& row, int first = 0);
extern const char kEndpointAddressColumns[];  // array_pos, endpoint_pos, pos, address
struct EndpointAddressRow {
  int64_t arrayPos = 0;
  int64_t endpointPos = 0;
  std::string address;
};
EndpointAddressRow EndpointAddressFrom(const Statement& row, int first = 0);
void LoadArrays(sqlite3* db, std::vector<StorageArray>& arrays);
void SaveArrays(sqlite3* db, const std::vector<StorageArray>& arrays);

// Containers and their tarns (TableContainers.cpp): container,
// container_array, tarn, tarn_metadata.
extern const char kContainerTables[];
extern const char kContainerColumns[];  // pos, name, id, vp_url, max_tarn_size_mb, id_key
// A container without arrays or tarns.
ContainerRow ContainerFrom(const Statement& row, int first = 0);
extern const char kContainerArrayColumns[];  // container_pos, pos, array_id
struct ContainerArrayRow {
  int64_t containerPos = 0;
  std::string arrayId;
};
ContainerArrayRow ContainerArrayFrom(const Statement& row, int first = 0);
// container_pos, pos, uuid, logical_size_mb, committed_size_mb,
// unshared_size_mb, storage_profile, block_size, accessibility, config_name,
// config_policy, config_vm_uuid, config_mounted, uuid_key
extern const char kTarnColumns[];
// A tarn without metadata.
TarnRow TarnFrom(const Statement& row, int first = 0);
// A tarn with its metadata.
void InsertTarn(sqlite3* db, int64_t containerPos, int64_t pos, const Tarn& tarn);
extern const char kTarnMetadataColumns[];  // container_pos, tarn_pos, pos, key, value
std::pair<std::string, std::string> TarnMetadataFrom(const Statement& row, int first = 0);
void LoadContainers(sqlite3* db, std::vector<Container>& containers);
void SaveContainers(sqlite3* db, const std::vector<Container>& containers);

// Providers registered on the host and the host's Kiro context
// (TableProviders.cpp): provider, provider_array, host.
extern const char kProviderTables[];
extern const char kProviderColumns[];  // pos, name, url, reserved
struct ProviderRow {
  int64_t pos = 0;
  Provider provider;  // without arrays
};
ProviderRow ProviderFrom(const Statement& row, int first = 0);
extern const char kProviderArrayColumns[];  // provider_pos, pos, array_id, is_active, priority
ProviderArray ProviderArrayFrom(const Statement& row, int first = 0);
// A provider with its arrays.
void InsertProvider(sqlite3* db, int64_t pos, const Provider& provider);
void StoreKiro(sqlite3* db, const std::optional<std::string>& context);
void LoadProviders(sqlite3* db, std::vector<Provider>& providers);
void LoadKiro(sqlite3* db, std::optional<std::string>& context);
void SaveProviders(sqlite3* db, const std::vector<Provider>& providers);

// Mounted container file systems (TableMounts.cpp): mount, mount_array.
extern const char kMountTables[];
extern const char kMountColumns[];  // pos, name, id, id_key
struct MountRow {
  int64_t pos = 0;
  Mount mount;  // without arrays
};
MountRow MountFrom(const Statement& row, int first = 0);
// A mount with its arrays.
void InsertMount(sqlite3* db, int64_t pos, const Mount& mount);
void LoadMounts(sqlite3* db, std::vector<Mount>& mounted);
void SaveMounts(sqlite3* db, const std::vector<Mount>& mounted);

// Armed failures and the journal of host calls (TableFailures.cpp): failure,
// journal.
extern const char kFailureTables[];
extern const char kFailureColumns[];  // operation, message, after, times, answer_null
std::pair<std::string, FailureSpec> FailureFrom(const Statement& row, int first = 0);
void InsertFailure(sqlite3* db, const std::string& operation, const FailureSpec& spec);
extern const char kJournalColumns[];  // seq, operation, args, outcome, message
// The stored row as it is; args is the stored JSON text.
struct JournalRow {
  int64_t seq = 0;
  std::string operation;
  std::string args;
  std::string outcome;
  std::string message;
};
JournalRow JournalFrom(const Statement& row, int first = 0);
void InsertJournalRow(sqlite3* db, const JournalRow& entry);

}  // namespace HyraSim
