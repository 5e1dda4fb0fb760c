// Trace files of the tracked-object marker: whatever the bytes, reading
// stops, answers no more points than lines, and every point's numbers are
// finite.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "FuzzSupport.h"
#include "layers/OVDelighterManager.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ovfuzz::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto points = OVDelighterManager::parseTrace(text);
  size_t lines = 1;
  for (char c : text) lines += c == '\n';
  if (points.size() > lines) std::abort();
  for (const CGLObjectTracePoint& p : points) {
    double ra = 0, dec = 0;
    const double jd = p.getCoordinates(ra, dec);
    if (!std::isfinite(jd) || !std::isfinite(ra) || !std::isfinite(dec)) std::abort();
  }
  return 0;
}
