// The scenario's records mapped to the world's model: defaults, ranges,
// names and ids that must be unique, references that must resolve.
#include <algorithm>
#include <cctype>
#include <string>
#include <unordered_set>

#include "FieldRules.h"
#include "ScenarioJson.h"
#include "simworld/ContainerId.h"
#include "simworld/Scenario.h"
#include "simworld/World.h"

namespace HyraSim {
namespace {

using namespace ScenarioJson;

// Each byte is cast to unsigned char before std::tolower, because a negative char value is
// undefined for it; only ReadContainers uses this, to compare tarn uuids without regard to case.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// A rule's key joins operation and fault with a NUL, which AsText refuses inside either text, so
// ("ab", "c") and ("a", "bc") stay distinct keys; the ", " form is only what a refusal shows.
void ReadFaultInjection(Record& faultInjection, Daemon& daemon) {
  daemon.faultInjectionEnabled = faultInjection.Boolean("enabled", false);
  UniqueKeys keys("rule");
  ForEach(faultInjection, "rules", [&](Record& r) {
    FaultRule rule;
    // An absent operation becomes "*", while fault has no fallback and must be given.
    rule.operation = r.Text("operation", "*");
    rule.fault = r.Text("fault");
    // The cast relies on kInt32Range keeping the value within int32_t; an absent frequency or time
    // reads as -1.
    rule.frequency = static_cast<int32_t>(r.Integer("frequency", kInt32Range, -1));
    rule.time = static_cast<int32_t>(r.Integer("time", kInt32Range, -1));
    // The duplicate check runs after every field of the rule is read, so a bad field is reported
    // before a repeated pair.
    keys.Add(rule.operation + '\0' + rule.fault, r.Path(), rule.operation + ", " + rule.fault);
    daemon.rules.push_back(rule);
  });
}

// Fallbacks apply only to absent fields: running true, logLevel 4, dumpRequests 0, unbindPeriod
// 300000000; logLevel must first lie in kInt32Range and then pass IsDaemonLogLevel.
void ReadDaemon(Record& d, Daemon& daemon) {
  daemon.running = d.Boolean("running", true);
  daemon.logLevel = static_cast<int32_t>(d.Integer("logLevel", kInt32Range, 4));
  if (!IsDaemonLogLevel(daemon.logLevel)) Refuse(d.PathOf("logLevel"), kDaemonLogLevelRule);
  daemon.dumpRequests = d.Integer("dumpRequests", kSizeRange, 0);
  daemon.unbindPeriod = static_cast<int32_t>(d.Integer("unbindPeriod", kPeriodRange, 300000000));
  // Find marks faultInjection as read even when it is absent, so d.Finish does not refuse it; the
  // nested record is finished here because it is not read through ForEach.
  if (const Json* value = d.Find("faultInjection")) {
    Record faultInjection(*value, d.PathOf("faultInjection"));
    ReadFaultInjection(faultInjection, daemon);
    faultInjection.Finish();
  }
  daemon.spaceEfficiencyManipulation = d.Boolean("spaceEfficiencyManipulation", true);

  UniqueKeys activationKeys("activation");
  ForEach(d, "activations", [&](Record& r) {
    Activation activation;
    activation.arrayId = r.Text("arrayId");
    activation.provider = r.Text("provider");
    activation.active = r.Boolean("active", true);
    activation.activeProviderUrl = r.Text("activeProviderUrl", "");
    // Activations are unique per (arrayId, provider) pair, so one array may have several providers
    // and one provider several arrays.
    activationKeys.Add(activation.arrayId + '\0' + activation.provider, r.Path(),
                       activation.arrayId + ", " + activation.provider);
    daemon.activations.push_back(activation);
  });

  UniqueKeys faultProviders("provider");
  ForEach(d, "providerFaults", [&](Record& r) {
    ProviderFault fault;
    fault.provider = r.Text("provider");
    // The provider is checked right after it is read, so a repeated provider is refused at its own
    // path before url or status are looked at.
    faultProviders.Add(fault.provider, r.PathOf("provider"));
    fault.url = r.Text("url", "");
    fault.status = r.Text("status");
    if (!IsProviderStatus(fault.status)) Refuse(r.PathOf("status"), kProviderStatusRule);
    ForEach(r, "arrays", [&](Record& a) {
      fault.arrays.push_back({a.Text("arrayId"), a.Boolean("isActive", true)});
    });
    daemon.providerFaults.push_back(fault);
  });
}

// Only the fields of the given type are read, so an SCSI endpoint that also gives ipAddress is
// refused when ForEach finishes the record; the Refuse for an unknown type never returns, so
// pe.type is never left unset.
ProtocolEndpoint ReadEndpoint(Record& r) {
  ProtocolEndpoint pe;
  pe.localUid = r.Text("localUID");
  const std::string type = r.Text("type");
  if (type == "SCSI") {
    pe.type = EndpointType::kScsi;
    pe.lunId = r.Text("lunId", "");
  } else if (type == "NFS") {
    pe.type = EndpointType::kNfs;
    pe.ipAddress = r.Text("ipAddress", "");
    pe.serverMount = r.Text("serverMount", "");
  } else if (type == "NFS4x") {
    pe.type = EndpointType::kNfs4x;
    pe.addresses = r.Texts("addresses");
    pe.serverMount = r.Text("serverMount", "");
  } else {
    Refuse(r.PathOf("type"), "must be SCSI, NFS or NFS4x");
  }
  pe.accessible = r.Boolean("accessible", true);
  pe.configured = r.Boolean("configured", true);
  return pe;
}

// Array ids must be unique in the document, and endpoint localUIDs across all arrays together,
// since uids outlives each array; the endpoint is fully read, with its type checked, before its
// localUID is checked.
void ReadArrays(Record& top, std::vector<StorageArray>& arrays) {
  UniqueKeys ids("array id");
  UniqueKeys uids("endpoint localUID");
  ForEach(top, "arrays", [&](Record& r) {
    StorageArray array;
    array.id = r.Text("id");
    ids.Add(array.id, r.PathOf("id"));
    array.name = r.Text("name", "");
    array.vendorId = r.Text("vendorId", "");
    array.modelId = r.Text("modelId", "");
    ForEach(r, "protocolEndpoints", [&](Record& e) {
      array.endpoints.push_back(ReadEndpoint(e));
      uids.Add(array.endpoints.back().localUid, e.PathOf("localUID"));
    });
    arrays.push_back(std::move(array));
  });
}

// configNames belongs to the container, so config-tarn names must be unique within one container;
// unsharedSizeMB given as null means unknown, absent means 0, and an absent blockSize is 4096.
Tarn ReadTarn(Record& r, UniqueKeys& configNames) {
  Tarn tarn;
  tarn.uuid = r.Text("uuid");
  if (tarn.uuid.empty()) Refuse(r.PathOf("uuid"), "must not be empty");
  tarn.logicalSizeMB = r.Integer("logicalSizeMB", kSizeRange, 0);
  tarn.committedSizeMB = r.Integer("committedSizeMB", kSizeRange, 0);
  tarn.unsharedSizeMB = r.IntegerOrNull("unsharedSizeMB", kSizeRange, 0);
  tarn.storageProfile = r.TextOrNull("storageProfile");
  tarn.blockSize = r.Integer("blockSize", kBlockSizeRange, 4096);
  const Json& metadata = r.List("metadata");
  for (size_t i = 0; i < metadata.size(); ++i) {
    const std::string path = Index(r.PathOf("metadata"), i);
    // Each metadata element must be exactly [text, text]: ["k"] or ["k", "v", "x"] is refused at
    // metadata[i], and a non-text member is refused at metadata[i][0] or metadata[i][1].
    if (!metadata[i].is_array() || metadata[i].size() != 2) {
      Refuse(path, "must be a pair [key, value]");
    }
    tarn.metadata.emplace_back(AsText(metadata[i][0], Index(path, 0)),
                               AsText(metadata[i][1], Index(path, 1)));
  }
  tarn.accessibility = static_cast<int32_t>(r.Integer("accessibility", kInt32Range, 3));
  // An absent configTarn leaves tarn.configTarn empty; a present one is finished here, so an
  // unknown key inside it is refused.
  if (const Json* value = r.Find("configTarn")) {
    Record c(*value, r.PathOf("configTarn"));
    ConfigTarn configTarn;
    configTarn.name = c.Text("name");
    if (configTarn.name.empty()) Refuse(c.PathOf("name"), "must not be empty");
    configNames.Add(configTarn.name, c.PathOf("name"));
    configTarn.policy = c.Text("policy", "");
    configTarn.vmUuid = c.Text("vmUuid", "");
    configTarn.mounted = c.Boolean("mounted", false);
    c.Finish();
    tarn.configTarn = configTarn;
  }
  return tarn;
}

// arrays must already hold the document's arrays, which is why ReadScenario reads them first;
// container ids are compared in their normal form, so two spellings of one id collide, while the
// refusal shows the id as given.
void ReadContainers(Record& top, const std::vector<StorageArray>& arrays,
                    std::vector<Container>& containers) {
  UniqueKeys names("container name");
  UniqueKeys ids("container id");
  // A set, so that a world of many arrays is not scanned once per reference.
  std::unordered_set<std::string> arrayIdsKnown;
  for (const StorageArray& a : arrays) arrayIdsKnown.insert(a.id);
  ForEach(top, "containers", [&](Record& r) {
    Container container;
    container.name = r.Text("name");
    names.Add(container.name, r.PathOf("name"));
    container.id = r.Text("id");
    const auto normalId = NormalContainerId(container.id);
    if (!normalId) Refuse(r.PathOf("id"), "\"" + container.id + "\" is not a valid container id");
    ids.Add(*normalId, r.PathOf("id"), container.id);
    container.vpUrl = r.Text("vpUrl", "");
    container.maxTarnSizeMB = r.Integer("maxTarnSizeMB", kSizeRange, 2097152);
    container.arrays = r.Texts("arrays");
    // These three sets are made anew for each container, so an array reference, tarn uuid or
    // config-tarn name need only be unique within its container.
    UniqueKeys arrayIds("array");
    for (size_t i = 0; i < container.arrays.size(); ++i) {
      const std::string path = Index(r.PathOf("arrays"), i);
      const std::string& id = container.arrays[i];
      if (arrayIdsKnown.count(id) == 0) {
        Refuse(path, "no array has the id \"" + id + "\"");
      }
      arrayIds.Add(id, path);
    }
    UniqueKeys uuids("tarn uuid");
    UniqueKeys configNames("config-tarn name");
    ForEach(r, "tarns", [&](Record& t) {
      container.tarns.push_back(ReadTarn(t, configNames));
      // Uuids differing only in case, such as "ABC" and "abc", are refused as duplicates; the
      // message shows the uuid as written.
      uuids.Add(Lower(container.tarns.back().uuid), t.PathOf("uuid"), container.tarns.back().uuid);
    });
    containers.push_back(std::move(container));
  });
}

// An absent arrays list of a provider is empty, and an absent priority is 0.
void ReadHost(Record& host, WorldState& world) {
  UniqueKeys providerNames("provider name");
  ForEach(host, "providers", [&](Record& r) {
    Provider provider;
    provider.name = r.Text("name");
    // The host finds a provider by its name; an empty one names none.
    if (provider.name.empty()) Refuse(r.PathOf("name"), "must not be empty");
    providerNames.Add(provider.name, r.PathOf("name"));
    provider.url = r.Text("url", "");
    provider.reserved = r.Text("reserved", "");
    ForEach(r, "arrays", [&](Record& a) {
      ProviderArray array;
      array.arrayId = a.Text("arrayId");
      array.isActive = a.Boolean("isActive", true);
      array.priority = static_cast<int32_t>(a.Integer("priority", kInt32Range, 0));
      provider.arrays.push_back(array);
    });
    world.providers.push_back(std::move(provider));
  });
  UniqueKeys mountNames("mounted name");
  UniqueKeys mountIds("mounted container id");
  ForEach(host, "mounted", [&](Record& r) {
    Mount mount;
    mount.name = r.Text("name");
    if (!IsValidMountName(mount.name)) {
      Refuse(r.PathOf("name"), "\"" + mount.name + "\" cannot be a directory name");
    }
    // A mount name must first pass IsValidMountName, then be unique among mounts.
    mountNames.Add(mount.name, r.PathOf("name"));
    mount.id = r.Text("id");
    // The host unmounts by the normal form of the id, so a mount whose id has
    // none could never go, and two mounts of one container would go together.
    const auto normalId = NormalContainerId(mount.id);
    if (!normalId) Refuse(r.PathOf("id"), "\"" + mount.id + "\" is not a valid container id");
    mountIds.Add(*normalId, r.PathOf("id"), mount.id);
    mount.arrays = r.Texts("arrays");
    world.mounted.push_back(std::move(mount));
  });
  // kiroContext absent or null both leave the world with no context.
  world.kiroContext = host.TextOrNull("kiroContext");
}

}  // namespace

// Any refusal throws WorldError, so no partly read world is returned; the root record has an empty
// path, so its fields are named bare, as "daemon" or "containers[1]".
WorldState ReadScenario(const std::string& json) {
  const Json document = ParseDocument(json);
  WorldState world;
  Record top(document, "");
  // With no daemon object, world.daemon keeps what its construction gives, not the fallbacks
  // ReadDaemon applies.
  if (const Json* value = top.Find("daemon")) {
    Record daemon(*value, "daemon");
    ReadDaemon(daemon, world.daemon);
    daemon.Finish();
  }
  ReadArrays(top, world.arrays);
  ReadContainers(top, world.arrays, world.containers);
  if (const Json* value = top.Find("host")) {
    Record host(*value, "host");
    ReadHost(host, world);
    host.Finish();
  }
  // The root is finished last, after every top-level Find, so only keys that no reader asked for
  // are refused.
  top.Finish();
  return world;
}

}  // namespace HyraSim
