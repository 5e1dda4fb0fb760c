// Demo scripts: any text gives the attributes of its last whole `demo`
// element, and playing them posts at most the three notifications.

#include <cstdlib>

#include "FuzzSupport.h"
#include "platform/foundation/NotificationCenter.h"
#include "skyview/OVDemoManager.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ovfuzz::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ov::Dict demo = OVDemoManager::readDemo(reinterpret_cast<const char*>(data), size);
  for (const auto& [key, value] : demo)
    if (!value.isString()) std::abort();
  int posted = 0;
  ov::ObserverToken counter;
  counter.observe({"hoverOverTarget", "shadowTarget", "flybyTarget", "accelTime", "refreshStatusbar"},
                  [&](const ov::Notification&) { ++posted; });
  OVDemoManager::getObject().processDemoFile(demo);
  if (posted > 3) std::abort();
  return 0;
}
