/*
 * Mounts the storage containers the daemon library reports and lists the ones it mounted. The
 * constructor sets header and column hints and opens the library; the destructor closes it with
 * TarnLib_Exit. ExecuteInternal takes the container record and the list of mounted file systems.
 * It skips containers whose names are already mounted and adds each other one through
 * StorageInfoImpl. It then builds one row per new mount from GetOutputStructure, with the arrays
 * from GetStorageArrayList. A HostCtlException from any mount ends the call with an error only,
 * and the rows built so far are dropped.
 */
#include "StorageContainerLoad.h"

#include <memory>
#include <unordered_set>

#include "HostCtl/Lib.h"
#include "HostCtl/Storage.h"
#include "OskCtl/Storage.h"
#include "TarnLib/TarnLib.h"
#include "support/CommandEndings.h"
#include "support/CommandSpecs.h"
#include "support/DaemonRecords.h"
#include "support/StorageArrays.h"
#include "support/TarnFileSystemList.h"
#include "support/TarnLibBracket.h"

namespace HalvikCli {
namespace TarnNamespace {

using Fendle::MetaObj::MetaInt;
using Fendle::MetaObj::MetaList;
using Fendle::MetaObj::MetaString;
using Fendle::MetaObj::MetaStruct;
using Fendle::MetaObj::MetaType;

namespace {

constexpr char kDescription[] = "Load All the Tarn StorageContainers exported by the VP.";
constexpr char kSource[] = "internal/StorageContainerLoad";
constexpr int kInitLine = 42;

constexpr char kContainerStructure[] = "StorageContainer";
constexpr char kContainerNameField[] = "StorageContainer Name";
constexpr char kContainerIdField[] = "StorageContainer Id";
constexpr char kMaxTarnSizeField[] = "Max Tarn Size (MB)";
constexpr char kVpUrlField[] = "VP URL";
constexpr char kArraysField[] = "Arrays";

constexpr char kArrayStructure[] = "Array";
constexpr char kArrayIdField[] = "ArrayId";
constexpr char kArrayNameField[] = "Name";
constexpr char kVendorIdField[] = "VendorId";
constexpr char kModelIdField[] = "ModelId";
constexpr char kPeInfoField[] = "PEInfo";

constexpr char kLoadFailedPrefix[] = "Unable to load Tarn datastores: ";
constexpr char kMountFailedPrefix[] = "Error getting/adding tarn file system '";
constexpr char kMountFailedSuffix[] = ", skipping";
constexpr char kNothingMountedPrefix[] = "no file system was returned for container ";

}  // namespace

boost::shared_ptr<StorageContainerLoad> StorageContainerLoad::New() {
  return boost::shared_ptr<StorageContainerLoad>(new StorageContainerLoad());
}

StorageContainerLoad::StorageContainerLoad() {
  SetDescription(kDescription);
  SetMetaDataField(kTypeField, kOperationKind);
  SetDefaultOutputFormatter(kSimpleFormatter);
  // Container rows are headed by their name and array elements by their ArrayId.
  SetDefaultOutputParameter(HeaderHintKey(kContainerStructure),
                            FieldReference(kContainerNameField));
  SetDefaultOutputParameter(HeaderHintKey(kArrayStructure), FieldReference(kArrayIdField));
  SetDefaultOutputParameter(
      "table-columns", JoinFieldNames({kContainerNameField, kContainerIdField, kMaxTarnSizeField,
                                       kVpUrlField, kArraysField}));
  // If OpenTarnLib throws, the constructor fails and the destructor never runs, so TarnLib_Exit is
  // only called for a library that was opened.
  OpenTarnLib(kSource, kInitLine);
}

// Each constructed command pairs its one OpenTarnLib with this one TarnLib_Exit.
StorageContainerLoad::~StorageContainerLoad() { TarnLib_Exit(); }

boost::shared_ptr<Fendle::CallSpec::InputSpec> StorageContainerLoad::GetInputSpecInternal() {
  // The command takes no parameters.
  return DeclareParameters({});
}

boost::shared_ptr<Fendle::CallSpec::OutputSpec> StorageContainerLoad::GetOutputSpecInternal() {
  return DeclareResult(MetaList::New(MetaType::Struct, GetOutputStructure()));
}

boost::shared_ptr<MetaStruct> StorageContainerLoad::GetOutputStructure() {
  boost::shared_ptr<MetaStruct> row = MetaStruct::New(kContainerStructure);
  row->SetField(kContainerNameField, MetaString::New());
  row->SetField(kContainerIdField, MetaString::New());
  row->SetField(kMaxTarnSizeField, MetaInt::New());
  row->SetField(kVpUrlField, MetaString::New());
  row->SetField(kArraysField, MetaList::New(MetaType::Struct, GetStorageArrayStructure()));
  return row;
}

boost::shared_ptr<MetaStruct> StorageContainerLoad::GetStorageArrayStructure() {
  boost::shared_ptr<MetaStruct> array = MetaStruct::New(kArrayStructure);
  array->SetField(kArrayIdField, MetaString::New());
  array->SetField(kArrayNameField, MetaString::New());
  array->SetField(kVendorIdField, MetaString::New());
  array->SetField(kModelIdField, MetaString::New());
  array->SetField(kPeInfoField, MetaList::New(MetaType::String));
  return array;
}

// A fresh structure is built from GetStorageArrayStructure for each record and then filled in, so
// no two elements share fields. The static prototype is shared by every call on every instance.
boost::shared_ptr<MetaList> StorageContainerLoad::GetStorageArrayList(
    const std::vector<SAInfo>& arrays) {
  // One prototype describes the arrays of every container: a load of many
  // containers must not carry a copy of it per container.
  static const boost::shared_ptr<MetaStruct> prototype = GetStorageArrayStructure();
  boost::shared_ptr<MetaList> list = MetaList::New(MetaType::Struct, prototype);
  for (const SAInfo& info : arrays) {
    boost::shared_ptr<MetaStruct> array = GetStorageArrayStructure();
    array->SetField(kArrayIdField, info.arrayId);
    array->SetField(kArrayNameField, info.arrayName);
    array->SetField(kVendorIdField, info.vendorId);
    array->SetField(kModelIdField, info.modelId);
    array->SetField(kPeInfoField, info.peInfo);
    list->Append(array);
  }
  return list;
}

void StorageContainerLoad::ExecuteInternal(
    const boost::shared_ptr<Fendle::CallSpec::Input>& /*input*/,
    const boost::shared_ptr<Fendle::CallSpec::Output>& output) {
  OskCtl::Storage::StorageInfoImpl storageInfo;
  StorageContainerResult* handedOut = nullptr;
  const TarnLib_ErrorEx error = TarnLib_GetStorageContainer(1, nullptr, &handedOut);
  // The owner takes the record before the status is checked, so a record handed out together with
  // a failure is released as well.
  const ContainerResultOwner result(handedOut);
  if (!TarnLib_ErrorExIsSuccess(&error)) {
    // Only SetError is called here: there is no result and no Finish.
    EndWithError(output, kLoadFailedPrefix + TextOf(TarnLib_ErrorExStr(&error)));
    return;
  }

  try {
    // Taken once: a container mounted below is not looked up again.
    const TarnFileSystemList mounted = TakeTarnFileSystems(storageInfo);
    // A set, so that each exported container is looked up in constant time.
    std::unordered_set<std::string> mountedNames;
    mountedNames.reserve(mounted.size());
    for (const auto& system : mounted) mountedNames.insert(system->GetContainerName());

    const boost::shared_ptr<MetaList> rows = MetaList::New(MetaType::Struct, GetOutputStructure());
    // A success without a result exports nothing.
    const uint32_t count =
        result != nullptr && result->containers != nullptr ? result->containerCount : 0;
    for (uint32_t i = 0; i < count; ++i) {
      const StorageContainerRecord* container = result->containers[i];
      // Null entries in the container array are skipped without comment.
      if (container == nullptr) continue;
      const std::string name = TextOf(container->containerName);
      std::string id = TextOf(container->containerId);
      // The array ids are handed to AddTarnFileSystem, and the full array records are read again
      // later for the row.
      const std::vector<std::string> arrayIds = ReadArrayIds(*container);
      // For example, if containers A and B are exported and A is already mounted, only B is added,
      // and only B appears in the result.
      if (mountedNames.count(name) != 0) continue;

      // The unique_ptr owns the returned file system, which is released at the end of each
      // iteration once its row is filled.
      const std::unique_ptr<HostCtl::Storage::TarnFileSystem> system(
          storageInfo.AddTarnFileSystem(name, id, arrayIds, true));
      // A mount that yields nothing ends the load as a refused mount does,
      // saying that the host answered nothing rather than that it refused.
      if (system == nullptr) {
        throw HostCtl::Lib::HostCtlException(kNothingMountedPrefix + name,
                                             HostCtl::Lib::KelmMessage());
      }
      const boost::shared_ptr<MetaStruct> row = GetOutputStructure();
      // Name and id are read back from the mounted file system, while size, URL and arrays come
      // from the daemon record.
      row->SetField(kContainerNameField, system->GetContainerName());
      row->SetField(kContainerIdField, system->GetContainerId());
      row->SetField(kMaxTarnSizeField, container->maxTarnSizeMB);
      row->SetField(kVpUrlField, TextOf(container->vpUrl));
      row->SetField(kArraysField, GetStorageArrayList(ReadStorageArrays(*container)));
      rows->Append(row);
    }
    // The list may be empty when every container was already mounted or none was exported; that is
    // still a successful result.
    EndWithResult(output, rows);
  } catch (const HostCtl::Lib::HostCtlException& e) {
    // The text is the prefix, the exception's message and the suffix. There is no result and no
    // Finish, and containers after the failing one are not tried.
    EndWithError(output, kMountFailedPrefix + e.GetMessage(false) + kMountFailedSuffix);
  }
}

}  // namespace TarnNamespace
}  // namespace HalvikCli
