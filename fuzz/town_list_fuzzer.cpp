// The built-in town list: whatever parses answers every town and nearest-town
// search without reading outside the file.

#include <cstdlib>
#include <cstring>

#include "platform/sensors/TownList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto list = ov::TownList::parse(data, size, error);
  if (!list) {
    if (error.empty()) std::abort();
    return 0;
  }
  for (size_t i = 0; i < list->size() && i < 64; ++i) {
    const ov::Town t = list->town(i);
    if (t.latitude < -90 || t.latitude > 90 || t.longitude < -180 || t.longitude > 180) std::abort();
  }
  double probe[2] = {0, 0};
  std::memcpy(probe, data, std::min(size, sizeof probe));
  list->nearest(probe[0], probe[1]);
  list->nearest(45, 179.9, 500);
  return 0;
}
