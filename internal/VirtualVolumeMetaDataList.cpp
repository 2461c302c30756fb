/*
 * Lists the key/value metadata of one virtual volume as a table. ExecuteInternal holds an
 * InvocationBracket, reads the volume address and makes one TarnLib_GetTarnMetadata call, whose
 * record is held by a TarnMetadataOwner. A failed status or a missing record ends with
 * kMetadataFailed through EndWithError, with no result or Finish. Otherwise it walks the record's
 * linked entries from first through next, building one two-text-field row per entry from
 * GetOutputStructure. The list of rows becomes the result.
 */
#include "VirtualVolumeMetaDataList.h"

#include "TarnLib/TarnLib.h"
#include "support/CommandEndings.h"
#include "support/CommandSpecs.h"
#include "support/DaemonRecords.h"
#include "support/SharedParameters.h"
#include "support/TarnLibBracket.h"
#include "support/VirtualVolumeQuery.h"

namespace HalvikCli {
namespace TarnNamespace {

using Fendle::MetaObj::MetaList;
using Fendle::MetaObj::MetaStruct;
using Fendle::MetaObj::MetaType;

namespace {

constexpr char kDescription[] = "List Virtual Volume MetaData.";
constexpr char kSource[] = "internal/VirtualVolumeMetaDataList";
constexpr int kInitLine = 88;

constexpr char kRowStructure[] = "TarnMetaData";
constexpr char kKey[] = "key";
constexpr char kValue[] = "value";
// Also when the query succeeds without handing out a record.
constexpr char kMetadataFailed[] = "Failed to get the metadata for Tarn.";

}  // namespace

boost::shared_ptr<VirtualVolumeMetaDataList> VirtualVolumeMetaDataList::New() {
  return boost::shared_ptr<VirtualVolumeMetaDataList>(new VirtualVolumeMetaDataList());
}

VirtualVolumeMetaDataList::VirtualVolumeMetaDataList() {
  SetDescription(kDescription);
  SetMetaDataField(kTypeField, kOperationKind);
  // Rows are shown as a table by default, one line per key/value pair.
  SetDefaultOutputFormatter(kTableFormatter);
}

boost::shared_ptr<Fendle::CallSpec::InputSpec> VirtualVolumeMetaDataList::GetInputSpecInternal() {
  return DeclareVirtualVolumeParameters();
}

boost::shared_ptr<Fendle::CallSpec::OutputSpec> VirtualVolumeMetaDataList::GetOutputSpecInternal() {
  return DeclareResult(MetaList::New(MetaType::Struct, GetOutputStructure()));
}

boost::shared_ptr<Fendle::MetaObj::MetaStruct> VirtualVolumeMetaDataList::GetOutputStructure() {
  // Both key and value are text fields.
  return NewTextStruct(kRowStructure, {kKey, kValue});
}

void VirtualVolumeMetaDataList::ExecuteInternal(
    const boost::shared_ptr<Fendle::CallSpec::Input>& input,
    const boost::shared_ptr<Fendle::CallSpec::Output>& output) {
  InvocationBracket bracket(kSource, kInitLine);
  VirtualVolumeAddress volume;
  std::string error;
  if (!ReadVirtualVolumeAddress(*input, volume, error)) {
    EndWithError(output, error);
    return;
  }

  TarnMetadata* record = nullptr;
  const TarnLib_Status status =
      TarnLib_GetTarnMetadata(volume.containerId, volume.uuid.c_str(), &record);
  // The owner takes the record before the status check, so the record is also released when the
  // status is a failure.
  const TarnMetadataOwner metadata(record);
  if (status != TARNLIB_OK || !metadata) {
    EndWithError(output, kMetadataFailed);
    return;
  }

  // One row per entry, in the daemon's order.
  boost::shared_ptr<MetaList> rows = MetaList::New(MetaType::Struct, GetOutputStructure());
  // A record with no entries, where first is null, gives an empty list, which still ends as a
  // success.
  for (const TarnMetadataEntry* entry = metadata->first; entry != nullptr; entry = entry->next) {
    boost::shared_ptr<MetaStruct> row = GetOutputStructure();
    SetTextIfPresent(*row, kKey, entry->key);
    SetTextIfPresent(*row, kValue, entry->value);
    rows->Append(row);
  }
  // The record is released by its owner after Finish.
  EndWithResult(output, rows);
}

}  // namespace TarnNamespace
}  // namespace HalvikCli
