/*
 * Builds the result the benchmarks hand the formatters: a list of N StorageContainer structs, each
 * with a name, an id, a size, a VP URL and a list of two Array structs that each carry four
 * endpoint strings, plus the hints read alongside it. ArrayPrototype and RowPrototype declare
 * field names and types. LoadResult makes a fresh one per row and per array and fills it in.
 * LoadHints pairs the header and column declarations with the finished list.
 */
#include "bench/LoadResult.h"

#include <string>
#include <vector>

namespace Bench {
namespace {

using namespace Fendle::MetaObj;

// An Array struct with its fields typed but empty. It also serves as the element prototype of
// every row's Arrays list.
boost::shared_ptr<MetaStruct> ArrayPrototype() {
  auto array = MetaStruct::New("Array");
  for (const char* field : {"ArrayId", "Array Name", "Vendor Id", "Model Id"}) {
    array->SetField(field, MetaString::New());
  }
  array->SetField("PEInfo", MetaList::New(MetaType::String));
  return array;
}

boost::shared_ptr<MetaStruct> RowPrototype() {
  auto row = MetaStruct::New("StorageContainer");
  row->SetField("StorageContainer Name", MetaString::New());
  row->SetField("StorageContainer Id", MetaString::New());
  row->SetField("Max Tarn Size (MB)", MetaInt::New());
  row->SetField("VP URL", MetaString::New());
  row->SetField("Arrays", MetaList::New(MetaType::Struct, ArrayPrototype()));
  return row;
}

}  // namespace

boost::shared_ptr<MetaList> LoadResult(int rows) {
  auto list = MetaList::New(MetaType::Struct, RowPrototype());
  // Built once outside the loop and shared as the element prototype of every row's Arrays list.
  // Each array actually appended is a fresh ArrayPrototype(), so rows share no values.
  const auto arrayPrototype = ArrayPrototype();
  for (int n = 0; n < rows; ++n) {
    auto row = RowPrototype();
    row->SetField("StorageContainer Name", "ds" + std::to_string(n));
    // Adding 100000000000 gives every id a twelve-digit tail. For example, row 7 ends in
    // -100000000007.
    row->SetField("StorageContainer Id",
                  "6f1c2f4e-8d3b-4c1a-9e2f-" + std::to_string(100000000000 + n));
    row->SetField("Max Tarn Size (MB)", int64_t{2097152});
    row->SetField("VP URL", "https://vp1.example.test:8443/kiro");
    auto arrays = MetaList::New(MetaType::Struct, arrayPrototype);
    for (const char* id : {"array-x", "array-y"}) {
      auto array = ArrayPrototype();
      array->SetField("ArrayId", id);
      array->SetField("Array Name", std::string("Array ") + id);
      array->SetField("Vendor Id", "ACME");
      array->SetField("Model Id", "M100");
      std::vector<std::string> endpoints;
      // Each array gets four endpoints, so each row carries eight. For example, endpoint 2 of
      // array-x reads "PE #2 (localUID: pe-array-x2, ...".
      for (int pe = 0; pe < 4; ++pe) {
        endpoints.push_back(
            "PE #" + std::to_string(pe) + " (localUID: pe-" + id + std::to_string(pe) +
            ", isAccessible: 1, isConfigured: 1, type: NFS, ipAddress: 192.0.2." +
            std::to_string(pe) + ", serverMount: /exports/x" + std::to_string(pe) + ")");
      }
      array->SetField("PEInfo", endpoints);
      arrays->Append(array);
    }
    row->SetField("Arrays", arrays);
    list->Append(row);
  }
  return list;
}

// Names each struct in headers by its name field, and lists the row's five fields in table order.
Fendle::Format::FormatHints LoadHints(const boost::shared_ptr<MetaList>& result) {
  return Fendle::Format::FormatHints(
      {{"header:StorageContainer", "%StorageContainer Name%"},
       {"header:Array", "%ArrayId%"},
       {"table-columns",
        "StorageContainer Name,StorageContainer Id,Max Tarn Size (MB),VP URL,Arrays"}},
      result);
}

}  // namespace Bench
