// Containers, the arrays that back them, their tarns and the tarns' metadata.
#include <string>
#include <utility>

#include "FieldRules.h"
#include "Tables.h"
#include "simworld/ContainerId.h"

namespace HyraSim {
// id_key and uuid_key hold forms derived from id and uuid (ContainerIdText, UuidKey), written
// beside them on save. The container indexes each end in pos, and the tarn indexes lead with
// container_pos. A NULL config_name marks a tarn that is no config-tarn; unshared_size_mb and
// storage_profile may also be NULL.
const char kContainerTables[] = R"sql(
CREATE TABLE container(pos INTEGER PRIMARY KEY, name TEXT NOT NULL, id TEXT NOT NULL,
  vp_url TEXT NOT NULL, max_tarn_size_mb INTEGER NOT NULL CHECK(max_tarn_size_mb >= 0),
  id_key TEXT NOT NULL) STRICT;
CREATE INDEX container_by_name ON container(name, pos);
CREATE INDEX container_by_id ON container(id_key, pos);
CREATE INDEX container_by_url ON container(vp_url, pos);
CREATE TABLE container_array(container_pos INTEGER NOT NULL CHECK(container_pos >= 0),
  pos INTEGER NOT NULL, array_id TEXT NOT NULL, PRIMARY KEY(container_pos, pos)) STRICT;
CREATE TABLE tarn(container_pos INTEGER NOT NULL CHECK(container_pos >= 0), pos INTEGER NOT NULL,
  uuid TEXT NOT NULL, logical_size_mb INTEGER NOT NULL CHECK(logical_size_mb >= 0),
  committed_size_mb INTEGER NOT NULL CHECK(committed_size_mb >= 0),
  unshared_size_mb INTEGER CHECK(unshared_size_mb >= 0), storage_profile TEXT,
  block_size INTEGER NOT NULL CHECK(block_size >= 1),
  accessibility INTEGER NOT NULL CHECK(accessibility BETWEEN -2147483648 AND 2147483647),
  config_name TEXT, config_policy TEXT NOT NULL, config_vm_uuid TEXT NOT NULL,
  config_mounted INTEGER NOT NULL CHECK(config_mounted IN (0, 1)), uuid_key TEXT NOT NULL,
  PRIMARY KEY(container_pos, pos)) STRICT;
CREATE INDEX tarn_by_uuid ON tarn(container_pos, uuid_key, pos);
CREATE INDEX tarn_by_config_name ON tarn(container_pos, config_name, pos);
CREATE TABLE tarn_metadata(container_pos INTEGER NOT NULL CHECK(container_pos >= 0),
  tarn_pos INTEGER NOT NULL CHECK(tarn_pos >= 0), pos INTEGER NOT NULL, key TEXT NOT NULL,
  value TEXT NOT NULL, PRIMARY KEY(container_pos, tarn_pos, pos)) STRICT;
)sql";

const char kContainerColumns[] = "pos, name, id, vp_url, max_tarn_size_mb, id_key";

// Reads one container row from column first on, named by its name column. Arrays and tarns are
// left empty for LoadContainers to fill.
ContainerRow ContainerFrom(const Statement& row, int first) {
  const RowFields c(row, "container", "container " + row.Text(first + 1), first);
  ContainerRow r{c.Int(0, "pos", kSizeRange),
                 Container{c.Text(1, "name"),
                           c.ContainerId(2, "id"),
                           c.Text(3, "vp_url"),
                           c.Int(4, "max_tarn_size_mb", kSizeRange),
                           {},
                           {}}};
  // Key is given the key recomputed from the id just read, so the stored id_key is held to the one
  // ContainerIdText derives.
  c.Key(5, "id_key", ContainerIdText(r.container.id));
  return r;
}

const char kContainerArrayColumns[] = "container_pos, pos, array_id";

// Reads a container_array row; its pos is only range-checked, since the order of a container's
// arrays comes from the ORDER BY when loading.
ContainerArrayRow ContainerArrayFrom(const Statement& row, int first) {
  const RowFields a(row, "container_array", "container array " + row.Text(first + 2), first);
  ContainerArrayRow r{a.Int(0, "container_pos", kSizeRange), {}};
  a.Int(1, "pos", kSizeRange);
  r.arrayId = a.Text(2, "array_id");
  return r;
}

const char kTarnColumns[] =
    "container_pos, pos, uuid, logical_size_mb, committed_size_mb, unshared_size_mb,"
    " storage_profile, block_size, accessibility, config_name, config_policy, config_vm_uuid,"
    " config_mounted, uuid_key";

// Reads one tarn row, named by its uuid column (first + 2). Size columns must lie in kSizeRange,
// block_size in kBlockSizeRange, and accessibility in kInt32Range before its cast to int32_t.
TarnRow TarnFrom(const Statement& row, int first) {
  const RowFields r(row, "tarn", "tarn " + row.Text(first + 2), first);
  TarnRow result;
  result.containerPos = r.Int(0, "container_pos", kSizeRange);
  result.pos = r.Int(1, "pos", kSizeRange);
  Tarn& t = result.tarn;
  t.uuid = r.Text(2, "uuid");
  t.logicalSizeMB = r.Int(3, "logical_size_mb", kSizeRange);
  t.committedSizeMB = r.Int(4, "committed_size_mb", kSizeRange);
  t.unsharedSizeMB = r.IntOrNull(5, "unshared_size_mb", kSizeRange);
  t.storageProfile = r.TextOrNull(6, "storage_profile");
  t.blockSize = r.Int(7, "block_size", kBlockSizeRange);
  t.accessibility = static_cast<int32_t>(r.Int(8, "accessibility", kInt32Range));
  const std::optional<std::string> name = r.TextOrNull(9, "config_name");
  // A tarn that is no config-tarn keeps empty config columns all the same.
  ConfigTarn config{name.value_or(std::string()), r.Text(10, "config_policy"),
                    r.Text(11, "config_vm_uuid"), r.Flag(12, "config_mounted")};
  // Only a NULL config_name means no configTarn; a non-NULL but empty name still makes one, so an
  // empty name comes back as it was saved.
  if (name) t.configTarn = std::move(config);
  // As with id_key, the stored uuid_key is checked against UuidKey of the uuid just read.
  r.Key(13, "uuid_key", UuidKey(t.uuid));
  return result;
}

// Writes one tarn and its metadata. The Statement is a temporary given back at the end of the full
// expression, so calling this once per tarn can reuse the cached prepared statement. Without a
// configTarn, config_name is NULL, policy and VM uuid are empty text and config_mounted is 0,
// which TarnFrom reads back as no configTarn. Metadata entries are stored with pos equal to their
// index, keeping their order.
void InsertTarn(sqlite3* db, int64_t containerPos, int64_t pos, const Tarn& t) {
  const ConfigTarn* ct = t.configTarn ? &*t.configTarn : nullptr;
  Statement(db, "INSERT INTO tarn VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
      .Bind(1, containerPos)
      .Bind(2, pos)
      .Bind(3, KeepableText(t.uuid, "tarn", "uuid"))
      .Bind(4, t.logicalSizeMB)
      .Bind(5, t.committedSizeMB)
      .Bind(6, t.unsharedSizeMB)
      .Bind(7, KeepableText(t.storageProfile, "tarn", "storage_profile"))
      .Bind(8, t.blockSize)
      .Bind(9, int64_t{t.accessibility})
      .Bind(10, ct ? std::optional<std::string>(KeepableText(ct->name, "tarn", "config_name"))
                   : std::nullopt)
      .Bind(11, ct ? KeepableText(ct->policy, "tarn", "config_policy") : std::string())
      .Bind(12, ct ? KeepableText(ct->vmUuid, "tarn", "config_vm_uuid") : std::string())
      .Bind(13, Flag(ct != nullptr && ct->mounted))
      .Bind(14, UuidKey(t.uuid))
      .Run();
  Statement metadata(db, "INSERT INTO tarn_metadata VALUES(?, ?, ?, ?, ?)");
  for (size_t i = 0; i < t.metadata.size(); ++i) {
    metadata.Bind(1, containerPos).Bind(2, pos).Bind(3, int64_t(i));
    metadata.Bind(4, KeepableText(t.metadata[i].first, "tarn_metadata", "key"));
    metadata.Bind(5, KeepableText(t.metadata[i].second, "tarn_metadata", "value")).Run();
  }
}

const char kTarnMetadataColumns[] = "container_pos, tarn_pos, pos, key, value";

// Checks the three position columns only for range and answers the key and value; LoadContainers
// reads columns 0 and 1 again to place the entry.
std::pair<std::string, std::string> TarnMetadataFrom(const Statement& row, int first) {
  const RowFields m(row, "tarn_metadata", "tarn metadata " + row.Text(first + 3), first);
  m.Int(0, "container_pos", kSizeRange);
  m.Int(1, "tarn_pos", kSizeRange);
  m.Int(2, "pos", kSizeRange);
  return {m.Text(3, "key"), m.Text(4, "value")};
}

// Four passes, parents first: containers, their array ids, tarns, then tarn metadata. Each child
// table is ordered by its parent positions and then pos, so push_back keeps the saved order.
// containerAt maps a stored container pos to its vector index, and tarnAt maps a (container_pos,
// pos) pair to a tarn's index within its container.
void LoadContainers(sqlite3* db, std::vector<Container>& containers) {
  ListPositions containerAt("container");
  Statement container(db, Select(kContainerColumns, "FROM container ORDER BY pos").c_str());
  while (container.Step()) {
    ContainerRow r = ContainerFrom(container);
    containerAt.Add(r.pos, containers.size());
    containers.push_back(std::move(r.container));
  }
  Statement array(
      db, Select(kContainerArrayColumns, "FROM container_array ORDER BY container_pos, pos").c_str());
  while (array.Step()) {
    ContainerArrayRow r = ContainerArrayFrom(array);
    const RowFields named(array, "container_array", "container array " + r.arrayId);
    containers[containerAt.Of(r.containerPos, named, "container_pos")].arrays.push_back(
        std::move(r.arrayId));
  }
  NestedPositions tarnAt("tarn");
  Statement tarn(db, Select(kTarnColumns, "FROM tarn ORDER BY container_pos, pos").c_str());
  while (tarn.Step()) {
    TarnRow r = TarnFrom(tarn);
    const RowFields named(tarn, "tarn", "tarn " + r.tarn.uuid);
    auto& tarns = containers[containerAt.Of(r.containerPos, named, "container_pos")].tarns;
    tarnAt.Add({r.containerPos, r.pos}, tarns.size());
    tarns.push_back(std::move(r.tarn));
  }
  Statement metadata(
      db, Select(kTarnMetadataColumns, "FROM tarn_metadata ORDER BY container_pos, tarn_pos, pos")
              .c_str());
  while (metadata.Step()) {
    auto entry = TarnMetadataFrom(metadata);
    const RowFields named(metadata, "tarn_metadata", "tarn metadata " + entry.first);
    // Columns 0 and 1 were range-checked by TarnMetadataFrom just above, so they are read raw
    // here.
    const int64_t containerPos = metadata.Int(0);
    auto& tarns = containers[containerAt.Of(containerPos, named, "container_pos")].tarns;
    tarns[tarnAt.Of({containerPos, metadata.Int(1)}, named, "tarn_pos")].metadata.push_back(
        std::move(entry));
  }
}

// Like SaveArrays, pos is the vector index, so containers get 0..n-1 and each tarn's container_pos
// is its container's index; container 0's third tarn is stored as (0, 2, ...). Column 6 carries
// ContainerIdText of the id, the key that ContainerFrom later checks. Tarns go through InsertTarn,
// which also writes their metadata.
void SaveContainers(sqlite3* db, const std::vector<Container>& containers) {
  Statement container(db, "INSERT INTO container VALUES(?, ?, ?, ?, ?, ?)");
  Statement array(db, "INSERT INTO container_array VALUES(?, ?, ?)");
  for (size_t i = 0; i < containers.size(); ++i) {
    const Container& c = containers[i];
    container.Bind(1, int64_t(i)).Bind(2, KeepableText(c.name, "container", "name"));
    container.Bind(3, KeepableText(c.id, "container", "id"));
    container.Bind(4, KeepableText(c.vpUrl, "container", "vp_url"));
    container.Bind(5, c.maxTarnSizeMB).Bind(6, ContainerIdText(c.id)).Run();
    for (size_t j = 0; j < c.arrays.size(); ++j) {
      array.Bind(1, int64_t(i)).Bind(2, int64_t(j));
      array.Bind(3, KeepableText(c.arrays[j], "container_array", "array_id")).Run();
    }
    for (size_t j = 0; j < c.tarns.size(); ++j) InsertTarn(db, int64_t(i), int64_t(j), c.tarns[j]);
  }
}

}  // namespace HyraSim
