// The built-in place file: whatever parses answers every place, the
// nearest-town search and the chooser's search without reading outside the
// file.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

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
    if (std::string_view(ov::placeRegionName(t.region)).empty()) std::abort();
  }
  double probe[2] = {0, 0};
  std::memcpy(probe, data, std::min(size, sizeof probe));
  list->nearest(probe[0], probe[1]);
  list->nearest(45, 179.9, 500);
  // The file's own bytes as a query, folded through its letter table.
  std::string folded;
  list->foldQuery(std::string_view(reinterpret_cast<const char*>(data), std::min<size_t>(size, 64)), folded);
  std::vector<uint32_t> found;
  list->filter(folded, nullptr, found);
  std::vector<uint32_t> narrowed;
  list->filter("a b", &found, narrowed);
  return 0;
}
