// The user defaults file as the program meets it at start: read into the
// defaults, every value read with every getter, the preferences started from
// it, and the file written back. Nothing of one input outlives it: the
// defaults and the preferences are made again from the next one's file, and
// a file the program set aside is removed.

#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "core/OVPrefs.h"
#include "platform/foundation/Paths.h"

namespace {
std::string g_file;  // the defaults file, in the scratch folder
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ovfuzz::setUp();
  const std::string dir = ov::Paths::configDir();
  ovfuzz::freshFolder(dir);
  g_file = dir + "/defaults.plist";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ovfuzz::putFile(g_file, data, size);
  ov::UserDefaults::resetStandardForTesting();
  OVPrefs::resetForTesting();

  ov::UserDefaults& defaults = ov::UserDefaults::standard();
  const std::string setAside = defaults.fileRead().setAside;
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
  ov::UserDefaults::resetStandardForTesting();
  std::error_code ec;
  if (!setAside.empty()) std::filesystem::remove(setAside, ec);
  return 0;
}
