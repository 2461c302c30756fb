// bench_world: prints a benchmark world in the scenario format, for
// hyrasim init --scenario; with --into-world, makes it the world HYRA_SIM_DB
// names instead, through the simulated host as that init does, but without
// a scenario file (hyrasim reads none above 64 MiB, and a world of 1,000,000
// config-tarns is larger).
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>

#include "bench/WorldGenerator.h"
#include "simworld/World.h"

int main(int argc, char** argv) {
  HyraBench::WorldShape shape;
  bool intoWorld = false;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    const bool hasValue = i + 1 < argc;
    if (option == "--containers" && hasValue) {
      shape.containers = std::atoi(argv[++i]);
    } else if (option == "--distinct-arrays") {
      shape.distinctArrays = true;
    } else if (option == "--config-tarns" && hasValue) {
      shape.configTarns = std::atoi(argv[++i]);
    } else if (option == "--metadata" && hasValue) {
      shape.metadataPairs = std::atoi(argv[++i]);
    } else if (option == "--mounted") {
      shape.mounted = true;
    } else if (option == "--into-world") {
      intoWorld = true;
    } else {
      std::cerr << "usage: bench_world [--containers N] [--distinct-arrays] [--config-tarns N]"
                   " [--metadata N] [--mounted] [--into-world]\n";
      return 2;
    }
  }
  if (!intoWorld) {
    std::cout << HyraBench::GenerateScenario(shape);
    return 0;
  }
  try {
    HyraSim::InitScenario(HyraBench::GenerateScenario(shape));
  } catch (const std::exception& e) {
    std::cerr << "bench_world: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
