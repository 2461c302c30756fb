// The daemon's switches: fault injection, debug settings, provider activation
// and injected provider faults. The daemon records what it was told.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "DaemonCall.h"
#include "Status.h"
#include "TarnLib/TarnLib.h"

using HyraSim::Access;
using HyraSim::HostOp;
using TarnSim::Arg;
using TarnSim::CallDaemon;
using TarnSim::Refusal;

namespace {

// The only log levels TarnLib_DebugCommand accepts; membership is tested by exact value.
const int32_t kLogLevels[] = {1, 2, 4, 8, 16, 32, 64};
// The exact status words TarnLib_VendorProviderInjectFault accepts.
const char* const kProviderStatuses[] = {"online", "offline", "syncError", "unknown", "default"};

// Inside a call body the Refusal becomes kInvalidArgument through CallDaemon, and it ends the body
// before anything is stored.
void Require(bool condition) {
  if (!condition) throw Refusal{TarnSim::kInvalidArgument};
}

// The provider must be registered on the host and serve the array.
void RequireServedArray(sqlite3* db, const char* arrayId, const char* providerName) {
  // The arguments are checked before the lookup, so a null id yields kInvalidArgument rather than
  // kNotFound.
  Require(arrayId != nullptr && providerName != nullptr);
  if (!HyraSim::ProviderServesArray(db, providerName, arrayId)) throw Refusal{TarnSim::kNotFound};
}

// Journal text for a boolean argument.
std::string Flag(bool value) { return value ? "true" : "false"; }

// An optional 32-bit setting for the journal.
std::string OptionalArg(const int32_t* value) {
  // A null pointer means the setting was not given and shows as "(null)" in the journal.
  return value != nullptr ? std::to_string(*value) : "(null)";
}

}  // namespace

// Returns a bool through Succeeded(), so an armed empty answer also reads as false.
extern "C" bool TarnLib_SetFaultInjectionEnabled(bool enabled) {
  return CallDaemon(HostOp::kTarnLibSetFaultInjectionEnabled, Access::kWrite, {Flag(enabled)},
                    [&](sqlite3* db) { HyraSim::StoreFaultInjectionEnabled(db, enabled); })
      .Succeeded();
}

extern "C" bool TarnLib_AddFaultInjectionRule(const char* operation, const char* fault,
                                              int32_t frequency, int32_t maxTimeMs) {
  // The journal arguments are formatted before the body checks them, which is why Arg is used: it
  // accepts null pointers.
  return CallDaemon(
             HostOp::kTarnLibAddFaultInjectionRule, Access::kWrite,
             {Arg(operation), Arg(fault), std::to_string(frequency), std::to_string(maxTimeMs)},
             [&](sqlite3* db) {
               // The operation may be an empty string but the fault may not.
               Require(operation != nullptr && fault != nullptr && fault[0] != '\0');
               // A rule with neither a frequency nor a time would never fire.
               Require(frequency != -1 || maxTimeMs != -1);
               // A rule is keyed by operation and fault. A second Add of the same pair is refused,
               // and changes go through Modify.
               if (HyraSim::FindRule(db, operation, fault)) {
                 throw Refusal{TarnSim::kAlreadyExists};
               }
               HyraSim::AddRule(db, {operation, fault, frequency, maxTimeMs});
             })
      .Succeeded();
}

extern "C" bool TarnLib_ModifyFaultInjectionRule(const char* operation, const char* fault,
                                                 int32_t frequency, int32_t maxTimeMs) {
  return CallDaemon(
             HostOp::kTarnLibModifyFaultInjectionRule, Access::kWrite,
             {Arg(operation), Arg(fault), std::to_string(frequency), std::to_string(maxTimeMs)},
             [&](sqlite3* db) {
               // Unlike Add, this does not require a non-empty fault; the lookup decides.
               Require(operation != nullptr && fault != nullptr);
               const auto rule = HyraSim::FindRule(db, operation, fault);
               if (!rule) throw Refusal{TarnSim::kNotFound};
               // Both values -1 is the pair Add refuses, and here it removes the rule instead.
               if (frequency == -1 && maxTimeMs == -1) {
                 HyraSim::RemoveRule(db, *rule);
               } else {
                 HyraSim::UpdateRule(db, *rule, frequency, maxTimeMs);
               }
             })
      .Succeeded();
}

extern "C" TarnLib_Status TarnLib_DebugCommand(const int32_t* logLevel, const int32_t* dumpObjects,
                                               const int32_t* unbindPeriodUs) {
  return CallDaemon(HostOp::kTarnLibDebugCommand, Access::kWrite,
                    {OptionalArg(logLevel), OptionalArg(dumpObjects), OptionalArg(unbindPeriodUs)},
                    [&](sqlite3* db) {
                      // For example, 4 is accepted and 3 is refused with kInvalidArgument; a null
                      // pointer skips the check.
                      Require(logLevel == nullptr ||
                              std::find(std::begin(kLogLevels), std::end(kLogLevels), *logLevel) !=
                                  std::end(kLogLevels));
                      // Zero is allowed; only negative periods are refused.
                      Require(unbindPeriodUs == nullptr || *unbindPeriodUs >= 0);
                      // dumpObjects is reduced to a flag: any non-zero value means true, and null
                      // means false.
                      HyraSim::StoreDebugSettings(db, logLevel,
                                                  dumpObjects != nullptr && *dumpObjects != 0,
                                                  unbindPeriodUs);
                    })
      .status;
}

// Returns only the status, so an armed empty answer reads as TARNLIB_OK.
extern "C" TarnLib_Status TarnLib_SetSPMSpaceEfficiencyManipulationEnabled(bool enabled) {
  return CallDaemon(HostOp::kTarnLibSetSpmSpaceEfficiencyManipulationEnabled, Access::kWrite,
                    {Flag(enabled)},
                    [&](sqlite3* db) { HyraSim::StoreSpaceEfficiencyManipulation(db, enabled); })
      .status;
}

extern "C" TarnLib_Status TarnLib_ActivateProvider(const char* arrayId, const char* providerName,
                                                   const char* activeProviderUrl,
                                                   void* activation) {
  return CallDaemon(
             HostOp::kTarnLibActivateProvider, Access::kWrite,
             {Arg(arrayId), Arg(providerName), Arg(activeProviderUrl)},
             [&](sqlite3* db) {
               // These pointers are checked before the array lookup, so a null one is refused as
               // invalid even for an unknown provider.
               Require(activeProviderUrl != nullptr && activation != nullptr);
               RequireServedArray(db, arrayId, providerName);
               // The activation is recorded as active together with the URL the caller gave.
               HyraSim::RecordActivation(db, {arrayId, providerName, true, activeProviderUrl});
             })
      .status;
}

extern "C" TarnLib_Status TarnLib_DeactivateProvider(const char* arrayId,
                                                     const char* providerName) {
  return CallDaemon(HostOp::kTarnLibDeactivateProvider, Access::kWrite, {Arg(arrayId), Arg(providerName)},
                    [&](sqlite3* db) {
                      RequireServedArray(db, arrayId, providerName);
                      // Deactivation is recorded as inactive with an empty URL.
                      HyraSim::RecordActivation(db, {arrayId, providerName, false, std::string()});
                    })
      .status;
}

extern "C" TarnLib_Status TarnLib_VendorProviderInjectFault(const char* providerName,
                                                            const char* url, const char* status,
                                                            int32_t arrayCount,
                                                            const KiroFaultArrayEntry* arrays) {
  // The journal arguments are built outside the body. The loop stops at a null array, a negative
  // count or 16 entries, so the journal shows at most 16 arrays even when more are stored.
  HyraSim::CallArgs args{Arg(providerName), Arg(url), Arg(status), std::to_string(arrayCount)};
  for (int32_t i = 0; arrays != nullptr && i < arrayCount && i < 16; ++i) {
    args.push_back(Arg(arrays[i].arrayId) + (arrays[i].isActive ? " active" : " inactive"));
  }
  return CallDaemon(HostOp::kTarnLibVendorProviderInjectFault, Access::kWrite, args,
                    [&](sqlite3* db) {
                      Require(providerName != nullptr && url != nullptr && status != nullptr);
                      // Status words compare exactly; anything else is refused.
                      Require(std::any_of(
                          std::begin(kProviderStatuses), std::end(kProviderStatuses),
                          [&](const char* word) { return std::strcmp(word, status) == 0; }));
                      // A negative count is refused. A count of zero allows a null array pointer.
                      Require(arrayCount >= 0 && (arrayCount == 0 || arrays != nullptr));
                      HyraSim::ProviderFault fault{providerName, url, status, {}};
                      // Every entry is checked while the local fault is built, so one null arrayId
                      // refuses the whole call before anything reaches the store.
                      for (int32_t i = 0; i < arrayCount; ++i) {
                        Require(arrays[i].arrayId != nullptr);
                        fault.arrays.push_back({arrays[i].arrayId, arrays[i].isActive});
                      }
                      HyraSim::ReplaceProviderFault(db, fault);
                    })
      .status;
}
