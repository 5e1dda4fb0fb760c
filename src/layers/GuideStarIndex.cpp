/*
 * Finds which segments of the guide-star catalogue lie in a view and hands out their raw records.
 * A sky point is narrowed down in three steps: a declination zone, a cell of right ascension
 * within it, and a place in the cell's n x n grid of segments. findVisibleSegments loads the index
 * for this by itself, but segmentRecords answers empty until loadSegmentOffsetIndex has succeeded.
 * Index loads and zone-file mappings are each tried once, and the outcome, failure included, holds
 * for the life of the object.
 */
#include "layers/GuideStarIndex.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "astro/OVAstroTransforms.h"
#include "astro/Units.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"

static_assert(std::endian::native == std::endian::little, "the guide-star files are read as stored");

namespace {

constexpr double kZoneHeight = 7.5;
constexpr double kSampleStep = 0.5 / kDegreesPerRadian;
constexpr double kFullCircle = 6.2831854820251465;  // 2 pi in single precision
constexpr size_t kIndexHeaderBytes = 6;

// First segment of each zone's file and the zone's name (lower declination as ddmm).
constexpr int kZoneFirstSegment[GuideStarIndex::kZones] = {1,    594,  1178, 1729, 2259, 2781, 3246, 3652,
                                                           4014, 4294, 4492, 4615, 4663, 5260, 5838, 6412,
                                                           6989, 7523, 8022, 8464, 8840, 9134, 9346, 9490};
constexpr int kZoneName[12] = {0, 730, 1500, 2230, 3000, 3730, 4500, 5230, 6000, 6730, 7500, 8230};

// `ok` tells a file that cannot be opened from an empty one; an empty one is left to the size
// checks of the parsers.
std::vector<uint8_t> readWholeFile(const std::string& path, bool& ok) {
  std::ifstream f(path, std::ios::binary);
  ok = static_cast<bool>(f);
  if (!ok) return {};
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Copies the value out because an offset in the file need not be aligned for T. The caller has
// checked that the bytes are there.
template <class T>
T at(std::span<const uint8_t> bytes, size_t offset) {
  T v;
  std::memcpy(&v, bytes.data() + offset, sizeof v);
  return v;
}

// Bytes 0-1 hold the type and 4-5 the version; bytes 2-3 are not looked at.
bool headerIs(std::span<const uint8_t> bytes, int16_t type) {
  return bytes.size() >= kIndexHeaderBytes && at<int16_t>(bytes, 0) == type &&
         at<int16_t>(bytes, 4) == GuideStarIndex::kIndexVersion;
}

}  // namespace

GuideStarIndex::GuideStarIndex(std::string folder) : m_Folder(std::move(folder)) {
  if (m_Folder.empty()) m_Folder = ov::Paths::resourcesDir() + "/gsc";
}

// Spans handed out by segmentRecords point into these mappings, so they must not outlive the
// object.
GuideStarIndex::~GuideStarIndex() {
  for (Mapping& m : m_ZoneFiles)
    if (m.data) munmap(const_cast<uint8_t*>(m.data), m.size);
}

int GuideStarIndex::zoneOfSegment(int segment) {
  int zone = 0;
  for (int k = 0; k < kZones; ++k)
    if (segment >= kZoneFirstSegment[k]) zone = k;
  return zone;
}

// The 12 names serve both hemispheres: 5300 falls in zone 13, which is south and has name 13 % 12
// = 1, giving "S0730.16.bgsc".
std::string GuideStarIndex::gscZoneFileName(int segment) {
  const int zone = zoneOfSegment(segment);
  char name[32];
  std::snprintf(name, sizeof name, "%c%04d.16.bgsc", zone < 12 ? 'N' : 'S', kZoneName[zone % 12]);
  return name;
}

bool GuideStarIndex::parseZoneIndex(std::span<const uint8_t> large, std::span<const uint8_t> small,
                                    std::array<Zone, kZones>& zones, std::array<Row, kCellRows>& rows,
                                    std::string& why) {
  why.clear();
  if (!headerIs(large, kLargeFileType))
    why = "large.idx: not a zone index of type 21, version 1";
  else if (!headerIs(small, kSmallFileType))
    why = "small.idx: not a cell index of type 22, version 1";
  else if (large.size() < kIndexHeaderBytes + 4 * kZones)
    why = "large.idx: shorter than its 24 zones";
  else if (small.size() < kIndexHeaderBytes + 4 * kCellRows)
    why = "small.idx: shorter than its 732 rows";
  if (!why.empty()) return false;
  for (int k = 0; k < kZones; ++k) {
    Zone& z = zones[static_cast<size_t>(k)];
    z.cells = at<int16_t>(large, kIndexHeaderBytes + 4 * static_cast<size_t>(k));
    z.firstRow = at<uint16_t>(large, kIndexHeaderBytes + 4 * static_cast<size_t>(k) + 2);
    // firstRow counts from 1. With 732 rows, a zone starting at row 700 may have 33 cells (699 +
    // 33 = 732) but not 34. getSegmentForRADec indexes the rows without a check of its own and
    // depends on this.
    if (z.cells < 1 || z.firstRow < 1 || z.firstRow - 1 + z.cells > kCellRows) {
      why = "large.idx: zone " + std::to_string(k) + " lies outside the cell rows";
      return false;
    }
  }
  for (int i = 0; i < kCellRows; ++i) {
    Row& r = rows[static_cast<size_t>(i)];
    r.firstSegment = at<int16_t>(small, kIndexHeaderBytes + 4 * static_cast<size_t>(i));
    r.subdivision = at<int16_t>(small, kIndexHeaderBytes + 4 * static_cast<size_t>(i) + 2);
    const long n = r.subdivision;
    // A row owns n x n consecutive segments: first segment 10 with subdivision 3 covers 10 to 18.
    // Refusing rows that run past the last segment keeps every computed index inside the
    // per-segment tables.
    if (r.firstSegment < 1 || n < 1 || r.firstSegment - 1 + n * n > kSegments) {
      why = "small.idx: row " + std::to_string(i + 1) + " lies outside the segments";
      return false;
    }
  }
  return true;
}

bool GuideStarIndex::parseSegmentOffsets(std::span<const uint8_t> bytes, std::array<SegmentEntry, kSegments>& entries) {
  if (bytes.size() < sizeof(SegmentEntry) * kSegments) return false;
  for (size_t s = 0; s < kSegments; ++s) {
    entries[s].offset = at<int32_t>(bytes, 8 * s);
    entries[s].count = at<uint32_t>(bytes, 8 * s + 4);
  }
  return true;
}

bool GuideStarIndex::loadGSCIndex() {
  // The second flag keeps a failed load from reading the files and logging again on later calls.
  if (m_IndexTried) return m_IndexLoaded;
  m_IndexTried = true;
  bool haveLarge = false, haveSmall = false;
  const auto large = readWholeFile(m_Folder + "/large.idx", haveLarge);
  const auto small = readWholeFile(m_Folder + "/small.idx", haveSmall);
  std::string why;
  if (!haveLarge || !haveSmall)
    why = "missing large.idx or small.idx";
  else
    parseZoneIndex(large, small, m_Zones, m_Rows, why);
  // On failure the zones and rows may be partly filled; this flag is what keeps them from being
  // used.
  m_IndexLoaded = why.empty();
  if (!m_IndexLoaded) OV_LOG_ERROR("deep stars: %s in %s; no deep stars are drawn", why.c_str(), m_Folder.c_str());
  return m_IndexLoaded;
}

bool GuideStarIndex::loadSegmentOffsetIndex() {
  if (m_OffsetsTried) return m_OffsetsLoaded;
  m_OffsetsTried = true;
  bool ok = false;
  const auto bytes = readWholeFile(m_Folder + "/segmentOffsetIndex.16.idx", ok);
  m_OffsetsLoaded = ok && parseSegmentOffsets(bytes, m_Offsets);
  if (!m_OffsetsLoaded)
    OV_LOG_ERROR("deep stars: segmentOffsetIndex.16.idx missing or short in %s; no deep stars are drawn",
                 m_Folder.c_str());
  return m_OffsetsLoaded;
}

// Gives a segment index counted from 0, or -1 without a loaded index or for an impossible
// declination. Rows of the grid count away from the equator in both hemispheres: 10 and -10
// degrees both give y = 1.33, so k = 1 and fy = 0.33, in zones 1 and 13.
int GuideStarIndex::getSegmentForRADec(double ra, double dec) const {
  if (!m_IndexLoaded) return -1;
  const double d = dec * kDegreesPerRadian;
  const double r = ra * kDegreesPerRadian;
  const double y = std::fabs(d) / kZoneHeight;
  if (!(y <= 13)) return -1;  // not a declination (NaN included)
  int k = static_cast<int>(y);
  double fy = y - k;
  if (k > 11) {  // the pole itself: the zone's last row
    k = 11;
    fy = 1;
  }
  const int zone = d >= 0 ? k : 12 + k;
  const Zone& z = m_Zones[static_cast<size_t>(zone)];
  const double x = r / 360.0 * z.cells;
  int c = std::isfinite(x) ? static_cast<int>(std::clamp(x, 0.0, static_cast<double>(z.cells))) : 0;
  // A right ascension of exactly 360 degrees gives x = cells; it stays in the last cell with fx =
  // 1, and u is then held to the last column.
  c = std::min<int>(c, z.cells - 1);
  const double fx = x - c;
  const Row& row = m_Rows[static_cast<size_t>(z.firstRow - 1 + c)];
  const int n = row.subdivision;
  const int t = std::min(static_cast<int>(fy * n), n - 1);
  const int u = std::clamp(fx >= 0 ? static_cast<int>(std::min(fx * n, static_cast<double>(n))) : 0, 0, n - 1);
  // With n = 4, fy = 0.33 and fx = 0.6, t is 1 and u is 2, so the result lies 1 * 4 + 2 = 6 places
  // after the row's first segment.
  return row.firstSegment - 1 + t * n + u;
}

bool GuideStarIndex::findVisibleSegments(double ra, double dec, double radius) {
  // Clears just the flags the previous search set, not the whole table. Before the first search
  // the list is empty, so the unallocated table is not touched.
  for (int16_t s : m_Visible) m_Seen[static_cast<size_t>(s)] = 0;
  m_Visible.clear();
  if (!loadGSCIndex()) return false;
  if (m_Seen.empty()) {
    m_Seen.assign(kSegments, 0);
    m_Visible.reserve(kSegments);
  }
  // The cap of the view's corners widened by 2 degrees: declinations within
  // its radius, right ascensions within the cap's widest extent at that
  // declination (the radius over the cosine, for a small cap), never less
  // than 12 degrees of right ascension beyond 60 degrees of declination.
  const double twoDegrees = 2 / kDegreesPerRadian;
  const double r = std::max(radius, 0.0) + twoDegrees;
  double decLo = dec - r, decHi = dec + r;
  const double limit = 85 / kDegreesPerRadian, pole = 90 / kDegreesPerRadian;
  const double sinR = std::sin(std::min(r, pole)), cosDec = std::cos(dec);
  // When the cap reaches a pole the quotient would be 1 or more and asin has no answer, so the
  // full circle is taken.
  double half = sinR < cosDec ? std::asin(sinR / cosDec) : kFullCircle;
  // At declination 70 with a radius of 2 degrees, r is 4 and the formula gives about 11.8 degrees;
  // the floor raises it to 2 + 12 = 14.
  if (std::fabs(dec) > 60 / kDegreesPerRadian) half = std::max(half, r - twoDegrees + 12 / kDegreesPerRadian);
  double raLo = ra - half, raHi = ra + half;
  // Near a pole the cells converge, so all right ascensions are sampled: declination 80 with r = 6
  // reaches 86, past 85, and is extended to 90.
  if (half >= kFullCircle / 2 || decLo < -limit || decHi > limit) {
    if (decLo < -limit) decLo = -pole;
    if (decHi > limit) decHi = pole;
    raLo = 0;
    raHi = kFullCircle;
  }
  const double eps = 1e-9;
  // The small tolerance keeps the last sample when the added steps round to just above the limit.
  for (double a = raLo; a <= raHi + eps; a += kSampleStep) {
    const double wrapped = normalizeAngle(a);
    for (double d = decLo; d <= decHi + eps; d += kSampleStep) {
      const int s = getSegmentForRADec(wrapped, std::clamp(d, -pole, pole));
      if (s < 0 || m_Seen[static_cast<size_t>(s)]) continue;
      m_Seen[static_cast<size_t>(s)] = 1;
      m_Visible.push_back(static_cast<int16_t>(s));
    }
  }
  return true;
}

const GuideStarIndex::Mapping& GuideStarIndex::zoneFile(int zone) {
  Mapping& m = m_ZoneFiles[static_cast<size_t>(zone)];
  if (m.tried) return m;
  m.tried = true;
  // Mapped once and kept: a segment is read by copying from the mapping.
  const std::string path = m_Folder + "/" + gscZoneFileName(kZoneFirstSegment[zone]);
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  // A length of 0 is refused here because mmap cannot map an empty range.
  if (fd >= 0 && fstat(fd, &st) == 0 && st.st_size > 0) {
    void* p = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (p != MAP_FAILED) {
      m.data = static_cast<const uint8_t*>(p);
      m.size = static_cast<size_t>(st.st_size);
    }
  }
  // The mapping stays valid after its descriptor is closed.
  if (fd >= 0) close(fd);
  if (!m.data) OV_LOG_ERROR("deep stars: cannot read the zone file %s", path.c_str());
  return m;
}

std::span<const uint8_t> GuideStarIndex::segmentRecords(int segment) {
  if (!m_OffsetsLoaded || segment < 0 || segment >= kSegments) return {};
  const SegmentEntry& e = m_Offsets[static_cast<size_t>(segment)];
  if (e.count == 0) return {};
  const Mapping& m = zoneFile(zoneOfSegment(segment));
  // Computed in 64 bits, since count times record size can exceed 32. A negative offset turns huge
  // here and could wrap back to a small end, hence its own test below.
  const uint64_t end = static_cast<uint64_t>(e.offset) + uint64_t{e.count} * kRecordBytes;
  if (!m.data || e.offset < 0 || end > m.size) {
    if (m_ReportedSegments.empty()) m_ReportedSegments.assign(kSegments, 0);
    if (m.data && !m_ReportedSegments[static_cast<size_t>(segment)]) {  // a missing file was logged
      m_ReportedSegments[static_cast<size_t>(segment)] = 1;
      OV_LOG_ERROR("deep stars: segment %d runs past the end of its zone file %s", segment,
                   gscZoneFileName(segment).c_str());
    }
    return {};
  }
  return {m.data + e.offset, static_cast<size_t>(e.count) * kRecordBytes};
}
