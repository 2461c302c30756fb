// Queries of one volume (tarn) of a container the daemon knows.
#include <cstring>
#include <limits>

#include "DaemonCall.h"
#include "Records.h"
#include "Status.h"
#include "TarnLib/TarnLib.h"

using HyraSim::Access;
using HyraSim::HostOp;
using HyraSim::Tarn;
using TarnSim::Allocate;
using TarnSim::CopyText;

namespace {

// Converts megabytes to bytes for the chunk count.
constexpr int64_t kBytesPerMB = 1024 * 1024;

// Looks the tarn up as the call function and, unless an armed failure asks
// for nothing, hands it to build, which fills the result. place is set only
// on success. With metadata the tarn's metadata is read as well.
template <typename T, typename Build>
TarnLib_Status QueryTarn(HyraSim::HostOp function, const char* containerId, const char* uuid, T** place,
                         Build build, bool metadata = false) {
  // Checked before the daemon is called, so a null result pointer never reaches CallDaemon.
  if (place == nullptr) return TarnSim::kInvalidArgument;
  // Filled inside the body and read after CallDaemon returns. With metadata it also carries the
  // metadata read in the same call.
  Tarn tarn;
  const TarnSim::CallOutcome outcome = TarnSim::CallDaemon(
      function, Access::kRead, {TarnSim::Arg(containerId), TarnSim::Arg(uuid)}, [&](sqlite3* db) {
        const TarnSim::KnownTarn known = TarnSim::FindKnownTarn(db, containerId, uuid);
        tarn = known.row.tarn;
        if (metadata)
          tarn.metadata = HyraSim::ReadTarnMetadata(db, known.containerPos, known.row.pos);
      });
  if (outcome.status != TARNLIB_OK) return outcome.status;
  // On an armed empty answer the result is null while the status is TARNLIB_OK, so callers must
  // handle both.
  if (outcome.nothing) {
    *place = nullptr;
    return TARNLIB_OK;
  }
  // build may throw, for example when allocation fails. *place is then left untouched and the
  // exception is mapped to a status.
  try {
    *place = build(tarn);
  } catch (...) {
    return TarnSim::StatusOfCurrentException();
  }
  return TARNLIB_OK;
}

}  // namespace

// Frees the strings before the struct; free on a null pointer does nothing, so a tarn without a
// storage profile is handled.
extern "C" void TarnLib_FreeTarnInfo(TarnInfo* info) {
  if (info == nullptr) return;
  free(info->uuid);
  free(info->storageProfile);
  free(info);
}

extern "C" TarnLib_Status TarnLib_GetTarnInfo(const char* containerId, const char* uuid,
                                              TarnInfo** info) {
  return QueryTarn(HostOp::kTarnLibGetTarnInfo, containerId, uuid, info, [](const Tarn& tarn) {
    // The deleter is given here so that a throw from a later CopyText frees the partly built info
    // through TarnLib_FreeTarnInfo. release() hands it to the caller.
    TarnSim::Owned<TarnInfo> built(Allocate<TarnInfo>(), &TarnLib_FreeTarnInfo);
    built->uuid = CopyText(tarn.uuid);
    if (tarn.storageProfile) built->storageProfile = CopyText(*tarn.storageProfile);
    built->logicalSizeMB = tarn.logicalSizeMB;
    built->accessibility = tarn.accessibility;
    return built.release();
  });
}

// The stats own no strings, so one free releases them.
extern "C" void TarnLib_FreeTarnSpaceStatsInfo(TarnSpaceStatsInfo* stats) { free(stats); }

extern "C" TarnLib_Status TarnLib_SpaceStatsForTarn(const char* containerId, const char* uuid,
                                                    TarnSpaceStatsInfo** stats) {
  return QueryTarn(HostOp::kTarnLibSpaceStatsForTarn, containerId, uuid, stats, [](const Tarn& tarn) {
    auto* built = Allocate<TarnSpaceStatsInfo>();
    built->logicalSizeMB = tarn.logicalSizeMB;
    built->committedSizeMB = tarn.committedSizeMB;
    // An absent unshared size is reported as 0 with unsharedSizeValid false, so 0 alone does not
    // mean "none".
    built->unsharedSizeValid = tarn.unsharedSizeMB.has_value();
    built->unsharedSizeMB = tarn.unsharedSizeMB.value_or(0);
    return built;
  });
}

extern "C" void TarnLib_FreeTarnMetadata(TarnMetadata* metadata) {
  if (metadata == nullptr) return;
  TarnMetadataEntry* entry = metadata->first;
  // The next link is saved before the entry is freed, since it cannot be read afterwards.
  while (entry != nullptr) {
    TarnMetadataEntry* next = entry->next;
    free(entry->key);
    free(entry->value);
    free(entry);
    entry = next;
  }
  free(metadata);
}

extern "C" TarnLib_Status TarnLib_GetTarnMetadata(const char* containerId, const char* uuid,
                                                  TarnMetadata** metadata) {
  // Only this query passes true, so only it reads the tarn's metadata.
  return QueryTarn(
      HostOp::kTarnLibGetTarnMetadata, containerId, uuid, metadata,
      [](const Tarn& tarn) {
        TarnSim::Owned<TarnMetadata> built(Allocate<TarnMetadata>(), &TarnLib_FreeTarnMetadata);
        // Each entry joins the chain before it is filled, so the chain is always
        // whole enough to be freed.
        TarnMetadataEntry** next = &built->first;
        for (const auto& pair : tarn.metadata) {
          *next = Allocate<TarnMetadataEntry>();
          (*next)->key = CopyText(pair.first);
          (*next)->value = CopyText(pair.second);
          next = &(*next)->next;
        }
        return built.release();
      },
      true);
}

extern "C" TarnLib_Status TarnLib_UnsharedChunksTarn(const char* containerId, const char* uuid,
                                                     uint64_t /*offset*/, uint64_t /*length*/,
                                                     uint32_t /*chunkLimit*/, uint32_t /*flags*/,
                                                     uint32_t /*reserved*/, void** block) {
  return QueryTarn(HostOp::kTarnLibUnsharedChunksTarn, containerId, uuid, block, [](const Tarn& tarn) {
    // The block: the block size in bytes, then the number of unshared chunks.
    const int64_t unsharedMB = tarn.unsharedSizeMB.value_or(0);
    // For example, 3 MB unshared with a 4096-byte block gives 3 * 1048576 / 4096 = 768 chunks.
    // Above INT64_MAX / kBytesPerMB megabytes the product would overflow, so INT64_MAX / blockSize
    // is used instead.
    const int64_t chunks = unsharedMB > std::numeric_limits<int64_t>::max() / kBytesPerMB
                               ? std::numeric_limits<int64_t>::max() / tarn.blockSize
                               : unsharedMB * kBytesPerMB / tarn.blockSize;
    // The caller receives two int64_t words in this order.
    const int64_t words[2] = {tarn.blockSize, chunks};
    void* built = Allocate<int64_t>(2);
    std::memcpy(built, words, sizeof(words));
    return built;
  });
}
