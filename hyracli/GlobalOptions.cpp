/*
 * Looks up entries of kGlobalOptions by long name or by alias, returning nullptr when none
 * matches.
 */
#include "hyracli/GlobalOptions.h"

namespace Hyracli {

const char kCompletionWord[] = "completion";
const char kHelpWord[] = "help";

const GlobalOption* FindGlobalOption(const std::string& name) {
  for (const GlobalOption& option : kGlobalOptions) {
    if (name == option.name) return &option;
  }
  return nullptr;
}

const GlobalOption* FindGlobalAlias(const std::string& alias) {
  // An empty alias never matches, even an option whose alias is empty.
  if (alias.empty()) return nullptr;
  for (const GlobalOption& option : kGlobalOptions) {
    if (alias == option.alias) return &option;
  }
  return nullptr;
}

}  // namespace Hyracli
