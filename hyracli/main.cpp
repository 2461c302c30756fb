#include <iostream>
#include <string>
#include <vector>

#include "hyracli/HyraCli.h"

int main(int argc, char** argv) {
  // Results of many thousand rows are written a character at a time; the
  // streams' own buffers are faster than C's stdio behind them, and nothing
  // else writes to standard output.
  std::ios::sync_with_stdio(false);
  return Hyracli::Main(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
