// The deep guide-star files: zone indexes, the segment of a direction, the
// segments a view covers and the records of a segment, on small index files
// the tests write; then every committed file and record.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>

#include "astro/Units.h"
#include "StarFilesFixture.h"
#include "layers/GuideStarIndex.h"
#include "platform/foundation/Log.h"

using startest::put;
using startest::writeFile;

namespace {

// The static list outlives each test, and the capture-less log sink can reach it, so every test
// must start by clearing it.
std::vector<std::string>& logLines() {
  static std::vector<std::string> lines;
  return lines;
}

// An index of `cells` right-ascension cells per zone, each of n x n segments,
// numbered zone by zone from 0; rows beyond the zones hold one segment 1.
struct IndexFiles {
  // Byte images of the two index files. Tests may damage them before write() puts them on disk.
  std::vector<uint8_t> large, small;
  // Both files open with a 6-byte header of three 16-bit numbers: type, 0 and version. Type and
  // version are parameters, so a wrong header can be built.
  IndexFiles(int cells, int n, int16_t largeType = 21, int16_t version = 1) {
    for (int16_t v : {largeType, int16_t{0}, version}) put(large, v);
    for (int16_t v : {int16_t{22}, int16_t{0}, version}) put(small, v);
    // Segment and row numbers are stored from 1, while the index reports segments from 0. With 2
    // cells of 2 x 2, zone 1 points to row 1 * 2 + 1 = 3, and that row stores segment 9, reported
    // as 8.
    int segment = 1;
    for (int k = 0; k < GuideStarIndex::kZones; ++k) {
      put(large, static_cast<int16_t>(cells));
      put(large, static_cast<uint16_t>(k * cells + 1));
      for (int c = 0; c < cells; ++c) {
        put(small, static_cast<int16_t>(segment));
        put(small, static_cast<int16_t>(n));
        // A cell owns n * n consecutive numbers, so the next cell starts right after them.
        segment += n * n;
      }
    }
    // The row file must have its full length however few cells are used. With 2 cells per zone, 48
    // rows are real and the rest is filler that no zone points to.
    while (small.size() < 6 + 4 * GuideStarIndex::kCellRows) {
      put(small, int16_t{1});
      put(small, int16_t{1});
    }
  }
  // Overwrites bytes in place; offset counts from the start of the file, header included, and must
  // leave room for T. Callers name T because it sets how many bytes change.
  template <class T>
  void patch(std::vector<uint8_t>& file, size_t offset, T v) {
    std::memcpy(file.data() + offset, &v, sizeof v);
  }
};

class GuideStars : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = ovtest::makeTempDir("gsc");
    logLines().clear();
    ov::setLogSink([](ov::LogLevel, const std::string& line) { logLines().push_back(line); });
  }
  // The sink is global, so it is removed before the next test suite can log into this list.
  void TearDown() override { ov::setLogSink(nullptr); }
  void write(const IndexFiles& f) {
    writeFile(dir, "large.idx", f.large);
    writeFile(dir, "small.idx", f.small);
  }
  // Counts lines rather than just finding one, so tests can prove that a message came exactly
  // once.
  static int logged(const std::string& fragment) {
    return static_cast<int>(std::count_if(logLines().begin(), logLines().end(),
                                          [&](const std::string& l) { return l.find(fragment) != std::string::npos; }));
  }
  std::string dir;
};

// Rows within a zone count away from the equator, in the south too: -3 degrees falls in the first
// row of zone 12, hence 96 and not 98. For (100, 5), 5 / 7.5 gives row 1 and 100 / 180 gives
// column 1, so the segment is 1 * 2 + 1 = 3.
TEST_F(GuideStars, SegmentOfADirection) {
  write(IndexFiles(2, 2));  // zone k: cells of 180 degrees, 2 x 2 segments, segments 8k .. 8k + 7
  GuideStarIndex index(dir);
  ASSERT_TRUE(index.loadGSCIndex());
  struct Case {
    double raDeg, decDeg;
    int segment;
  } cases[] = {
      {10, 3, 0},        {100, 5, 3},  // second row (5 / 7.5 of the zone), second column of cell 0
      {200, 3, 4},                     // cell 1
      {10, -3, 96},                    // -3 degrees: zone 12
      {10, -10, 104},                  // -10 degrees: zone 13
      {0, 90, 90},                     // the pole: zone 11, its last row
      {0, -90, 186},                   // zone 23, its last row
      {360, 1, 5},                     // right ascension 2 pi: the last cell, its last column
      {359.99, 7.49, 7},
  };
  for (const Case& c : cases)
    EXPECT_EQ(index.getSegmentForRADec(c.raDeg * kRadiansPerDegree, c.decDeg * kRadiansPerDegree), c.segment)
        << c.raDeg << " " << c.decDeg;
}

// Declinations are widened as well. A cap of 2 degrees at 70 spans 68 to 72, all inside zone 9
// (67.5 to 75), yet zone 8 is expected too.
TEST_F(GuideStars, VisibleSegmentsOverTheWidenedView) {
  write(IndexFiles(30, 1));  // cells of 12 degrees, one segment each: zone k holds 30k .. 30k + 29
  GuideStarIndex index(dir);
  auto segment = [](int zone, int cell) { return 30 * zone + cell; };
  struct Case {
    const char* name;
    double raDeg, decDeg, radiusDeg;  // the radius: centre to the farthest screen corner
    std::set<int> want;
  } cases[] = {
      {"above 60 degrees the right-ascension margin is 12 degrees",
       6,
       70,
       2,
       {segment(8, 29), segment(8, 0), segment(8, 1), segment(9, 29), segment(9, 0), segment(9, 1)}},
      {"at 60 degrees the cap's right ascensions reach twice as far (1 / cos)",
       6,
       60,
       2,
       {segment(7, 29), segment(7, 0), segment(7, 1), segment(8, 29), segment(8, 0), segment(8, 1)}},
      {"on the equator a small cap stays within its cell", 6, 0, 2, {segment(0, 0), segment(12, 0)}},
      {"within 5 degrees of the pole: the whole circle up to 90 degrees", 6, 86, 1,
       [&] {
         std::set<int> s;
         for (int c = 0; c < 30; ++c) s.insert(segment(11, c));
         return s;
       }()},
      {"more than 50 segments are all kept", 0, 0, 30,
       [&] {
         // Ten zones reach 37.5 degrees either side of the equator, and six cells reach 36 degrees
         // either side of right ascension 0, across the wrap from cell 29 to cell 0: 60 segments.
         std::set<int> s;
         for (int zone : {0, 1, 2, 3, 4, 12, 13, 14, 15, 16})
           for (int c : {27, 28, 29, 0, 1, 2}) s.insert(segment(zone, c));
         return s;
       }()},
  };
  // One index serves all cases without an explicit load, so a search has to work by itself and
  // replace the result of the one before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(index.findVisibleSegments(c.raDeg * kRadiansPerDegree, c.decDeg * kRadiansPerDegree,
                                          c.radiusDeg * kRadiansPerDegree));
    const auto& v = index.visibleSegments();
    // The order of the segments is left open, so they are compared as sets.
    EXPECT_EQ(std::set<int>(v.begin(), v.end()), c.want);
    EXPECT_EQ(v.size(), c.want.size());  // each once
  }
}

TEST_F(GuideStars, ABrokenZoneIndexMeansNoDeepStars) {
  // Offsets skip the 6-byte header, then 4 bytes per row, the second number 2 bytes in. The cut
  // files lack just one byte of their 24 or 732 rows.
  struct Case {
    const char* name;
    // The last cases sit just past a limit. A zone of 2 cells starting at row 732 would need row
    // 733; a 2 x 2 cell at 9537 would run to 9540; 98 * 98 = 9604 exceeds 9537, where 97 * 97
    // would still fit.
    std::function<void(IndexFiles&)> breakIt;
  } cases[] = {
      {"wrong file type", [](IndexFiles& f) { f.patch<int16_t>(f.large, 0, 22); }},
      {"wrong version", [](IndexFiles& f) { f.patch<int16_t>(f.small, 4, 2); }},
      {"zones cut short", [](IndexFiles& f) { f.large.resize(6 + 95); }},
      {"rows cut short", [](IndexFiles& f) { f.small.resize(6 + 2927); }},
      {"a zone's first row 0", [](IndexFiles& f) { f.patch<uint16_t>(f.large, 6 + 2, 0); }},
      {"a zone past the last row", [](IndexFiles& f) { f.patch<uint16_t>(f.large, 6 + 4 * 23 + 2, 732); }},
      {"a cell of no segments", [](IndexFiles& f) { f.patch<int16_t>(f.small, 6 + 2, 0); }},
      {"a cell past the last segment", [](IndexFiles& f) { f.patch<int16_t>(f.small, 6, 9537); }},
      {"a subdivision past the last segment", [](IndexFiles& f) { f.patch<int16_t>(f.small, 6 + 2, 98); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case, so only one fault is present at a time.
    IndexFiles files(2, 2);
    c.breakIt(files);
    write(files);
    logLines().clear();
    GuideStarIndex index(dir);
    EXPECT_FALSE(index.findVisibleSegments(0, 0, 0.1));
    EXPECT_FALSE(index.findVisibleSegments(0, 0, 0.1));
    EXPECT_TRUE(index.visibleSegments().empty());
    EXPECT_EQ(index.getSegmentForRADec(0, 0), -1);
    EXPECT_EQ(logged("no deep stars"), 1);  // once, not per search
  }
  // The last case damaged only small.idx, so large.idx on disk is intact and the missing file
  // alone makes the load fail.
  std::filesystem::remove(dir + "/small.idx");
  GuideStarIndex missing(dir);
  EXPECT_FALSE(missing.loadGSCIndex());
}

// The cases stand on both sides of the borders: 593 and 594 between the first two files, 4662 and
// 4663 between north and south.
TEST_F(GuideStars, ZoneFileOfASegment) {
  const struct {
    int segment;
    const char* file;
  } cases[] = {{0, "N0000.16.bgsc"},    {593, "N0000.16.bgsc"},  {594, "N0730.16.bgsc"},  {3000, "N3730.16.bgsc"},
               {4662, "N8230.16.bgsc"}, {4663, "S0000.16.bgsc"}, {5000, "S0000.16.bgsc"}, {9536, "S8230.16.bgsc"}};
  for (const auto& c : cases) EXPECT_EQ(GuideStarIndex::gscZoneFileName(c.segment), c.file) << c.segment;
}

TEST_F(GuideStars, SegmentRecordsAreReadWithinTheirZoneFile) {
  std::vector<uint8_t> offsets;
  // Entries not set below have count 0, which means a segment without stars.
  std::vector<std::pair<int32_t, uint32_t>> entries(GuideStarIndex::kSegments, {0, 0});
  entries[0] = {0, 2};    // two records
  entries[1] = {32, 0};   // none
  entries[2] = {32, 5};   // five, where the file has three
  entries[3] = {-16, 1};  // before the file
  entries[4] = {48, 1};   // the last record
  entries[600] = {0, 1};  // in N0730, which is missing
  // Each entry takes 8 bytes, a signed offset and then an unsigned count; put() writes the width
  // of the type it is given.
  for (auto [o, n] : entries) {
    put(offsets, o);
    put(offsets, n);
  }
  writeFile(dir, "segmentOffsetIndex.16.idx", offsets);
  // 64 bytes make four records of 16. Entry 4 ends at 48 + 16 = 64 and just fits, while entry 2
  // would end at 32 + 80 = 112 and yields nothing.
  writeFile(dir, "N0000.16.bgsc", std::vector<uint8_t>(64, 1));
  GuideStarIndex index(dir);
  EXPECT_TRUE(index.segmentRecords(0).empty());  // the offset index is not loaded yet
  ASSERT_TRUE(index.loadSegmentOffsetIndex());
  const struct {
    int segment;
    size_t bytes;
  } cases[] = {{0, 32}, {1, 0}, {2, 0}, {3, 0}, {4, 16}, {600, 0}, {-1, 0}, {9537, 0}};
  for (const auto& c : cases) EXPECT_EQ(index.segmentRecords(c.segment).size(), c.bytes) << c.segment;
  // Asking again for a bad segment and a missing file must not log a second time.
  index.segmentRecords(2);
  index.segmentRecords(600);
  EXPECT_EQ(logged("segment 2 runs past"), 1);
  EXPECT_EQ(logged("segment 3 runs past"), 1);
  EXPECT_EQ(logged("N0730.16.bgsc"), 1);

  // One byte short of the full table is enough to refuse the file.
  writeFile(dir, "segmentOffsetIndex.16.idx", std::vector<uint8_t>(offsets.begin(), offsets.end() - 1));
  GuideStarIndex shortIndex(dir);
  EXPECT_FALSE(shortIndex.loadSegmentOffsetIndex());
}

// Every committed record lies in the segment it is filed under, by the
// program's own rule, and the files are whole.
TEST_F(GuideStars, CommittedFilesHoldEveryRecordInItsSegment) {
  const std::string gsc = std::string(OV_RESOURCES_DIR) + "/gsc";
  EXPECT_EQ(std::filesystem::file_size(gsc + "/large.idx"), 6u + 4 * 24);
  EXPECT_EQ(std::filesystem::file_size(gsc + "/small.idx"), 6u + 4 * 732);
  EXPECT_EQ(std::filesystem::file_size(gsc + "/segmentOffsetIndex.16.idx"), 8u * 9537);
  GuideStarIndex index(gsc);
  ASSERT_TRUE(index.loadGSCIndex());
  ASSERT_TRUE(index.loadSegmentOffsetIndex());
  // Running total of bytes per zone file, which is also where that zone's next segment must begin.
  std::vector<uint64_t> zoneBytes(GuideStarIndex::kZones, 0);
  uint64_t records = 0, misplaced = 0;
  // Start values are at the opposite ends of the range, so the first record replaces both.
  int16_t faintest = -32768, brightest = 32767;
  for (int s = 0; s < GuideStarIndex::kSegments; ++s) {
    const auto& e = index.segmentEntry(s);
    const int zone = GuideStarIndex::zoneOfSegment(s);
    // Segments must be packed in order without gaps or overlaps. A negative offset turns into a
    // huge unsigned number and fails here too.
    ASSERT_EQ(static_cast<uint64_t>(e.offset), zoneBytes[static_cast<size_t>(zone)]) << "segment " << s;
    zoneBytes[static_cast<size_t>(zone)] += uint64_t{e.count} * 16;
    const auto bytes = index.segmentRecords(s);
    ASSERT_EQ(bytes.size(), size_t{e.count} * 16) << "segment " << s;
    for (size_t i = 0; i < bytes.size(); i += 16) {
      float p[3];
      int16_t v100;
      // Copied out because the bytes need not be aligned for float. The three floats fill bytes 0
      // to 11 and the magnitude follows at 12.
      std::memcpy(p, bytes.data() + i, sizeof p);
      std::memcpy(&v100, bytes.data() + i + 12, sizeof v100);
      // drawing axes (x, z, -y) back to catalogue axes
      const double x = p[0], y = -static_cast<double>(p[2]), z = p[1];
      // atan2 gives -pi to pi, so negative angles move up by a full turn: -90 degrees becomes 270.
      double ra = std::atan2(y, x);
      if (ra < 0) ra += 2 * 3.14159265358979323846;
      const double dec = std::atan2(z, std::sqrt(x * x + y * y));
      // Adds 1 for each record outside its segment; a total keeps a bad data set from printing a
      // failure per star.
      misplaced += index.getSegmentForRADec(ra, dec) != s;
      // Floats of this size are about 0.002 apart, so the tolerance leaves room for rounding in
      // all three coordinates.
      EXPECT_NEAR(std::sqrt(x * x + y * y + z * z), 23936, 0.05);
      faintest = std::max(faintest, v100);
      brightest = std::min(brightest, v100);
      ++records;
    }
  }
  EXPECT_EQ(misplaced, 0u);
  EXPECT_EQ(records, 1753611u);
  // Magnitudes are in hundredths: all stars lie between 3.00 and 16.00.
  EXPECT_GT(brightest, 300);
  EXPECT_LT(faintest, 1600);
  for (int s : {0,    594,  1178, 1729, 2259, 2781, 3246, 3652, 4014, 4294, 4492, 4615,
                4663, 5260, 5838, 6412, 6989, 7523, 8022, 8464, 8840, 9134, 9346, 9490}) {
    const int zone = GuideStarIndex::zoneOfSegment(s);
    // Equal sizes mean that no bytes are left over after the last segment's records.
    EXPECT_EQ(std::filesystem::file_size(gsc + "/" + GuideStarIndex::gscZoneFileName(s)),
              zoneBytes[static_cast<size_t>(zone)])
        << GuideStarIndex::gscZoneFileName(s);
  }
}

}  // namespace
