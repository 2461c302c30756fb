// What the daemon was told: its settings, fault rules, provider activations
// and injected provider faults.
#include <string>

#include "FieldRules.h"
#include "Tables.h"

namespace HyraSim {
// The daemon table holds the settings as one row with no key, and LoadDaemon reads only its first
// row. log_level may take only the seven listed values and status only the five listed words;
// LoadDaemon checks both again, with IsDaemonLogLevel and IsProviderStatus. provider_fault_array
// rows point at their fault by fault_pos.
const char kDaemonTables[] = R"sql(
CREATE TABLE daemon(
  running INTEGER NOT NULL CHECK(running IN (0, 1)),
  log_level INTEGER NOT NULL CHECK(log_level IN (1, 2, 4, 8, 16, 32, 64)),
  dump_requests INTEGER NOT NULL CHECK(dump_requests >= 0),
  unbind_period INTEGER NOT NULL CHECK(unbind_period BETWEEN 0 AND 2147483647),
  fault_injection INTEGER NOT NULL CHECK(fault_injection IN (0, 1)),
  space_efficiency INTEGER NOT NULL CHECK(space_efficiency IN (0, 1))) STRICT;
CREATE TABLE fault_rule(pos INTEGER PRIMARY KEY, operation TEXT NOT NULL, fault TEXT NOT NULL,
  frequency INTEGER NOT NULL CHECK(frequency BETWEEN -2147483648 AND 2147483647),
  time INTEGER NOT NULL CHECK(time BETWEEN -2147483648 AND 2147483647)) STRICT;
CREATE INDEX fault_rule_by_key ON fault_rule(operation, fault, pos);
CREATE TABLE activation(pos INTEGER PRIMARY KEY, array_id TEXT NOT NULL, provider TEXT NOT NULL,
  active INTEGER NOT NULL CHECK(active IN (0, 1)), active_provider_url TEXT NOT NULL) STRICT;
CREATE INDEX activation_by_key ON activation(array_id, provider, pos);
CREATE TABLE provider_fault(pos INTEGER PRIMARY KEY, provider TEXT NOT NULL, url TEXT NOT NULL,
  status TEXT NOT NULL CHECK(status IN ('online', 'offline', 'syncError', 'unknown', 'default')))
  STRICT;
CREATE INDEX provider_fault_by_provider ON provider_fault(provider, pos);
CREATE TABLE provider_fault_array(fault_pos INTEGER NOT NULL CHECK(fault_pos >= 0),
  pos INTEGER NOT NULL, array_id TEXT NOT NULL, is_active INTEGER NOT NULL CHECK(is_active IN (0, 1)),
  PRIMARY KEY(fault_pos, pos)) STRICT;
)sql";

const char kDaemonColumns[] =
    "running, log_level, dump_requests, unbind_period, fault_injection, space_efficiency";

// Reads the settings row. log_level is first checked against kInt32Range, then refused with its
// value and kDaemonLogLevelRule when IsDaemonLogLevel rejects it, so a value inside the range can
// still be refused.
Daemon DaemonFrom(const Statement& row, int first) {
  const RowFields d(row, "daemon", "daemon", first);
  Daemon daemon;
  daemon.running = d.Flag(0, "running");
  const int64_t level = d.Int(1, "log_level", kInt32Range);
  if (!IsDaemonLogLevel(level)) {
    d.Refuse("log_level", std::to_string(level) + ", and it " + kDaemonLogLevelRule);
  }
  daemon.logLevel = static_cast<int32_t>(level);
  daemon.dumpRequests = d.Int(2, "dump_requests", kSizeRange);
  // unbind_period must lie within kPeriodRange before its narrowing to int32_t.
  daemon.unbindPeriod = static_cast<int32_t>(d.Int(3, "unbind_period", kPeriodRange));
  daemon.faultInjectionEnabled = d.Flag(4, "fault_injection");
  daemon.spaceEfficiencyManipulation = d.Flag(5, "space_efficiency");
  return daemon;
}

const char kFaultRuleColumns[] = "pos, operation, fault, frequency, time";

// Named by operation and fault, columns first + 1 and first + 2. pos is range-checked and dropped:
// the order of daemon.rules comes from the ORDER BY pos in LoadDaemon.
FaultRule FaultRuleFrom(const Statement& row, int first) {
  const RowFields r(row, "fault_rule",
                    "fault rule " + row.Text(first + 1) + ", " + row.Text(first + 2), first);
  r.Int(0, "pos", kSizeRange);
  return {r.Text(1, "operation"), r.Text(2, "fault"),
          static_cast<int32_t>(r.Int(3, "frequency", kInt32Range)),
          static_cast<int32_t>(r.Int(4, "time", kInt32Range))};
}

// Writes one rule at position pos, widening frequency and time to int64_t for binding; the
// temporary Statement goes back to the cache after Run.
void InsertFaultRule(sqlite3* db, int64_t pos, const FaultRule& rule) {
  Statement(db, "INSERT INTO fault_rule VALUES(?, ?, ?, ?, ?)")
      .Bind(1, pos)
      .Bind(2, KeepableText(rule.operation, "fault_rule", "operation"))
      .Bind(3, KeepableText(rule.fault, "fault_rule", "fault"))
      .Bind(4, int64_t{rule.frequency})
      .Bind(5, int64_t{rule.time})
      .Run();
}

const char kActivationColumns[] = "pos, array_id, provider, active, active_provider_url";

// Named by array_id; as with fault rules, pos is only checked.
Activation ActivationFrom(const Statement& row, int first) {
  const RowFields a(row, "activation", "activation of " + row.Text(first + 1), first);
  a.Int(0, "pos", kSizeRange);
  return {a.Text(1, "array_id"), a.Text(2, "provider"), a.Flag(3, "active"),
          a.Text(4, "active_provider_url")};
}

void InsertActivation(sqlite3* db, int64_t pos, const Activation& a) {
  Statement(db, "INSERT INTO activation VALUES(?, ?, ?, ?, ?)")
      .Bind(1, pos)
      .Bind(2, KeepableText(a.arrayId, "activation", "array_id"))
      .Bind(3, KeepableText(a.provider, "activation", "provider"))
      .Bind(4, Flag(a.active))
      .Bind(5, KeepableText(a.activeProviderUrl, "activation", "active_provider_url"))
      .Run();
}

// Writes the fault, then each of its arrays with fault_pos set to pos and its own index as pos, so
// LoadDaemon can regroup them. A status outside the table's CHECK list makes the step fail, and
// Run's Step then throws through ThrowSqlError.
void InsertProviderFault(sqlite3* db, int64_t pos, const ProviderFault& f) {
  Statement(db, "INSERT INTO provider_fault VALUES(?, ?, ?, ?)")
      .Bind(1, pos)
      .Bind(2, KeepableText(f.provider, "provider_fault", "provider"))
      .Bind(3, KeepableText(f.url, "provider_fault", "url"))
      .Bind(4, KeepableText(f.status, "provider_fault", "status"))
      .Run();
  Statement array(db, "INSERT INTO provider_fault_array VALUES(?, ?, ?, ?)");
  for (size_t i = 0; i < f.arrays.size(); ++i) {
    array.Bind(1, pos).Bind(2, int64_t(i));
    array.Bind(3, KeepableText(f.arrays[i].arrayId, "provider_fault_array", "array_id"));
    array.Bind(4, Flag(f.arrays[i].isActive)).Run();
  }
}

// Loads in order: the settings row, then rules and activations in pos order, then provider faults.
// Each fault's stored pos is recorded against its index in providerFaults, so provider_fault_array
// rows, ordered by (fault_pos, pos), are appended to the right fault. An empty daemon table is
// refused as inconsistent.
void LoadDaemon(sqlite3* db, Daemon& daemon) {
  Statement row(db, (std::string("SELECT ") + kDaemonColumns + " FROM daemon").c_str());
  if (!row.Step()) throw WorldError("the world database is inconsistent (table daemon)");
  daemon = DaemonFrom(row);

  Statement rules(db, (std::string("SELECT ") + kFaultRuleColumns + " FROM fault_rule ORDER BY pos")
                          .c_str());
  while (rules.Step()) daemon.rules.push_back(FaultRuleFrom(rules));
  Statement activations(
      db, (std::string("SELECT ") + kActivationColumns + " FROM activation ORDER BY pos").c_str());
  while (activations.Step()) daemon.activations.push_back(ActivationFrom(activations));

  ListPositions faultAt("provider_fault");
  // Provider faults are read with fixed column indexes from 0, and status is checked against
  // IsProviderStatus in addition to the table's CHECK.
  Statement faults(db, "SELECT pos, provider, url, status FROM provider_fault ORDER BY pos");
  while (faults.Step()) {
    const RowFields f(faults, "provider_fault", "provider fault of " + faults.Text(1));
    const int64_t pos = f.Int(0, "pos", kSizeRange);
    const std::string status = f.Text(3, "status");
    if (!IsProviderStatus(status))
      f.Refuse("status", "\"" + status + "\", and it " + kProviderStatusRule);
    faultAt.Add(pos, daemon.providerFaults.size());
    daemon.providerFaults.push_back({f.Text(1, "provider"), f.Text(2, "url"), status, {}});
  }
  Statement faultArrays(db,
                        "SELECT fault_pos, pos, array_id, is_active FROM provider_fault_array"
                        " ORDER BY fault_pos, pos");
  while (faultArrays.Step()) {
    const RowFields a(faultArrays, "provider_fault_array",
                      "provider fault array " + faultArrays.Text(2));
    // fault_pos is range-checked, then looked up in faultAt for the fault's index in
    // providerFaults.
    const size_t fault = faultAt.Of(a.Int(0, "fault_pos", kSizeRange), a, "fault_pos");
    a.Int(1, "pos", kSizeRange);
    daemon.providerFaults[fault].arrays.push_back({a.Text(2, "array_id"), a.Flag(3, "is_active")});
  }
}

// Writes the settings row, then each list with pos equal to its vector index, into the empty
// tables CreateSchema made; provider faults bring their arrays along through InsertProviderFault.
void SaveDaemon(sqlite3* db, const Daemon& daemon) {
  Statement(db, "INSERT INTO daemon VALUES(?, ?, ?, ?, ?, ?)")
      .Bind(1, Flag(daemon.running))
      .Bind(2, int64_t{daemon.logLevel})
      .Bind(3, daemon.dumpRequests)
      .Bind(4, int64_t{daemon.unbindPeriod})
      .Bind(5, Flag(daemon.faultInjectionEnabled))
      .Bind(6, Flag(daemon.spaceEfficiencyManipulation))
      .Run();
  for (size_t i = 0; i < daemon.rules.size(); ++i) InsertFaultRule(db, int64_t(i), daemon.rules[i]);
  for (size_t i = 0; i < daemon.activations.size(); ++i) {
    InsertActivation(db, int64_t(i), daemon.activations[i]);
  }
  for (size_t i = 0; i < daemon.providerFaults.size(); ++i) {
    InsertProviderFault(db, int64_t(i), daemon.providerFaults[i]);
  }
}

}  // namespace HyraSim
