// The command line that reaches a node of the command tree, as help texts and
// messages show it.
#pragma once

#include <string>

#include "Fendle/AutoCli.h"

namespace Fendle {
namespace AutoCli {

// The words a user types to reach node: the root's name (the tool) and the
// path; the root alone is its name.
std::string CommandLineOf(const NamespaceNode& node);

}  // namespace AutoCli
}  // namespace Fendle
