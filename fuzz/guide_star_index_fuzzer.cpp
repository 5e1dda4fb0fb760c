// The deep guide-star files: whatever the index and zone files hold, the
// index is taken or refused whole, every direction gives a segment inside
// the catalogue or none, a view's segments are each found once, and a
// segment's records lie inside its zone file.
//
// Input: two little-endian 16-bit lengths, then "large.idx" and "small.idx"
// of those lengths, "segmentOffsetIndex.16.idx" (up to 76296 bytes), and the
// rest as the zone file N0000.16.bgsc; its last three bytes also aim the view.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>

#include "FuzzSupport.h"
#include "layers/GuideStarIndex.h"

namespace {

void writeFile(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ovfuzz::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  uint16_t largeSize, smallSize;
  std::memcpy(&largeSize, data, 2);
  std::memcpy(&smallSize, data + 2, 2);
  const uint8_t* files = data + 4;
  const size_t rest = size - 4;
  const size_t l = std::min<size_t>(largeSize, rest);
  const size_t s = std::min<size_t>(smallSize, rest - l);
  const size_t o = std::min<size_t>(8 * GuideStarIndex::kSegments, rest - l - s);
  const std::string dir = ovfuzz::setUp() + "/gsc";
  ovfuzz::freshFolder(dir);
  writeFile(dir + "/large.idx", files, l);
  writeFile(dir + "/small.idx", files + l, s);
  writeFile(dir + "/segmentOffsetIndex.16.idx", files + l + s, o);
  writeFile(dir + "/N0000.16.bgsc", files + l + s + o, rest - l - s - o);

  GuideStarIndex index(dir);
  const bool loaded = index.loadGSCIndex();
  const double pi = 3.14159265358979323846;
  const double directions[][2] = {{0, 0}, {0, pi / 2}, {6.2831854820251465, -pi / 2}, {3, -0.13}, {0, NAN}};
  for (const auto& d : directions) {
    const int seg = index.getSegmentForRADec(d[0], d[1]);
    if (seg < -1 || seg >= GuideStarIndex::kSegments || (!loaded && seg != -1)) std::abort();
  }
  index.loadSegmentOffsetIndex();
  // One view, aimed by the input's last bytes: anywhere, up to 12 degrees wide.
  const uint8_t* aim = data + size - 3;
  const double ra = aim[0] / 256.0 * 2 * pi, dec = (aim[1] / 255.0 - 0.5) * pi, fov = aim[2] / 255.0 * 0.21;
  if (index.findVisibleSegments(ra, dec, fov) != loaded) std::abort();
  const auto& v = index.visibleSegments();
  if (std::set<int16_t>(v.begin(), v.end()).size() != v.size()) std::abort();
  for (int16_t seg : v) {
    if (seg < 0 || seg >= GuideStarIndex::kSegments) std::abort();
    const auto records = index.segmentRecords(seg);
    if (!records.empty() && records.size() != size_t{index.segmentEntry(seg).count} * 16) std::abort();
    volatile uint8_t sink = 0;
    for (size_t i = 0; i < records.size(); i += 16) sink = sink + records[i + 15];
  }
  return 0;
}
