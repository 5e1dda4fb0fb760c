// A flag store file: restored, every value read as each type, flags asked,
// and the store saved again. Nothing of one input outlives it: the store is
// made again for the next one's file, and a file it set aside is removed.

#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "core/OVPrefSettings.h"
#include "platform/foundation/PropertyList.h"

namespace {
std::string g_file;  // the store's file, in the scratch folder
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ovfuzz::setUp();
  g_file = OVPrefSettings("fuzzPrefs").filePath();
  ovfuzz::freshFolder(std::filesystem::path(g_file).parent_path().string());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ovfuzz::putFile(g_file, data, size);
  OVPrefSettings store("fuzzPrefs");
  if (store.restore()) {
    if (auto root = ov::PropertyList::readFile(g_file); root && root->dict()) {
      for (const auto& [key, value] : *root->dict()) {
        float f = 0;
        int i = 0;
        double d = 0;
        (void)store.getFloatValue(f, key);
        (void)store.getIntValue(i, key);
        (void)store.getDoubleValue(d, key);
      }
    }
  }
  for (int n : {-1, 0, 1, 89, 1919, 1920}) (void)store.isOn(static_cast<OVPrefFlag>(n));
  store.toggle(static_cast<OVPrefFlag>(7));
  store.save();
  std::error_code ec;
  if (!store.setAsidePath().empty()) std::filesystem::remove(store.setAsidePath(), ec);
  return 0;
}
