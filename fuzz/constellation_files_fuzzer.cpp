// Constellation files: the stick-figure outlines, a border's points file and
// the borders' master point map. The first byte picks the reader, the rest is
// the file. Every figure read must lie within what the file holds.

#include <cstdlib>
#include <string_view>

#include "layers/ConstellationFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);
  ConstellationFiles::ReadReport report;
  switch (data[0] % 3) {
    case 0: {
      size_t points = 0;
      for (const auto& figure : ConstellationFiles::readOutlines(file, report)) {
        if (figure.points.empty() || figure.points.size() > 127 || figure.name.size() > 40) std::abort();
        points += figure.points.size();
      }
      if (points * 6 > file.size()) std::abort();
      break;
    }
    case 1:
      if (ConstellationFiles::readBorderPoints(file, report).size() > file.size()) std::abort();
      break;
    default: {
      ConstellationFiles::PointMap map;
      ConstellationFiles::readPointMap(file, map, report);
      if (map.size() > file.size()) std::abort();
      break;
    }
  }
  return 0;
}
