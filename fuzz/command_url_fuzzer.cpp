// A command URL as the program meets it (an inbox message, the first
// argument): its query read into a dictionary, then checked and applied.

#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "core/Date_str.h"
#include "core/OVCommandManager.h"
#include "core/OVPrefs.h"
#include "core/OVUtilsMisc.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ovfuzz::setUp();
  OVPrefs::getObject();
  OVCommandManager::getObject();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string url(reinterpret_cast<const char*>(data), size);
  const ov::Dict args = OVUtilsMisc::URLArgsToDictionary(url);
  std::string error;
  const auto command = OVCommandManager::parseCommand(args, error);
  // A refusal says why; an accepted date is one the sky can show.
  if (!command && error.empty()) abort();
  if (command && command->date && (*command->date < kOVEarliestSkyDate || *command->date > kOVLatestSkyDate)) abort();
  OVCommandManager::getObject().processCommand(args);
  return 0;
}
