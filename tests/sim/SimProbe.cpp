// Asks the stand-in host whether a provider exists, from a process of its own,
// so that tests see an armed failure counted across processes. A host failure
// is printed as "error: TEXT" with exit status 3.
#include <iostream>
#include <stdexcept>
#include <string>

#include "HostCtl/Lib.h"
#include "OskCtl/Storage.h"

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  try {
    OskCtl::Storage::StorageInfoImpl host;
    if (command == "vp-exists" && argc == 3) {
      std::cout << (host.TarnVpExists(argv[2]) ? "true" : "false") << "\n";
      return 0;
    }
  } catch (const HostCtl::Lib::HostCtlException& e) {
    std::cout << "error: " << e.GetMessage() << "\n";
    return 3;
  } catch (const std::exception& e) {
    std::cout << "error: " << e.what() << "\n";
    return 3;
  }
  std::cerr << "usage: sim_probe vp-exists NAME\n";
  return 2;
}
