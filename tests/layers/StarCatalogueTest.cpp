// The main star file read into its cells, and extended records by
// identifier, on tiny files the tests write; then the committed files.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include "StarFilesFixture.h"
#include "layers/StarCatalogue.h"

using startest::FileStar;

namespace {

// A star's position picks its cell, and its place in the main file gives its identifier, counted
// from 100000; that identifier then finds the star's record in the extended file. The tests build
// files in memory or in a temporary folder, load each into a fresh StarCatalogue and compare the
// cells, the counters and the shared star array with expected tables. kR is the sky sphere's
// radius, so a star at (0, 0, kR) stands at the pole.
constexpr float kR = 23936;
// A cell number is 100 * x index + 10 * y index + z index, each index from 0 to 9.
constexpr int kNorthPoleCell = 448;  // (4, 4, 8)
constexpr int kEastCell = 544;       // x index 5

// The stored identifier defaults to a meaningless 7 because the loader must number the stars
// itself, whatever the record says.
FileStar star(float x, float y, float z, uint32_t garbage = 7) {
  FileStar s;
  s.x = x;
  s.y = y;
  s.z = z;
  s.storedIdentifier = garbage;
  return s;
}

// Each index is 4 plus the coordinate divided by 5120 with its fraction cut off. So -5119.9 and
// 5119.9 both give 4, making the middle cell twice as wide as the others, while -5120.1 gives 3.
// Rounding down instead would move every negative coordinate that is not an exact multiple by one
// cell. NaN and infinity have to answer -1 like any point off the grid.
TEST(StarCatalogue, CellOfAPointTruncatesTowardZero) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Case {
    double x, y, z;
    int cell;
  } cases[] = {
      {-5119.9, 0, kR, kNorthPoleCell},  // index 4, like +5119.9
      {5119.9, 0, kR, kNorthPoleCell},
      {-5120.1, 0, kR, 348},
      {kR, 0, 0, 844},
      {0, 0, -kR, 440},
      {25600, 0, 0, 944},  // index 9 exists, though the sky sphere never reaches it
      {30720, 0, 0, -1},   // index 10: off the grid
      {-25600.5, 0, 0, -1},
      {nan, 0, 0, -1},
      {0, inf, 0, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StarCatalogue::cellOf(c.x, c.y, c.z), c.cell) << c.x << " " << c.y << " " << c.z;
}

TEST(StarCatalogue, LoadsRecordsIntoTheirCellsWithIdentifiersByFileOrder) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    // The counts written in the cell headers, which may disagree with the stars that follow.
    std::vector<std::pair<int, int16_t>> counts;
    std::vector<FileStar> stars;
    size_t extraBytes;                         // a partial record at the end
    std::map<int, std::vector<uint32_t>> ids;  // cell -> identifiers filed, in order
    // Records counts the whole records read, the skipped ones included; a partial one at the end
    // is in neither number. Off the grid, for example: 3 read, 2 skipped, and the star filed is
    // still 100002.
    uint32_t records, skipped;
  } cases[] = {
      {"plain",
       {{kNorthPoleCell, 2}, {kEastCell, 1}},
       {star(0, 0, kR, 123), star(10000, 0, 0, 0xFFFFFFFF), star(-5119.9f, 0, kR)},
       0,
       {{kNorthPoleCell, {100000, 100002}}, {kEastCell, {100001}}},
       3,
       0},
      {"overfull cell: the extra record is left out, later ones keep their numbers",
       {{kNorthPoleCell, 1}, {kEastCell, 1}},
       {star(0, 0, kR), star(1, 0, kR), star(10000, 0, 0)},
       0,
       {{kNorthPoleCell, {100000}}, {kEastCell, {100002}}},
       3,
       1},
      {"off the grid or not a number",
       {{kEastCell, 1}},
       {star(40000, 0, 0), star(nan, 0, 0), star(10000, 0, 0)},
       0,
       {{kEastCell, {100002}}},
       3,
       2},
      {"underfull cell holds what came",
       {{kNorthPoleCell, 3}},
       {star(0, 0, kR)},
       0,
       {{kNorthPoleCell, {100000}}},
       1,
       0},
      {"header counts far above the records: room only for the records there",
       {{kNorthPoleCell, 32767}, {kEastCell, 32767}, {100, 32767}},
       {star(0, 0, kR)},
       0,
       {{kNorthPoleCell, {100000}}},
       1,
       0},
      {"trailing partial record", {{kNorthPoleCell, 2}}, {star(0, 0, kR)}, 17, {{kNorthPoleCell, {100000}}}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto bytes = startest::mainFile(c.counts, c.stars);
    bytes.insert(bytes.end(), c.extraBytes, 0x41);
    StarCatalogue cat;
    ASSERT_EQ(cat.load(bytes), StarCatalogue::LoadResult::Loaded);
    EXPECT_EQ(cat.recordCount(), c.records);
    EXPECT_EQ(cat.skippedRecords(), c.skipped);
    // Skipped records must leave no gaps in the star array, and header counts such as 32767 must
    // not lengthen it.
    size_t filed = 0;
    for (const auto& [cell, ids] : c.ids) filed += ids.size();
    EXPECT_EQ(cat.stars().size(), filed);
    // Walks the cells without expected stars too, so that a star filed in the wrong place shows
    // up.
    for (int n = 0; n < StarCatalogue::kCells; ++n) {
      const StarCell& cell = cat.cell(n);
      auto want = c.ids.find(n);
      if (want == c.ids.end()) {
        EXPECT_EQ(cell.count, 0) << "cell " << n;
        continue;
      }
      // These two checks stop the test before the loop below indexes the array through a cell that
      // does not hold what is expected.
      ASSERT_TRUE(cell.present) << "cell " << n;
      ASSERT_EQ(cell.count, static_cast<int16_t>(want->second.size())) << "cell " << n;
      for (size_t i = 0; i < want->second.size(); ++i)
        EXPECT_EQ(cat.stars()[cell.first + i].identifier, want->second[i]) << "cell " << n << " star " << i;
    }
  }
}

// A cell with a count of 1 merely skips its second star, but a star in a cell whose count is 0 or
// negative fails the whole load. A failed load leaves no stars and a record count of 0, even if a
// record had been reached.
TEST(StarCatalogue, BrokenFilesAreReportedAndHoldNoStars) {
  const std::string dir = ovtest::makeTempDir("stars");
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    StarCatalogue::LoadResult result;
  } cases[] = {
      {"a star in a cell whose count is 0", startest::mainFile({{kEastCell, 1}}, {star(0, 0, kR)}),
       StarCatalogue::LoadResult::RecordInEmptyCell},
      {"a star in a cell whose count is negative", startest::mainFile({{kNorthPoleCell, -3}}, {star(0, 0, kR)}),
       StarCatalogue::LoadResult::RecordInEmptyCell},
      {"cell headers cut short", std::vector<uint8_t>(6 + 31999, 0), StarCatalogue::LoadResult::NoCellHeaders},
      {"empty", {}, StarCatalogue::LoadResult::NoCellHeaders},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StarCatalogue cat;
    EXPECT_EQ(cat.load(startest::writeFile(dir, "main.bin", c.bytes)), c.result);
    EXPECT_TRUE(cat.stars().empty());
    EXPECT_EQ(cat.recordCount(), 0u);
  }
  StarCatalogue cat;
  EXPECT_EQ(cat.load(dir + "/missing.bin"), StarCatalogue::LoadResult::CannotOpen);
}

// The magnitude is code / 10 - 2, so 130 gives 11.0 and 255 gives 23.5; it must not be capped
// where the sizes stop shrinking.
TEST(StarCatalogue, MagnitudeCodesAboveTheSizeTableKeepTheirMagnitude) {
  std::vector<FileStar> stars;
  // All four stars share one cell, which keeps file order, so index i below matches the i-th code.
  for (uint8_t code : {0, 130, 158, 255}) {
    stars.push_back(star(0, 0, kR));
    stars.back().magnitudeCode = code;
  }
  StarCatalogue cat;
  ASSERT_EQ(cat.load(startest::mainFile({{kNorthPoleCell, 4}}, stars)), StarCatalogue::LoadResult::Loaded);
  const float want[] = {-2.0f, 11.0f, 13.8f, 23.5f};
  for (size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(cat.stars()[i].magnitude(), want[i]);
}

// A record starts at 6 + 113 * (identifier - 100000): 100001 is at 6 + 113 = 119. A failed read
// answers false and zeroes the buffer, so no bytes of an earlier star or of a cut-off record
// remain.
TEST(StarCatalogue, ExtendedRecordsByIdentifier) {
  const std::string dir = ovtest::makeTempDir("stars");
  std::vector<uint8_t> ed = {'O', 'V', 'S', 'E', 1, 0};
  // Each record is filled with its own number, so a read from a wrong offset shows in the first or
  // last byte.
  for (uint8_t i = 1; i <= 3; ++i) ed.insert(ed.end(), ExtendedStarRecord::kSize, i);
  ed.insert(ed.end(), 50, 9);  // a record cut short
  StarCatalogue cat;
  cat.setExtendedPath(startest::writeFile(dir, "stars.ed", ed));
  struct Case {
    // 64 bits wide, since 100000 + 2^40 would turn into the valid 100000 if it were cut to 32
    // bits.
    int64_t id;
    bool found;
    uint8_t fill;
  } cases[] = {
      {100000, true, 1},                      // starts at byte 6
      {100001, true, 2},                      // at byte 119
      {100002, true, 3}, {100003, false, 0},  // cut short
      {99999, false, 0}, {-1, false, 0},     {100000 + (int64_t{1} << 40), false, 0},
  };
  for (const Case& c : cases) {
    ExtendedStarRecordBytes buffer;
    // Neither a record's fill nor zero, so a buffer left untouched fails the checks.
    buffer.fill(0xAA);
    EXPECT_EQ(cat.readExtendedRecord(c.id, buffer), c.found) << c.id;
    EXPECT_EQ(buffer.front(), c.fill) << c.id;
    EXPECT_EQ(buffer.back(), c.fill) << c.id;
  }

  // A file that cannot be opened must behave like an identifier out of range: false, and a cleared
  // buffer.
  StarCatalogue none;
  none.setExtendedPath(dir + "/missing.ed");
  ExtendedStarRecordBytes buffer;
  buffer.fill(0xAA);
  EXPECT_FALSE(none.readExtendedRecord(100000, buffer));
  EXPECT_EQ(buffer[57], 0);
}

// The two shipped files must agree: every main record is filed, and the extended file has a whole
// record for the last star and none after it.
TEST(StarCatalogue, TheCommittedFilesLoadWhole) {
  const std::string base = std::string(OV_RESOURCES_DIR) + "/" + StarCatalogue::kBaseName;
  StarCatalogue cat;
  ASSERT_EQ(cat.load(base + ".bin"), StarCatalogue::LoadResult::Loaded);
  EXPECT_EQ(cat.recordCount(), 118216u);
  EXPECT_EQ(cat.skippedRecords(), 0u);
  size_t filed = 0;
  for (int n = 0; n < StarCatalogue::kCells; ++n) {
    // Equal counts rule out both an underfull cell, which loads without being reported as skipped,
    // and an overfull one.
    EXPECT_EQ(cat.cell(n).count, cat.cell(n).headerCount) << "cell " << n;
    filed += static_cast<size_t>(cat.cell(n).count);
  }
  EXPECT_EQ(filed, 118216u);
  cat.setExtendedPath(base + ".ed");
  ExtendedStarRecordBytes last;
  // Identifiers start at 100000, so the last of 118216 stars is 100000 + 118215; the next one lies
  // past the end.
  EXPECT_TRUE(cat.readExtendedRecord(100000 + 118215, last));
  EXPECT_FALSE(cat.readExtendedRecord(100000 + 118216, last));
}

}  // namespace
