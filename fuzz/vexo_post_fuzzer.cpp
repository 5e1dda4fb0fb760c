// The observatory's status posts: any text parses to a record for its
// account whose values are the grammar's own, and the panel takes it.

#include <cmath>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "online/OVTwitterFeedController.h"
#include "online/OVVexoViewController.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ovfuzz::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const ov::Dict r = OVTwitterFeedController::parseVexoStatus(text, "vexo1obs");
  if (ov::getString(r, "screen_name") != "vexo1obs") std::abort();
  if (auto s = ov::getString(r, "shutterStatus"); s && *s != "OPEN" && *s != "CLOSED") std::abort();
  for (const char* key : {"temperatureC", "humidity"}) {
    if (auto v = ov::getDouble(r, key); v && !std::isfinite(*v)) std::abort();
  }
  static OVVexoViewController& panel = OVVexoViewController::getObject();
  panel.updateStatus(ov::Dict{{"screen_name", "vexo1obs"}, {"status", r}});
  (void)OVVexoViewController::stateCode(&r);
  return 0;
}
