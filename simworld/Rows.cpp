/*
 * Reads and writes the world's SQLite tables on a connection the caller already holds, most likely
 * inside its transaction. Each list is ordered by a pos column: new rows go at max(pos) + 1, and a
 * replaced row is deleted and written again at its old pos so the order stays. Child rows
 * (mount_array, provider_array, tarn_metadata, provider_fault_array) are deleted before their
 * parents, because the deletes find them through the parent rows. Finders take the lowest-pos
 * match and answer nullopt when none exists. SQL text is built once into function-local statics
 * from the column lists.
 */
#include "simworld/Rows.h"

#include <map>

#include "Connection.h"
#include "FieldRules.h"
#include "Tables.h"
#include "simworld/ContainerId.h"
#include "simworld/World.h"

namespace HyraSim {
namespace {

// The position after the last one of a list (0 for an empty list).
int64_t NextPos(sqlite3* db, const char* sql, std::optional<int64_t> parent = std::nullopt) {
  // An aggregate without GROUP BY always yields one row, so Step's result is not checked; coalesce
  // turns the NULL max of an empty list into 0. For example, positions 0, 1 and 4 give 5.
  Statement row(db, sql);
  if (parent) row.Bind(1, *parent);
  row.Step();
  return row.Int(0);
}

// Steps once, so only the first row is read; the callers' queries end in LIMIT 1.
std::optional<Mount> NextMount(Statement& row) {
  if (!row.Step()) return std::nullopt;
  return MountFrom(row).mount;
}

std::optional<TarnRow> OneTarn(sqlite3* db, const std::string& sql, int64_t containerPos,
                               const std::string& key) {
  // The SQL must take the container position and the key as its first and second parameters, in
  // that order.
  Statement row(db, sql.c_str());
  row.Bind(1, containerPos).Bind(2, key);
  if (!row.Step()) return std::nullopt;
  return TarnFrom(row);
}

std::optional<ContainerRow> OneContainer(Statement& row) {
  if (!row.Step()) return std::nullopt;
  return ContainerFrom(row);
}

}  // namespace

std::vector<Mount> ReadMounts(sqlite3* db) {
  std::vector<Mount> mounts;
  static const std::string sql = Select(kMountColumns, "FROM mount ORDER BY pos");
  Statement row(db, sql.c_str());
  while (row.Step()) mounts.push_back(MountFrom(row).mount);
  return mounts;
}

std::optional<Mount> FindMountNamed(sqlite3* db, const std::string& name) {
  static const std::string sql =
      Select(kMountColumns, "FROM mount WHERE name = ? ORDER BY pos LIMIT 1");
  Statement row(db, sql.c_str());
  row.Bind(1, name);
  return NextMount(row);
}

std::optional<Mount> FindMountOf(sqlite3* db, const std::string& containerId) {
  static const std::string sql =
      Select(kMountColumns, "FROM mount WHERE id_key = ? ORDER BY pos LIMIT 1");
  Statement row(db, sql.c_str());
  // The id is passed through ContainerIdText before being matched against id_key, as
  // RemoveMountsOf and FindContainerOf also do.
  row.Bind(1, ContainerIdText(containerId));
  return NextMount(row);
}

void AddMount(sqlite3* db, const Mount& mount) {
  InsertMount(db, NextPos(db, "SELECT coalesce(max(pos) + 1, 0) FROM mount"), mount);
}

int64_t RemoveMountsOf(sqlite3* db, const std::string& containerId) {
  const std::string key = ContainerIdText(containerId);
  // The mount_array rows are found through the mount rows by the subquery, so they must go before
  // the mount rows are deleted.
  Statement(db,
            "DELETE FROM mount_array WHERE mount_pos IN (SELECT pos FROM mount WHERE id_key = ?)")
      .Bind(1, key)
      .Run();
  Statement(db, "DELETE FROM mount WHERE id_key = ?").Bind(1, key).Run();
  // sqlite3_changes counts only the last statement, so the result is the number of mount rows
  // removed, not including mount_array rows.
  return sqlite3_changes(db);
}

std::vector<std::string> MountsOnArray(sqlite3* db, const std::string& arrayId) {
  // Only names are kept. Because of the IN subquery, each mount appears at most once, even when it
  // is linked to the array more than once.
  static const std::string sql =
      Select(kMountColumns,
             "FROM mount WHERE pos IN (SELECT mount_pos FROM mount_array WHERE array_id = ?)"
             " ORDER BY pos");
  std::vector<std::string> names;
  Statement row(db, sql.c_str());
  row.Bind(1, arrayId);
  while (row.Step()) names.push_back(MountFrom(row).mount.name);
  return names;
}

std::optional<Provider> FindProviderNamed(sqlite3* db, const std::string& name) {
  static const std::string sql =
      Select(kProviderColumns, "FROM provider WHERE name = ? ORDER BY pos LIMIT 1");
  static const std::string arraySql =
      Select(kProviderArrayColumns, "FROM provider_array WHERE provider_pos = ? ORDER BY pos");
  Statement row(db, sql.c_str());
  row.Bind(1, name);
  // Two queries: the first provider with the name, then its array rows in pos order, linked by the
  // provider's pos.
  if (!row.Step()) return std::nullopt;
  ProviderRow found = ProviderFrom(row);
  Statement array(db, arraySql.c_str());
  array.Bind(1, found.pos);
  while (array.Step()) found.provider.arrays.push_back(ProviderArrayFrom(array));
  return found.provider;
}

namespace {

std::optional<int64_t> ProviderPos(sqlite3* db, const std::string& name) {
  Statement row(db, "SELECT pos FROM provider WHERE name = ? ORDER BY pos LIMIT 1");
  row.Bind(1, name);
  if (!row.Step()) return std::nullopt;
  return row.Int(0);
}

void DeleteProviderAt(sqlite3* db, int64_t pos) {
  Statement(db, "DELETE FROM provider_array WHERE provider_pos = ?").Bind(1, pos).Run();
  Statement(db, "DELETE FROM provider WHERE pos = ?").Bind(1, pos).Run();
}

}  // namespace

// This is an upsert by name. With providers at 0, 1 and 2, storing the name held at 1 rewrites it
// at 1, while a new name goes to 3.
void StoreProvider(sqlite3* db, const Provider& provider) {
  std::optional<int64_t> pos = ProviderPos(db, provider.name);
  if (pos) {
    // Replaced in its place: written anew at the same position.
    DeleteProviderAt(db, *pos);
  } else {
    pos = NextPos(db, "SELECT coalesce(max(pos) + 1, 0) FROM provider");
  }
  InsertProvider(db, *pos, provider);
}

bool RemoveProviderNamed(sqlite3* db, const std::string& name) {
  const std::optional<int64_t> pos = ProviderPos(db, name);
  if (!pos) return false;
  DeleteProviderAt(db, *pos);
  return true;
}

// False both when no provider has the name and when it has no provider_array row for the array.
bool ProviderServesArray(sqlite3* db, const std::string& name, const std::string& arrayId) {
  const std::optional<int64_t> pos = ProviderPos(db, name);
  if (!pos) return false;
  Statement row(db, "SELECT 1 FROM provider_array WHERE provider_pos = ? AND array_id = ?");
  row.Bind(1, *pos).Bind(2, arrayId);
  return row.Step();
}

std::optional<StorageArray> FindArray(sqlite3* db, const std::string& id) {
  static const std::string sql =
      Select(kArrayColumns, "FROM storage_array WHERE id = ? ORDER BY pos LIMIT 1");
  static const std::string endpointSql =
      Select(kEndpointColumns, "FROM endpoint WHERE array_pos = ? ORDER BY pos");
  static const std::string addressSql = Select(
      kEndpointAddressColumns, "FROM endpoint_address WHERE array_pos = ? ORDER BY endpoint_pos, pos");
  Statement row(db, sql.c_str());
  row.Bind(1, id);
  if (!row.Step()) return std::nullopt;
  ArrayRow found = ArrayFrom(row);
  StorageArray& array = found.array;
  // Maps each endpoint's stored pos to its index in array.endpoints, so addresses can be attached
  // without another query per endpoint.
  std::map<int64_t, size_t> endpointAt;
  Statement endpoint(db, endpointSql.c_str());
  endpoint.Bind(1, found.pos);
  while (endpoint.Step()) {
    EndpointRow r = EndpointFrom(endpoint);
    endpointAt[r.pos] = array.endpoints.size();
    array.endpoints.push_back(std::move(r.endpoint));
  }
  Statement address(db, addressSql.c_str());
  address.Bind(1, found.pos);
  // Addresses come ordered by endpoint_pos and then pos, so each endpoint receives its addresses
  // in stored order.
  while (address.Step()) {
    EndpointAddressRow r = EndpointAddressFrom(address);
    const auto at = endpointAt.find(r.endpointPos);
    if (at == endpointAt.end()) {
      // An address whose endpoint_pos matches no endpoint of this array is reported through
      // RowFields as a refusal of that column.
      RowFields(address, "endpoint_address", "endpoint address " + r.address)
          .Refuse("endpoint_pos", "pointing at no row of table endpoint");
    }
    array.endpoints[at->second].addresses.push_back(std::move(r.address));
  }
  return array;
}

std::optional<std::string> SetEndpointAccessible(sqlite3* db, const std::string& localUid,
                                                 bool accessible) {
  // When several endpoints share the local_uid, the owner is the array of the one with the highest
  // array_pos, and then the highest pos.
  static const std::string sql =
      Select(kArrayColumns,
             "FROM storage_array WHERE pos = (SELECT array_pos FROM endpoint WHERE local_uid = ?"
             " ORDER BY array_pos DESC, pos DESC LIMIT 1)");
  Statement owner(db, sql.c_str());
  owner.Bind(1, localUid);
  // When no endpoint has the uid, nothing is updated and nullopt is returned.
  if (!owner.Step()) return std::nullopt;
  const std::string arrayId = ArrayFrom(owner).array.id;
  // This updates every endpoint row with that local_uid, not only the one whose array id is
  // returned.
  Statement(db, "UPDATE endpoint SET accessible = ? WHERE local_uid = ?")
      .Bind(1, Flag(accessible))
      .Bind(2, localUid)
      .Run();
  return arrayId;
}

std::optional<ContainerRow> FindContainerOf(sqlite3* db, const std::string& containerId) {
  static const std::string sql =
      Select(kContainerColumns, "FROM container WHERE id_key = ? ORDER BY pos LIMIT 1");
  Statement row(db, sql.c_str());
  row.Bind(1, ContainerIdText(containerId));
  return OneContainer(row);
}

namespace {

// The daemon learns of a container c through a provider registered on the
// host whose URL is the container's provider URL.
const std::string kExported = "EXISTS(SELECT 1 FROM provider p WHERE p.url = c.vp_url)";

}  // namespace

// normalId is bound to id_key as given, without ContainerIdText, and a container matches only if
// some provider's url equals its vp_url.
std::optional<ContainerRow> FindExportedContainer(sqlite3* db, const std::string& normalId) {
  static const std::string sql = "SELECT " + ColumnsOf("c", kContainerColumns) +
                                 " FROM container c WHERE id_key = ? AND " + kExported +
                                 " ORDER BY pos LIMIT 1";
  Statement row(db, sql.c_str());
  row.Bind(1, normalId);
  return OneContainer(row);
}

// A single LEFT JOIN query yields one row per container array, or one row with NULL array columns
// for a container without arrays. Rows are grouped by c.pos, and visit runs each time the position
// changes and once after the loop. For example, rows (c0, a0), (c0, a1), (c1, NULL) give visit(c0
// with two arrays) and then visit(c1 with none).
void ForEachExportedContainer(sqlite3* db, const std::function<void(const Container&)>& visit) {
  static const std::string sql =
      "SELECT " + ColumnsOf("c", kContainerColumns) + ", " +
      ColumnsOf("a", kContainerArrayColumns) +
      " FROM container c LEFT JOIN container_array a ON a.container_pos = c.pos WHERE " +
      kExported + " ORDER BY c.pos, a.pos";
  // The container_array columns follow the six of the container.
  constexpr int kArrayFirst = 6;
  Statement row(db, sql.c_str());
  std::optional<int64_t> pos;
  Container current;
  while (row.Step()) {
    // On the first row pos is empty, so it compares unequal to any value and starts the first
    // container.
    if (pos != row.Int(0)) {
      if (pos) visit(current);
      ContainerRow next = ContainerFrom(row);
      pos = next.pos;
      current = std::move(next.container);
    }
    // A NULL in this container_array column marks the LEFT JOIN row of a container with no arrays.
    if (!row.IsNull(kArrayFirst + 2)) {
      current.arrays.push_back(ContainerArrayFrom(row, kArrayFirst).arrayId);
    }
  }
  // The last container is visited here; with no exported containers, visit never runs.
  if (pos) visit(current);
}

std::optional<TarnRow> FindTarnIn(sqlite3* db, int64_t containerPos, const std::string& uuid) {
  static const std::string sql = Select(
      kTarnColumns, "FROM tarn WHERE container_pos = ? AND uuid_key = ? ORDER BY pos LIMIT 1");
  // The uuid is compared in the lowercased form UuidKey makes.
  return OneTarn(db, sql, containerPos, UuidKey(uuid));
}

std::optional<TarnRow> FindConfigTarnIn(sqlite3* db, int64_t containerPos,
                                        const std::string& name) {
  static const std::string sql = Select(
      kTarnColumns, "FROM tarn WHERE container_pos = ? AND config_name = ? ORDER BY pos LIMIT 1");
  return OneTarn(db, sql, containerPos, name);
}

std::vector<std::pair<std::string, std::string> > ReadTarnMetadata(sqlite3* db,
                                                                   int64_t containerPos,
                                                                   int64_t tarnPos) {
  static const std::string sql =
      Select(kTarnMetadataColumns,
             "FROM tarn_metadata WHERE container_pos = ? AND tarn_pos = ? ORDER BY pos");
  std::vector<std::pair<std::string, std::string> > metadata;
  Statement row(db, sql.c_str());
  row.Bind(1, containerPos).Bind(2, tarnPos);
  while (row.Step()) metadata.push_back(TarnMetadataFrom(row));
  return metadata;
}

std::vector<Tarn> ReadConfigTarns(sqlite3* db, int64_t containerPos, int64_t offset,
                                  int64_t limit) {
  // Pages through the tarns that have a config name, in pos order. The limit is bound second and
  // the offset third, matching their order in the SQL.
  static const std::string sql =
      Select(kTarnColumns,
             "FROM tarn WHERE container_pos = ? AND config_name IS NOT NULL"
             " ORDER BY pos LIMIT ? OFFSET ?");
  std::vector<Tarn> tarns;
  Statement row(db, sql.c_str());
  row.Bind(1, containerPos).Bind(2, limit).Bind(3, offset);
  while (row.Step()) tarns.push_back(TarnFrom(row).tarn);
  return tarns;
}

void AddTarn(sqlite3* db, int64_t containerPos, const Tarn& t) {
  // Positions are counted per container, so each container's tarns start at 0.
  const int64_t pos = NextPos(
      db, "SELECT coalesce(max(pos) + 1, 0) FROM tarn WHERE container_pos = ?", containerPos);
  InsertTarn(db, containerPos, pos, t);
}

void SetConfigTarnMounted(sqlite3* db, int64_t containerPos, int64_t tarnPos, bool mounted) {
  Statement(db, "UPDATE tarn SET config_mounted = ? WHERE container_pos = ? AND pos = ?")
      .Bind(1, Flag(mounted))
      .Bind(2, containerPos)
      .Bind(3, tarnPos)
      .Run();
}

void RemoveTarn(sqlite3* db, int64_t containerPos, int64_t tarnPos) {
  // Metadata rows go first, as with the other child rows.
  Statement(db, "DELETE FROM tarn_metadata WHERE container_pos = ? AND tarn_pos = ?")
      .Bind(1, containerPos)
      .Bind(2, tarnPos)
      .Run();
  Statement(db, "DELETE FROM tarn WHERE container_pos = ? AND pos = ?")
      .Bind(1, containerPos)
      .Bind(2, tarnPos)
      .Run();
}

bool DaemonRunning(sqlite3* db) {
  static const std::string sql = Select(kDaemonColumns, "FROM daemon");
  Statement row(db, sql.c_str());
  // Only the first daemon row is read; a table without rows is reported as an inconsistent world.
  if (!row.Step()) throw WorldError("the world database is inconsistent (table daemon)");
  return DaemonFrom(row).running;
}

void StoreDaemonRunning(sqlite3* db, bool running) {
  Statement(db, "UPDATE daemon SET running = ?").Bind(1, Flag(running)).Run();
}

void StoreFaultInjectionEnabled(sqlite3* db, bool enabled) {
  Statement(db, "UPDATE daemon SET fault_injection = ?").Bind(1, Flag(enabled)).Run();
}

void StoreSpaceEfficiencyManipulation(sqlite3* db, bool enabled) {
  Statement(db, "UPDATE daemon SET space_efficiency = ?").Bind(1, Flag(enabled)).Run();
}

void StoreDebugSettings(sqlite3* db, const int32_t* logLevel, bool dump,
                        const int32_t* unbindPeriod) {
  // A null pointer binds NULL, and coalesce then keeps the stored value. dump_requests is
  // increased by Flag(dump) rather than set. For example, a null logLevel and unbindPeriod 30
  // change only unbind_period and dump_requests.
  Statement(db,
            "UPDATE daemon SET log_level = coalesce(?, log_level),"
            " dump_requests = dump_requests + ?, unbind_period = coalesce(?, unbind_period)")
      .Bind(1, logLevel ? std::optional<int64_t>(*logLevel) : std::nullopt)
      .Bind(2, Flag(dump))
      .Bind(3, unbindPeriod ? std::optional<int64_t>(*unbindPeriod) : std::nullopt)
      .Run();
}

std::optional<int64_t> FindRule(sqlite3* db, const std::string& operation,
                                const std::string& fault) {
  Statement row(
      db, "SELECT pos FROM fault_rule WHERE operation = ? AND fault = ? ORDER BY pos LIMIT 1");
  row.Bind(1, operation).Bind(2, fault);
  if (!row.Step()) return std::nullopt;
  return row.Int(0);
}

void AddRule(sqlite3* db, const FaultRule& rule) {
  InsertFaultRule(db, NextPos(db, "SELECT coalesce(max(pos) + 1, 0) FROM fault_rule"), rule);
}

void UpdateRule(sqlite3* db, int64_t pos, int32_t frequency, int32_t time) {
  // The int32 values are widened to int64 for Bind.
  Statement(db, "UPDATE fault_rule SET frequency = ?, time = ? WHERE pos = ?")
      .Bind(1, int64_t{frequency})
      .Bind(2, int64_t{time})
      .Bind(3, pos)
      .Run();
}

void RemoveRule(sqlite3* db, int64_t pos) {
  Statement(db, "DELETE FROM fault_rule WHERE pos = ?").Bind(1, pos).Run();
}

void RecordActivation(sqlite3* db, const Activation& a) {
  std::optional<int64_t> pos;
  {
    Statement found(db,
                    "SELECT pos FROM activation WHERE array_id = ? AND provider = ?"
                    " ORDER BY pos LIMIT 1");
    found.Bind(1, a.arrayId).Bind(2, a.provider);
    if (found.Step()) pos = found.Int(0);
  }
  if (pos) {
    // Updated in its place: written anew at the same position.
    Statement(db, "DELETE FROM activation WHERE pos = ?").Bind(1, *pos).Run();
  } else {
    pos = NextPos(db, "SELECT coalesce(max(pos) + 1, 0) FROM activation");
  }
  InsertActivation(db, *pos, a);
}

// Every fault of the provider is removed, children first, and the new one is appended at the end,
// so unlike StoreProvider the old position is not kept.
void ReplaceProviderFault(sqlite3* db, const ProviderFault& fault) {
  Statement(db,
            "DELETE FROM provider_fault_array WHERE fault_pos IN"
            " (SELECT pos FROM provider_fault WHERE provider = ?)")
      .Bind(1, fault.provider)
      .Run();
  Statement(db, "DELETE FROM provider_fault WHERE provider = ?").Bind(1, fault.provider).Run();
  InsertProviderFault(db, NextPos(db, "SELECT coalesce(max(pos) + 1, 0) FROM provider_fault"),
                      fault);
}

void StoreKiroContext(sqlite3* db, const std::optional<std::string>& context) {
  StoreKiro(db, context);
}

}  // namespace HyraSim
