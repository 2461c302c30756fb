// hyrasim-manpage: writes hyrasim(1) from its hand-written template, at build
// time: the SYNOPSIS and COMMANDS parts come from hyrasim's declarations.
//
//   hyrasim-manpage TEMPLATE > PAGE
#include <fstream>
#include <iostream>
#include <sstream>

#include "Commands.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "Usage: hyrasim-manpage TEMPLATE\n";
    return 2;
  }
  std::ifstream file(argv[1]);
  std::ostringstream page;
  if (!(page << file.rdbuf())) {
    std::cerr << "hyrasim-manpage: cannot read " << argv[1] << "\n";
    return 1;
  }
  HyraSimTool::WriteManPage(page.str(), std::cout);
  return std::cout.flush() ? 0 : 1;
}
