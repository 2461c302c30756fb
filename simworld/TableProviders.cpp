// The providers registered on the host, the arrays each serves, and the
// host's Kiro context.
#include <string>
#include <utility>

#include "FieldRules.h"
#include "Tables.h"

namespace HyraSim {

// Stores the providers registered on the host as provider rows keyed by list position. Each
// provider's arrays become provider_array rows keyed by (provider_pos, pos), each carrying an
// active flag and a 32-bit priority. The host's Kiro context lives in table host. Saving numbers
// the providers from 0, and InsertProvider writes a provider followed by its arrays. Loading reads
// the providers in position order and records the slot each position landed in, then appends every
// array row to the provider its provider_pos names, sorted so each provider keeps its arrays'
// saved order. The Kiro context is read and written apart from the providers.
const char kProviderTables[] = R"sql(
CREATE TABLE provider(pos INTEGER PRIMARY KEY, name TEXT NOT NULL, url TEXT NOT NULL,
  reserved TEXT NOT NULL) STRICT;
CREATE INDEX provider_by_name ON provider(name, pos);
CREATE INDEX provider_by_url ON provider(url);
CREATE TABLE provider_array(provider_pos INTEGER NOT NULL CHECK(provider_pos >= 0),
  pos INTEGER NOT NULL, array_id TEXT NOT NULL,
  is_active INTEGER NOT NULL CHECK(is_active IN (0, 1)),
  priority INTEGER NOT NULL CHECK(priority BETWEEN -2147483648 AND 2147483647),
  PRIMARY KEY(provider_pos, pos)) STRICT;
CREATE TABLE host(kiro_context TEXT) STRICT;
)sql";

const char kProviderColumns[] = "pos, name, url, reserved";

ProviderRow ProviderFrom(const Statement& row, int first) {
  const RowFields p(row, "provider", "provider " + row.Text(first + 1), first);
  // The arrays list is left empty here; LoadProviders fills it from provider_array afterwards.
  return {p.Int(0, "pos", kSizeRange),
          {p.Text(1, "name"), p.Text(2, "url"), p.Text(3, "reserved"), {}}};
}

const char kProviderArrayColumns[] = "provider_pos, pos, array_id, is_active, priority";

ProviderArray ProviderArrayFrom(const Statement& row, int first) {
  const RowFields a(row, "provider_array", "provider array " + row.Text(first + 2), first);
  a.Int(0, "provider_pos", kSizeRange);
  a.Int(1, "pos", kSizeRange);
  // The value is checked against the int32 range before the cast, matching the column's CHECK, so
  // the narrowing never changes it.
  return {a.Text(2, "array_id"), a.Flag(3, "is_active"),
          static_cast<int32_t>(a.Int(4, "priority", kInt32Range))};
}

void InsertProvider(sqlite3* db, int64_t pos, const Provider& p) {
  Statement(db, "INSERT INTO provider VALUES(?, ?, ?, ?)")
      .Bind(1, pos)
      .Bind(2, KeepableText(p.name, "provider", "name"))
      .Bind(3, KeepableText(p.url, "provider", "url"))
      .Bind(4, KeepableText(p.reserved, "provider", "reserved"))
      .Run();
  Statement array(db, "INSERT INTO provider_array VALUES(?, ?, ?, ?, ?)");
  for (size_t i = 0; i < p.arrays.size(); ++i) {
    const ProviderArray& a = p.arrays[i];
    array.Bind(1, pos).Bind(2, int64_t(i));
    array.Bind(3, KeepableText(a.arrayId, "provider_array", "array_id"));
    // Flag stores isActive as 0 or 1, as the is_active CHECK demands. int64_t{} widens the
    // priority without any narrowing.
    array.Bind(4, Flag(a.isActive)).Bind(5, int64_t{a.priority}).Run();
  }
}

void StoreKiro(sqlite3* db, const std::optional<std::string>& context) {
  // An UPDATE with no WHERE writes into whichever host rows exist and inserts none. On an empty
  // host table the context is not stored at all.
  Statement(db, "UPDATE host SET kiro_context = ?")
      .Bind(1, KeepableText(context, "host", "kiro_context"))
      .Run();
}

void LoadProviders(sqlite3* db, std::vector<Provider>& providers) {
  ListPositions providerAt("provider");
  Statement provider(db, (std::string("SELECT ") + kProviderColumns + " FROM provider ORDER BY pos")
                             .c_str());
  while (provider.Step()) {
    ProviderRow r = ProviderFrom(provider);
    providerAt.Add(r.pos, providers.size());
    providers.push_back(std::move(r.provider));
  }
  Statement array(db, (std::string("SELECT ") + kProviderArrayColumns +
                       " FROM provider_array ORDER BY provider_pos, pos")
                          .c_str());
  while (array.Step()) {
    ProviderArray a = ProviderArrayFrom(array);
    // The RowFields inside ProviderArrayFrom is gone by now, so a fresh one names this row by its
    // array id for the look-up of its provider.
    const RowFields named(array, "provider_array", "provider array " + a.arrayId);
    // provider_pos is read raw here because ProviderArrayFrom has already range-checked it.
    providers[providerAt.Of(array.Int(0), named, "provider_pos")].arrays.push_back(std::move(a));
  }
}

void LoadKiro(sqlite3* db, std::optional<std::string>& context) {
  Statement row(db, "SELECT kiro_context FROM host");
  // A missing host row is refused as an inconsistent database rather than read as no context. A
  // NULL kiro_context comes back as the empty optional.
  if (!row.Step()) throw WorldError("the world database is inconsistent (table host)");
  context = RowFields(row, "host", "host").TextOrNull(0, "kiro_context");
}

void SaveProviders(sqlite3* db, const std::vector<Provider>& providers) {
  for (size_t i = 0; i < providers.size(); ++i) InsertProvider(db, int64_t(i), providers[i]);
}

}  // namespace HyraSim
