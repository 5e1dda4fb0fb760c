// Lunar gazetteer lines: any bytes, cut at line ends, are read or refused
// line by line; a line read gives finite numbers, a name within its 32
// columns and a descriptor within the 99 characters read, and its descriptor
// a type of the table.

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "FuzzSupport.h"
#include "solar3d/CGLSurfaceFeatures.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ovfuzz::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  CGLGazetteerLine line;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view one = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!CGLSurfaceFeatures::readGazetteerLine(one, line)) continue;
    if (one.size() < 58) std::abort();
    if (!std::isfinite(line.latitude) || !std::isfinite(line.longitude) || !std::isfinite(line.diameter)) std::abort();
    if (line.name.size() > 32 || line.descriptor.size() > 99 - 52) std::abort();
    int type = -1, subType = -1;
    CGLSurfaceFeatures::getFeatureType(line.descriptor, type, subType);
    if (type < 0 || type > 11 || subType < 0 || subType > 6) std::abort();
  }
  return 0;
}
