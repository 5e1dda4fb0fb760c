// A flag store file: restored, every value read as each type, flags asked,
// and the store saved again.

#include <filesystem>

#include "FuzzSupport.h"
#include "core/OVPrefSettings.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/PropertyList.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ovfuzz::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  OVPrefSettings store("fuzzPrefs");
  const std::string path = store.filePath();
  const std::string dir = std::filesystem::path(path).parent_path().string();
  ovfuzz::freshFolder(dir);
  ov::AtomicFile::write(path, data, size);

  if (store.restore()) {
    if (auto root = ov::PropertyList::readFile(path); root && root->dict()) {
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
  return 0;
}
