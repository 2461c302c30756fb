// The exported containers, their config-tarns and container ids.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "DaemonCall.h"
#include "Records.h"
#include "Status.h"
#include "TarnLib/TarnLib.h"
#include "simworld/ContainerId.h"

using HyraSim::Access;
using HyraSim::HostOp;
using TarnSim::Allocate;
using TarnSim::CallDaemon;
using TarnSim::CopyText;
using TarnSim::Count32;
using TarnSim::Refusal;

namespace {

// What one exported container carries to its record. Arrays are shared by
// many containers and read once per call; the pointers stay valid while the
// call's array cache lives.
struct ExportedContainer {
  HyraSim::Container container;
  std::vector<const HyraSim::StorageArray*> arrays;
};

// The whole result lies in one zeroed block, which its free function releases
// at once: a load of many containers would otherwise make a dozen small
// allocations per container, each with the allocator's own overhead. Pieces
// start at multiples of kPiece, which suits every record's alignment; the size
// is reckoned before the block is filled, piece by piece as it is filled.
constexpr size_t kPiece = 8;

// Rounds up to the next multiple of kPiece, so every piece starts aligned: 13 bytes give (13 + 7)
// / 8 * 8 = 16, 16 stay 16, and 0 stay 0.
size_t PieceSize(size_t bytes) { return (bytes + kPiece - 1) / kPiece * kPiece; }

template <typename T>
size_t PiecesOf(size_t count = 1) {
  // Each piece starts at a multiple of kPiece from the block's base, so a type needing more
  // alignment than that could sit misaligned.
  static_assert(alignof(T) <= kPiece, "a piece would misalign the record");
  return PieceSize(sizeof(T) * count);
}

// One byte more for the terminator: a 5-byte text takes 8 bytes, and an 8-byte text takes 16.
size_t TextSize(const std::string& text) { return PieceSize(text.size() + 1); }

class Block {
 public:
  // The block does not own base; Build keeps ownership until it hands the block to the caller.
  Block(char* base, size_t size) : base_(base), size_(size) {}

  // count zeroed objects of type T, or null for a count of 0.
  template <typename T>
  T* Take(size_t count = 1) {
    // A count of 0 reserves nothing, so an empty list costs no bytes and its pointer stays null.
    if (count == 0) return nullptr;
    return static_cast<T*>(Reserve(PiecesOf<T>(count)));
  }

  // Only the text's bytes are copied; the terminator is the zero already in the zeroed block,
  // which TextSize reserved room for.
  char* Text(const std::string& text) {
    char* copy = static_cast<char*>(Reserve(TextSize(text)));
    std::memcpy(copy, text.c_str(), text.size());
    return copy;
  }

 private:
  // A bump allocator: pieces are handed out in order and never given back. Comparing against size_
  // - used_ cannot overflow, because used_ never exceeds size_.
  void* Reserve(size_t bytes) {
    // The reckoning and the filling disagree only through a fault of ours.
    if (bytes > size_ - used_) throw TarnSim::Refusal{TarnSim::kInternalError};
    void* at = base_ + used_;
    used_ += bytes;
    return at;
  }

  char* base_;
  size_t size_;
  size_t used_ = 0;
};

// Must add up exactly what FillEndpoint takes, case by case. A piece taken there but not counted
// here makes Reserve throw the internal error.
size_t EndpointSize(const HyraSim::ProtocolEndpoint& pe) {
  size_t size = PiecesOf<ProtocolEndpointRecord>() + TextSize(pe.localUid) +
                PiecesOf<ProtocolEndpointAddress>();
  switch (pe.type) {
    case HyraSim::EndpointType::kScsi:
      return size + TextSize(pe.lunId);
    case HyraSim::EndpointType::kNfs:
      return size + TextSize(pe.ipAddress) + TextSize(pe.serverMount);
    case HyraSim::EndpointType::kNfs4x:
      size += TextSize(pe.serverMount) + PiecesOf<char*>(pe.addresses.size());
      for (const std::string& address : pe.addresses) size += TextSize(address);
      return size;
  }
  // Reached only for a type outside the enumeration, which FillEndpoint fills with the common part
  // alone.
  return size;
}

// Mirrors FillArray: the record, its four texts, its endpoint pointer table, then each endpoint.
size_t ArraySize(const HyraSim::StorageArray& array) {
  size_t size = PiecesOf<StorageArrayRecord>() + TextSize(array.id) + TextSize(array.name) +
                TextSize(array.vendorId) + TextSize(array.modelId) +
                PiecesOf<ProtocolEndpointRecord*>(array.endpoints.size());
  for (const auto& pe : array.endpoints) size += EndpointSize(pe);
  return size;
}

// Counts only the container's own pieces. Its arrays are shared, so Build counts each array once
// on its own.
size_t ContainerSize(const ExportedContainer& exported) {
  return PiecesOf<StorageContainerRecord>() + TextSize(exported.container.name) +
         TextSize(exported.container.vpUrl) + TextSize(exported.container.id) +
         PiecesOf<StorageArrayRecord*>(exported.arrays.size());
}

// Fields a type does not use stay zero from the block. A SCSI endpoint has no secondText, and an
// NFS4x endpoint with no addresses has a null address table and a count of 0.
ProtocolEndpointRecord* FillEndpoint(Block& block, const HyraSim::ProtocolEndpoint& pe) {
  auto* record = block.Take<ProtocolEndpointRecord>();
  record->localUID = block.Text(pe.localUid);
  record->isAccessible = pe.accessible ? 1 : 0;
  record->isConfigured = pe.configured ? 1 : 0;
  record->address = block.Take<ProtocolEndpointAddress>();
  ProtocolEndpointAddress& address = *record->address;
  switch (pe.type) {
    case HyraSim::EndpointType::kScsi:
      address.type = PROTOCOL_ENDPOINT_SCSI;
      address.firstText = block.Text(pe.lunId);
      break;
    case HyraSim::EndpointType::kNfs:
      address.type = PROTOCOL_ENDPOINT_NFS;
      address.firstText = block.Text(pe.ipAddress);
      address.secondText = block.Text(pe.serverMount);
      break;
    case HyraSim::EndpointType::kNfs4x:
      address.type = PROTOCOL_ENDPOINT_NFS4X;
      address.firstText = block.Text(pe.serverMount);
      record->nfs4xAddresses = block.Take<char*>(pe.addresses.size());
      record->nfs4xAddressCount = Count32(pe.addresses.size());
      for (size_t i = 0; i < pe.addresses.size(); ++i) {
        record->nfs4xAddresses[i] = block.Text(pe.addresses[i]);
      }
      break;
  }
  return record;
}

StorageArrayRecord* FillArray(Block& block, const HyraSim::StorageArray& array) {
  auto* record = block.Take<StorageArrayRecord>();
  record->arrayId = block.Text(array.id);
  record->arrayName = block.Text(array.name);
  record->vendorId = block.Text(array.vendorId);
  record->modelId = block.Text(array.modelId);
  record->protocolEndpoints = block.Take<ProtocolEndpointRecord*>(array.endpoints.size());
  record->peCount = Count32(array.endpoints.size());
  for (size_t i = 0; i < array.endpoints.size(); ++i) {
    record->protocolEndpoints[i] = FillEndpoint(block, array.endpoints[i]);
  }
  return record;
}

// The records of the containers; an array backing several of them is one
// record that each of their records points at.
StorageContainerResult* Build(const std::vector<ExportedContainer>& exported) {
  // Two passes over the same map. The sizing pass inserts each distinct array with a null record
  // and counts its size once. The filling pass builds its record on first use and points later
  // containers at it. Two containers backed by array A count and fill A once, and both point at
  // the same record.
  std::unordered_map<const HyraSim::StorageArray*, StorageArrayRecord*> arrays;
  size_t size =
      PiecesOf<StorageContainerResult>() + PiecesOf<StorageContainerRecord*>(exported.size());
  for (const ExportedContainer& entry : exported) {
    size += ContainerSize(entry);
    for (const HyraSim::StorageArray* array : entry.arrays) {
      if (arrays.emplace(array, nullptr).second) size += ArraySize(*array);
    }
  }
  // Frees the block if filling throws. The result is the block's first reservation, so it sits at
  // the block's base, and the single free in TarnLib_FreeStorageContainerResult releases
  // everything.
  std::unique_ptr<char, void (*)(void*)> owned(Allocate<char>(size), &std::free);
  Block block(owned.get(), size);
  StorageContainerResult* result = block.Take<StorageContainerResult>();
  result->containers = block.Take<StorageContainerRecord*>(exported.size());
  result->containerCount = static_cast<uint32_t>(Count32(exported.size()));
  for (size_t i = 0; i < exported.size(); ++i) {
    const HyraSim::Container& container = exported[i].container;
    auto* record = block.Take<StorageContainerRecord>();
    result->containers[i] = record;
    record->containerName = block.Text(container.name);
    record->vpUrl = block.Text(container.vpUrl);
    record->containerId = block.Text(container.id);
    record->maxTarnSizeMB = container.maxTarnSizeMB;
    record->arrays = block.Take<StorageArrayRecord*>(exported[i].arrays.size());
    record->arrayCount = Count32(exported[i].arrays.size());
    for (size_t j = 0; j < exported[i].arrays.size(); ++j) {
      // Every key was inserted during sizing, so this only finds an existing entry and never adds
      // one.
      StorageArrayRecord*& array = arrays[exported[i].arrays[j]];
      if (array == nullptr) array = FillArray(block, *exported[i].arrays[j]);
      record->arrays[j] = array;
    }
  }
  // From here the caller owns the block.
  owned.release();
  return result;
}

// A text longer than the record holds is cut before a whole character, never
// inside a multi-byte UTF-8 sequence.
void FillErrorText(TarnLib_ErrorEx& error, const std::string& text) {
  // Leaves one byte for the terminator.
  size_t length = std::min(text.size(), sizeof(error.text) - 1);
  if (length < text.size()) {
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  }
  std::memcpy(error.text, text.data(), length);
  error.text[length] = '\0';
}

TarnLib_ErrorEx ErrorRecord(TarnLib_Status status) {
  TarnLib_ErrorEx error;
  // The whole record is zeroed, so a TARNLIB_OK record carries an empty text.
  std::memset(&error, 0, sizeof(error));
  error.status = status;
  if (status != TARNLIB_OK) FillErrorText(error, TarnLib_Err2String(status));
  return error;
}

}  // namespace

// The result is one block (see Build).
extern "C" void TarnLib_FreeStorageContainerResult(StorageContainerResult* result) { free(result); }

extern "C" TarnLib_ErrorEx TarnLib_GetStorageContainer(int32_t scope, const char* filter,
                                                       StorageContainerResult** result) {
  // A null out-pointer is refused before the call is counted against an arming or journaled.
  if (result == nullptr) return ErrorRecord(TarnSim::kInvalidArgument);
  std::vector<ExportedContainer> exported;
  // Node-based, so that the arrays do not move while containers point at them.
  std::unordered_map<std::string, std::optional<HyraSim::StorageArray> > arrays;
  const TarnSim::CallOutcome outcome =
      CallDaemon(HostOp::kTarnLibGetStorageContainer, Access::kRead,
                 {std::to_string(scope), TarnSim::Arg(filter)}, [&](sqlite3* db) {
                   HyraSim::ForEachExportedContainer(db, [&](const HyraSim::Container& container) {
                     ExportedContainer entry{container, {}};
                     for (const auto& arrayId : container.arrays) {
                       // Each array id is read at most once per call. An id with no array is
                       // cached as empty and left out of every container that names it.
                       auto found = arrays.find(arrayId);
                       if (found == arrays.end()) {
                         found = arrays.emplace(arrayId, HyraSim::FindArray(db, arrayId)).first;
                       }
                       if (found->second) entry.arrays.push_back(&*found->second);
                     }
                     exported.push_back(std::move(entry));
                   });
                 });
  // On failure or a "nothing" injection, *result is left as the caller had it or set to null, and
  // Build is never run.
  if (outcome.status != TARNLIB_OK) return ErrorRecord(outcome.status);
  if (outcome.nothing) {
    *result = nullptr;
    return ErrorRecord(TARNLIB_OK);
  }
  // Build throws on a failed allocation or a size mismatch; the status then comes from that
  // exception.
  try {
    *result = Build(exported);
    return ErrorRecord(TARNLIB_OK);
  } catch (...) {
    return ErrorRecord(TarnSim::StatusOfCurrentException());
  }
}

// A null record counts as a failure.
extern "C" bool TarnLib_ErrorExIsSuccess(const TarnLib_ErrorEx* error) {
  return error != nullptr && error->status == TARNLIB_OK;
}

// A null record reads as an empty text.
extern "C" const char* TarnLib_ErrorExStr(const TarnLib_ErrorEx* error) {
  return error != nullptr ? error->text : "";
}

extern "C" void TarnLib_FreeQueryResult(QueryResult* result) {
  // Tolerates a result only partly built (a null table, null entries), which is what the Owned
  // guard below frees when building throws.
  if (result == nullptr) return;
  for (int32_t i = 0; result->entries != nullptr && i < result->entryCount; ++i) {
    ConfigTarnEntry* entry = result->entries[i];
    if (entry == nullptr) continue;
    free(entry->tarnId);
    free(entry->name);
    free(entry->vmUuid);
    free(entry);
  }
  free(result->entries);
  free(result);
}

extern "C" TarnLib_Status TarnLib_QueryAllConfigTarns(const char* containerId, int32_t maxEntries,
                                                      int32_t offset, QueryResult** result,
                                                      int32_t flags) {
  if (result == nullptr) return TarnSim::kInvalidArgument;
  std::vector<HyraSim::Tarn> configTarns;
  const TarnSim::CallOutcome outcome = CallDaemon(
      HostOp::kTarnLibQueryAllConfigTarns, Access::kRead,
      {TarnSim::Arg(containerId), std::to_string(maxEntries), std::to_string(offset),
       std::to_string(flags)},
      [&](sqlite3* db) {
        const HyraSim::ContainerRow container = TarnSim::FindKnownContainer(db, containerId);
        // The counts are checked after the container lookup, inside the body, so a refusal here is
        // journaled as refused.
        if (maxEntries < 0 || offset < 0) throw Refusal{TarnSim::kInvalidArgument};
        // Skips offset config-tarns and returns at most maxEntries: with 6 of them, an offset of 2
        // and 3 entries give the third to fifth.
        configTarns = HyraSim::ReadConfigTarns(db, container.pos, offset, maxEntries);
      });
  // Unlike TarnLib_GetStorageContainer, "nothing" is checked before the status.
  if (outcome.nothing) {
    *result = nullptr;
    return TARNLIB_OK;
  }
  // A failed call still builds a result, an empty one, and returns the failure status beside it.
  if (outcome.status != TARNLIB_OK) configTarns.clear();
  try {
    // A failed query still answers an (empty) result, which the caller frees.
    TarnSim::Owned<QueryResult> built(Allocate<QueryResult>(), &TarnLib_FreeQueryResult);
    built->entries = Allocate<ConfigTarnEntry*>(configTarns.size());
    built->entryCount = Count32(configTarns.size());
    for (size_t i = 0; i < configTarns.size(); ++i) {
      // The entry is stored in the table before its texts are copied, so a throw in CopyText
      // leaves it reachable by TarnLib_FreeQueryResult through built.
      ConfigTarnEntry*& entry = built->entries[i];
      entry = Allocate<ConfigTarnEntry>();
      entry->tarnId = CopyText(configTarns[i].uuid);
      entry->name = CopyText(configTarns[i].configTarn->name);
      entry->vmUuid = CopyText(configTarns[i].configTarn->vmUuid);
      entry->mounted = configTarns[i].configTarn->mounted ? 1 : 0;
    }
    *result = built.release();
  } catch (...) {
    return TarnSim::StatusOfCurrentException();
  }
  // Returns the call's own status, which may be a failure even though *result was set.
  return outcome.status;
}

extern "C" bool TarnLib_NormalizeContainerIdString(const char* id, char* normalized) {
  try {
    const HyraSim::Injection injection =
        HyraSim::CountCall(HyraSim::NameOf(HostOp::kTarnLibNormalizeContainerIdString), {TarnSim::Arg(id)});
    // An armed failure, null or not, answers false without normalising.
    if (injection.fired) return false;
  } catch (const HyraSim::UnknownOperation&) {
    // A name that cannot be armed is a programming error, so it propagates rather than being
    // swallowed with the world's errors.
    throw;
  } catch (...) {
    // Normalising is done here, not by the daemon; an unreadable world only
    // means that no arming can be seen.
  }
  // Apart from an armed failure, the answer depends only on id and never on the world.
  return HyraSim::NormalizeContainerId(id, normalized);
}
