// Storage arrays and their protocol endpoints.
#include <string>
#include <utility>

#include "FieldRules.h"
#include "Tables.h"

namespace HyraSim {

// The endpoint type is checked as a range: SQLite checks an IN list of more
// than two values by building a temporary index for every row written.
const char kArrayTables[] = R"sql(
CREATE TABLE storage_array(pos INTEGER PRIMARY KEY, id TEXT NOT NULL, name TEXT NOT NULL,
  vendor_id TEXT NOT NULL, model_id TEXT NOT NULL) STRICT;
CREATE INDEX storage_array_by_id ON storage_array(id, pos);
CREATE TABLE endpoint(array_pos INTEGER NOT NULL CHECK(array_pos >= 0), pos INTEGER NOT NULL,
  local_uid TEXT NOT NULL, type INTEGER NOT NULL CHECK(type BETWEEN 0 AND 2),
  lun_id TEXT NOT NULL, ip_address TEXT NOT NULL, server_mount TEXT NOT NULL,
  accessible INTEGER NOT NULL CHECK(accessible IN (0, 1)),
  configured INTEGER NOT NULL CHECK(configured IN (0, 1)),
  PRIMARY KEY(array_pos, pos)) STRICT;
CREATE INDEX endpoint_by_uid ON endpoint(local_uid);
CREATE TABLE endpoint_address(array_pos INTEGER NOT NULL CHECK(array_pos >= 0),
  endpoint_pos INTEGER NOT NULL CHECK(endpoint_pos >= 0), pos INTEGER NOT NULL,
  address TEXT NOT NULL, PRIMARY KEY(array_pos, endpoint_pos, pos)) STRICT;
)sql";

// Column list shared by the select in LoadArrays and by ArrayFrom, whose indexes 0 to 4 follow
// this order; changing one means changing the other and the CREATE TABLE above.
const char kArrayColumns[] = "pos, id, name, vendor_id, model_id";

// Reads one storage_array row whose columns start at index first, so the same reader works when
// these columns come after others in a result. The id column (first + 1) names the row for
// RowFields. The endpoints are left empty here; LoadArrays fills them from the endpoint table.
ArrayRow ArrayFrom(const Statement& row, int first) {
  const RowFields a(row, "storage_array", "array " + row.Text(first + 1), first);
  return {a.Int(0, "pos", kSizeRange),
          {a.Text(1, "id"), a.Text(2, "name"), a.Text(3, "vendor_id"), a.Text(4, "model_id"), {}}};
}

const char kEndpointColumns[] =
    "array_pos, pos, local_uid, type, lun_id, ip_address, server_mount, accessible, configured";

// Reads one endpoint row; the local_uid column (first + 2) names it. array_pos and pos come back
// as the row's place in the tree, which LoadArrays turns into vector indexes.
EndpointRow EndpointFrom(const Statement& row, int first) {
  const RowFields e(row, "endpoint", "endpoint " + row.Text(first + 2), first);
  EndpointRow r;
  r.arrayPos = e.Int(0, "array_pos", kSizeRange);
  r.pos = e.Int(1, "pos", kSizeRange);
  ProtocolEndpoint& pe = r.endpoint;
  pe.localUid = e.Text(2, "local_uid");
  // The stored integer must lie between kScsi and kNfs4x before it is cast to EndpointType.
  pe.type = static_cast<EndpointType>(
      e.Int(3, "type", Range{int64_t(EndpointType::kScsi), int64_t(EndpointType::kNfs4x)}));
  pe.lunId = e.Text(4, "lun_id");
  pe.ipAddress = e.Text(5, "ip_address");
  pe.serverMount = e.Text(6, "server_mount");
  pe.accessible = e.Flag(7, "accessible");
  pe.configured = e.Flag(8, "configured");
  return r;
}

const char kEndpointAddressColumns[] = "array_pos, endpoint_pos, pos, address";

// The row's own pos is read only so that it is range-checked. Order among an endpoint's addresses
// comes from the ORDER BY in LoadArrays, so pos is not kept.
EndpointAddressRow EndpointAddressFrom(const Statement& row, int first) {
  const RowFields a(row, "endpoint_address", "endpoint address " + row.Text(first + 3), first);
  EndpointAddressRow r;
  r.arrayPos = a.Int(0, "array_pos", kSizeRange);
  r.endpointPos = a.Int(1, "endpoint_pos", kSizeRange);
  a.Int(2, "pos", kSizeRange);
  r.address = a.Text(3, "address");
  return r;
}

// Loads in three passes, parents before children: arrays, then endpoints ordered by (array_pos,
// pos), then addresses ordered by (array_pos, endpoint_pos, pos), so push_back keeps the saved
// order. Each pass records, for every stored position, the index it got in its vector. The next
// pass looks its parent up there, so children find their parent by its stored position, not by
// assuming positions count from 0 without gaps.
void LoadArrays(sqlite3* db, std::vector<StorageArray>& arrays) {
  ListPositions arrayAt("storage_array");
  Statement array(db, Select(kArrayColumns, "FROM storage_array ORDER BY pos").c_str());
  while (array.Step()) {
    ArrayRow r = ArrayFrom(array);
    arrayAt.Add(r.pos, arrays.size());
    arrays.push_back(std::move(r.array));
  }
  NestedPositions endpointAt("endpoint");
  Statement endpoint(db, Select(kEndpointColumns, "FROM endpoint ORDER BY array_pos, pos").c_str());
  while (endpoint.Step()) {
    EndpointRow r = EndpointFrom(endpoint);
    auto& endpoints =
        arrays[arrayAt.Of(r.arrayPos, RowFields(endpoint, "endpoint", "endpoint " + r.endpoint.localUid),
                          "array_pos")]
            .endpoints;
    // The (array_pos, pos) pair is recorded against the endpoint's index within its own array's
    // vector, which is what the address pass needs.
    endpointAt.Add({r.arrayPos, r.pos}, endpoints.size());
    endpoints.push_back(std::move(r.endpoint));
  }
  Statement address(
      db, Select(kEndpointAddressColumns, "FROM endpoint_address ORDER BY array_pos, endpoint_pos, pos")
              .c_str());
  while (address.Step()) {
    EndpointAddressRow r = EndpointAddressFrom(address);
    const RowFields named(address, "endpoint_address", "endpoint address " + r.address);
    auto& endpoints = arrays[arrayAt.Of(r.arrayPos, named, "array_pos")].endpoints;
    // Two lookups: arrayAt gives the array, then endpointAt, keyed by the pair, gives the index of
    // the endpoint within that array's vector.
    endpoints[endpointAt.Of({r.arrayPos, r.endpointPos}, named, "endpoint_pos")]
        .addresses.push_back(std::move(r.address));
  }
}

// Writes arrays into the empty tables CreateSchema made. Every pos is the vector index, so a saved
// world has positions 0..n-1 and its children point at them; array 1's endpoint 2's address 0
// becomes the row (1, 2, 0, address). The three statements are prepared once, and each Run resets
// and clears their bindings, so every column is bound again on each pass.
void SaveArrays(sqlite3* db, const std::vector<StorageArray>& arrays) {
  Statement array(db, "INSERT INTO storage_array VALUES(?, ?, ?, ?, ?)");
  Statement endpoint(db, "INSERT INTO endpoint VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)");
  Statement address(db, "INSERT INTO endpoint_address VALUES(?, ?, ?, ?)");
  for (size_t i = 0; i < arrays.size(); ++i) {
    const StorageArray& a = arrays[i];
    array.Bind(1, int64_t(i)).Bind(2, KeepableText(a.id, "storage_array", "id"));
    array.Bind(3, KeepableText(a.name, "storage_array", "name"));
    array.Bind(4, KeepableText(a.vendorId, "storage_array", "vendor_id"));
    array.Bind(5, KeepableText(a.modelId, "storage_array", "model_id")).Run();
    for (size_t j = 0; j < a.endpoints.size(); ++j) {
      const ProtocolEndpoint& pe = a.endpoints[j];
      endpoint.Bind(1, int64_t(i)).Bind(2, int64_t(j));
      endpoint.Bind(3, KeepableText(pe.localUid, "endpoint", "local_uid"));
      endpoint.Bind(4, int64_t(pe.type)).Bind(5, KeepableText(pe.lunId, "endpoint", "lun_id"));
      endpoint.Bind(6, KeepableText(pe.ipAddress, "endpoint", "ip_address"));
      endpoint.Bind(7, KeepableText(pe.serverMount, "endpoint", "server_mount"));
      endpoint.Bind(8, Flag(pe.accessible)).Bind(9, Flag(pe.configured)).Run();
      for (size_t k = 0; k < pe.addresses.size(); ++k) {
        address.Bind(1, int64_t(i)).Bind(2, int64_t(j)).Bind(3, int64_t(k));
        address.Bind(4, KeepableText(pe.addresses[k], "endpoint_address", "address")).Run();
      }
    }
  }
}

}  // namespace HyraSim
