// The documented shape of a command's result: read from the result prototype
// its OutputSpec declares and the hints the formatters follow, so that help
// and manual pages list what json, xml, csv and keyvalue actually write, in the
// same order and under the same names.
#pragma once

#include <boost/shared_ptr.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "Fendle/MetaObj.h"
#include "fendle/FormatHints.h"

namespace Fendle {
namespace Format {

// One field of a record in the result.
struct ResultField {
  int depth;         // 0: a field of the result's records; 1: of a record nested in one
  std::string name;  // as the formatters write it
  std::string type;  // as ResultTypeName names it
  std::string unit;  // from a "units:" hint; empty without one
};

// "bool", "int", "string", "Name record", "list of Name records", "list of
// strings"; "nothing" for an absent value.
std::string ResultTypeName(const boost::shared_ptr<MetaObj::MetaObject>& value);

// The fields of the declared result's records (of the result itself, or of its
// list's element), each followed by the fields of a record or list of records
// it holds, in display order; empty for a result that holds no records.
std::vector<ResultField> ResultFields(const FormatHints& hints);

// The help text of the result: a "Result: TYPE" line, then one line per field
// ("  Name  type" or "  Name  type, unit"), nested fields indented by two more
// blanks; names are aligned. Writes nothing when no result is declared.
void WriteResultHelp(const FormatHints& hints, std::ostream& out);

}  // namespace Format
}  // namespace Fendle
