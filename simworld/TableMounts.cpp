// The container file systems mounted on the host.
#include <string>
#include <utility>

#include "FieldRules.h"
#include "Tables.h"
#include "simworld/ContainerId.h"

namespace HyraSim {

// Stores each mounted container file system as a mount row keyed by its list position, and each of
// its array ids as a mount_array row keyed by that position and the id's own index. SaveMounts
// numbers the mounts 0, 1, 2 and so on, and InsertMount writes one mount followed by all of its
// arrays. LoadMounts first reads the mounts in position order and records which vector slot each
// position went to. It then reads the array rows sorted by (mount_pos, pos) and attaches each one
// to its mount, so every mount gets its arrays back in the order they were saved.
const char kMountTables[] = R"sql(
CREATE TABLE mount(pos INTEGER PRIMARY KEY, name TEXT NOT NULL, id TEXT NOT NULL,
  id_key TEXT NOT NULL) STRICT;
CREATE INDEX mount_by_name ON mount(name, pos);
CREATE INDEX mount_by_id ON mount(id_key, pos);
CREATE TABLE mount_array(mount_pos INTEGER NOT NULL CHECK(mount_pos >= 0), pos INTEGER NOT NULL,
  array_id TEXT NOT NULL, PRIMARY KEY(mount_pos, pos)) STRICT;
CREATE INDEX mount_array_by_array ON mount_array(array_id, mount_pos);
)sql";

const char kMountColumns[] = "pos, name, id, id_key";

MountRow MountFrom(const Statement& row, int first) {
  const RowFields m(row, "mount", "mount " + row.Text(first + 1), first);
  MountRow r{m.Int(0, "pos", kSizeRange), {m.Text(1, "name"), m.ContainerId(2, "id"), {}}};
  // The expected key is the normal form of the id just decoded, which holds id_key to the form
  // that look-ups by id compare against.
  m.Key(3, "id_key", ContainerIdText(r.mount.id));
  return r;
}

void InsertMount(sqlite3* db, int64_t pos, const Mount& mount) {
  Statement(db, "INSERT INTO mount VALUES(?, ?, ?, ?)")
      .Bind(1, pos)
      .Bind(2, KeepableText(mount.name, "mount", "name"))
      .Bind(3, KeepableText(mount.id, "mount", "id"))
      .Bind(4, ContainerIdText(mount.id))
      .Run();
  Statement array(db, "INSERT INTO mount_array VALUES(?, ?, ?)");
  for (size_t i = 0; i < mount.arrays.size(); ++i) {
    // One prepared statement is rebound on each pass, and pos is the index in mount.arrays. That
    // is what lets LoadMounts restore the same order.
    array.Bind(1, pos).Bind(2, int64_t(i));
    array.Bind(3, KeepableText(mount.arrays[i], "mount_array", "array_id")).Run();
  }
}

void LoadMounts(sqlite3* db, std::vector<Mount>& mounted) {
  ListPositions mountAt("mount");
  Statement mount(db, (std::string("SELECT ") + kMountColumns + " FROM mount ORDER BY pos").c_str());
  while (mount.Step()) {
    MountRow r = MountFrom(mount);
    mountAt.Add(r.pos, mounted.size());
    mounted.push_back(std::move(r.mount));
  }
  Statement array(db, "SELECT mount_pos, pos, array_id FROM mount_array ORDER BY mount_pos, pos");
  while (array.Step()) {
    const RowFields a(array, "mount_array", "mount array " + array.Text(2));
    const size_t at = mountAt.Of(a.Int(0, "mount_pos", kSizeRange), a, "mount_pos");
    // pos is only range-checked here, because the ORDER BY has already placed the rows in order.
    a.Int(1, "pos", kSizeRange);
    mounted[at].arrays.push_back(a.Text(2, "array_id"));
  }
}

void SaveMounts(sqlite3* db, const std::vector<Mount>& mounted) {
  for (size_t i = 0; i < mounted.size(); ++i) InsertMount(db, int64_t(i), mounted[i]);
}

}  // namespace HyraSim
