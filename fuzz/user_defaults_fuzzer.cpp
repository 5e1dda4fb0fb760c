// The user defaults file as the program meets it at start: read into the
// defaults, every value read with every getter, the preferences started from
// it, and the file written back.

#include <filesystem>

#include "FuzzSupport.h"
#include "core/OVPrefs.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Paths.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ovfuzz::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string dir = ov::Paths::configDir();
  ovfuzz::freshFolder(dir);
  ov::AtomicFile::write(dir + "/defaults.plist", data, size);
  ov::UserDefaults::resetStandardForTesting();
  OVPrefs::resetForTesting();

  ov::UserDefaults& defaults = ov::UserDefaults::standard();
  for (const char* key : {"starTags", "limitingMagnitude", "azimuth", "elevation", "fov", "firsttime", "d"}) {
    (void)defaults.getInt(key, 0);
    (void)defaults.getDouble(key, 0);
    (void)defaults.getBool(key, false);
    (void)defaults.getString(key, "");
  }
  OVPrefs::getObject().save();
  defaults.set("written", true);
  defaults.synchronize();
  OVPrefs::resetForTesting();
  return 0;
}
