// Uses the stand-in host libraries from a process of its own, so that tests
// see what several processes do to one world. A host failure is printed as
// "error: TEXT" with exit status 3.
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "HostCtl/Lib.h"
#include "OskCtl/Storage.h"

namespace {

HostCtl::Storage::VendorProviderInfo NumberedProvider(const std::string& prefix, int i) {
  HostCtl::Storage::VendorProviderInfo provider;
  provider.name = prefix + "-" + std::to_string(i);
  provider.url = "https://" + provider.name + ".example.test/kiro";
  return provider;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  try {
    if (command == "add-and-set" && argc == 4) {
      // Each step in a session of its own, as one command each would be.
      const int count = std::stoi(argv[3]);
      for (int i = 0; i < count; ++i) {
        const HostCtl::Storage::VendorProviderInfo provider = NumberedProvider(argv[2], i);
        {
          OskCtl::Storage::StorageInfoImpl session;
          if (session.TarnVpExists(provider.name)) throw std::logic_error(provider.name + " exists");
          session.UpdateTarnVendorProvider({provider});
        }
        OskCtl::Storage::StorageInfoImpl session;
        std::vector<HostCtl::Storage::VendorProviderInfo> stored;
        session.GetTarnVendorProviders(provider.name, stored);
        if (stored.size() != 1) throw std::logic_error(provider.name + " was lost");
        stored[0].url += "/set";
        session.UpdateTarnVendorProvider(stored);
      }
      return 0;
    }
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
  std::cerr << "usage: sim_probe add-and-set PREFIX COUNT | vp-exists NAME\n";
  return 2;
}
