// The constellation files: the readers on small fixtures of each way a file
// can go wrong, and checks on the files the program ships (every border
// closed and known to the map, hit zones near every border, figures on stars).

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <map>
#include <set>
#include <string>

#include "astro/Units.h"
#include "layers/CGLBorders.h"
#include "layers/CGLConstellations.h"
#include "layers/ConstellationFiles.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"

namespace {

using namespace ConstellationFiles;

// The explicit length 6 keeps the last byte, which is zero: a string built from the bare literal
// would stop there and come out one byte short.
std::string header() { return std::string("OVCO\x01\x00", 6); }

// Packs one figure record: a count byte, a name length byte, the name, then three 16-bit values
// per point, so 2 + name + 6 * count bytes. Value k of point i is base + 10 * i + k, which makes
// each one traceable after reading.
std::string figure(int count, const std::string& name, int16_t base) {
  std::string r;
  r += static_cast<char>(count);
  r += static_cast<char>(name.size());
  r += name;
  for (int i = 0; i < count; ++i)
    for (int k = 0; k < 3; ++k) {
      // The unsigned form gives negative values their two's complement bytes, written low byte
      // first: -300 becomes 0xFED4, stored as D4 FE.
      const uint16_t v = static_cast<uint16_t>(base + 10 * i + k);
      r += static_cast<char>(v & 0xff);
      r += static_cast<char>(v >> 8);
    }
  return r;
}

// Each row pairs raw bytes with what the reader must return. A cut or a bad count keeps the
// figures already complete and sets endedEarly, while input ending at a record boundary, or
// shorter than the header, does not. The row cut inside the points keeps 12 of the 23 bytes of
// Tau: one whole point and one byte, which must not become a partial figure.
TEST(ConstellationOutlineFile, RecordsAndWhereTheyStop) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<size_t> counts;  // points per figure read
    bool endedEarly;
    int skippedNames;
  } cases[] = {
      {"header only", header(), {}, false, 0},
      {"shorter than the header", std::string("OVC"), {}, false, 0},
      {"two figures", header() + figure(3, "Ori", 100) + figure(2, "Tau", -300), {3, 2}, false, 0},
      {"name length 0: points follow the two count bytes", header() + figure(2, "", 7), {2}, false, 0},
      {"count 1: a figure of one point", header() + figure(1, "Cru", 5), {1}, false, 0},
      {"cut short inside the points", header() + figure(2, "Ori", 1) + figure(3, "Tau", 1).substr(0, 12), {2}, true, 0},
      {"cut short after the count byte", header() + figure(2, "Ori", 1) + std::string(1, '\x02'), {2}, true, 0},
      {"count 0 ends the figures",
       header() + figure(2, "Ori", 1) + std::string("\x00\x00", 2) + figure(2, "Tau", 1),
       {2},
       true,
       0},
      {"count above 127 (negative) ends the figures", header() + std::string("\xff\x00", 2), {}, true, 0},
      {"a name over 40 bytes is skipped by its length",
       header() + figure(2, std::string(45, 'x'), 9) + figure(1, "Leo", 3),
       {2, 1},
       false,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh report for each row, so no count or flag carries over from the row before.
    ReadReport report;
    const std::vector<Figure> figures = readOutlines(c.bytes, report);
    // Stops here on a mismatch, because the loop below indexes c.counts by figure.
    ASSERT_EQ(figures.size(), c.counts.size());
    for (size_t i = 0; i < figures.size(); ++i) EXPECT_EQ(figures[i].points.size(), c.counts[i]);
    EXPECT_EQ(report.endedEarly, c.endedEarly);
    EXPECT_EQ(report.skippedNames, c.skippedNames);
  }
  // Signed little-endian values, and the name kept when it fits.
  ReadReport report;
  const auto figures = readOutlines(header() + figure(2, "Tau", -300), report);
  ASSERT_EQ(figures.size(), 1u);
  EXPECT_EQ(figures[0].name, "Tau");
  // Point 1 with base -300 starts at -300 + 10 = -290, and its third value is 2 more.
  EXPECT_EQ(figures[0].points[1][0], -290);
  EXPECT_EQ(figures[0].points[1][2], -288);
  // The over-long name is not kept, and the points after it are the figure's own.
  const auto skipped = readOutlines(header() + figure(1, std::string(45, 'x'), 1234), report);
  ASSERT_EQ(skipped.size(), 1u);
  EXPECT_EQ(skipped[0].name, "");
  EXPECT_EQ(skipped[0].points[0][0], 1234);
}

TEST(ConstellationBorderFiles, PointsFileAndPointMap) {
  ReadReport report;
  // The header's first word and the rest of its line are dropped; a last
  // line without a line feed is the border's closing point and is kept.
  EXPECT_EQ(readBorderPoints("ORI 4 more words\n10\n11 trailing\n12\n10", report),
            (std::vector<int32_t>{10, 11, 12, 10}));
  EXPECT_EQ(report.skippedLines, 0);
  // The blank line is passed over without being counted; only "seven" raises skippedLines.
  EXPECT_EQ(readBorderPoints("AND\n\n7\nseven\n8\n", report), (std::vector<int32_t>{7, 8}));
  EXPECT_EQ(report.skippedLines, 1);

  // The digits after the point are minutes, not a decimal fraction of an hour. "5.30" is 5 h 30
  // min, or 5.5 * 15 = 82.5 degrees; "5.5" reads as 50 minutes and gives 87.5. Digits past the
  // second are parts of a minute: "23.594999" is 23 h 59.4999 min.
  struct Case {
    const char* text;
    double raDegrees;
  } ras[] = {{"5.30", 82.5}, {"5.5", 87.5}, {"0.0", 0}, {"23.594999", 359.8749958}, {"12.00", 180}};
  for (const Case& c : ras) {
    SCOPED_TRACE(c.text);
    PointMap map;
    ReadReport r;
    readPointMap(std::string("header\n1 ") + c.text + " -12.5\n", map, r);
    // Must come before the lookups below, since operator[] would insert a zero entry for a missing
    // identifier.
    ASSERT_EQ(map.count(1), 1u);
    EXPECT_NEAR(map[1].first / kRadiansPerDegree, c.raDegrees, 1e-4);
    EXPECT_NEAR(map[1].second / kRadiansPerDegree, -12.5, 1e-5);
  }

  PointMap map;
  ReadReport r;
  readPointMap("header 1 2 3\n1 5.30 10\n2 6.00 20 extra words\nbroken line\n1 7.00 30\n3 8.00 40", map, r);
  EXPECT_EQ(map.size(), 3u);
  // 7.00 is 7 h, so 7 * 15 = 105 degrees, replacing the 82.5 of the first line for identifier 1.
  EXPECT_NEAR(map[1].first / kRadiansPerDegree, 105, 1e-4) << "a repeated identifier keeps the later line";
  EXPECT_NEAR(map[1].second / kRadiansPerDegree, 30, 1e-5);
  EXPECT_EQ(map.count(3), 1u) << "the last line without a line feed is kept";
  EXPECT_EQ(r.skippedLines, 1);

  // An identifier missing from the map is left out, not drawn at (0, 0).
  std::vector<int32_t> kept;
  std::vector<MapPoint> points;
  // Returns how many identifiers were missing, here just 99. The kept identifiers and points stay
  // parallel, and the repeated 1 that closes the border survives.
  EXPECT_EQ(lookUpBorderPoints({1, 99, 2, 1}, map, kept, points), 1);
  EXPECT_EQ(kept, (std::vector<int32_t>{1, 2, 1}));
  ASSERT_EQ(points.size(), 3u);
  EXPECT_NEAR(points[1].second / kRadiansPerDegree, 20, 1e-5);
}

// ------------------------------------------------------- the shipped files

std::string resourceText(const std::string& name) {
  const std::string path = ov::Paths::resourcePath(name);
  // Not an ASSERT, because fatal assertions need a function returning void. The test is marked
  // failed and goes on with an empty text if the file can't be read.
  EXPECT_FALSE(path.empty()) << name;
  return readFile(path).value_or("");
}

// Takes radians; x points to RA 0 h on the equator and z to the north pole.
std::array<double, 3> unitOf(double ra, double dec) {
  return {std::cos(dec) * std::cos(ra), std::cos(dec) * std::sin(ra), std::sin(dec)};
}

// Rounding can push the dot product of two equal directions just past 1, where acos gives NaN.
// std::min(nearest, NaN) keeps the old value, so without the clamp an exact match could be missed.
double separation(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  return std::acos(std::clamp(a[0] * b[0] + a[1] * b[1] + a[2] * b[2], -1.0, 1.0));
}

TEST(ShippedConstellationFiles, BordersAreClosedAndKnownToTheMap) {
  PointMap map;
  ReadReport report;
  readPointMap(resourceText(CGLBorders::kPointMapFile), map, report);
  EXPECT_EQ(report.skippedLines, 0);
  EXPECT_GT(map.size(), 4000u);
  std::set<std::string> keys;
  for (const auto& [file, key] : CGLBorders::borderLoads()) {
    SCOPED_TRACE(file);
    keys.insert(key);
    const std::vector<int32_t> ids = readBorderPoints(resourceText(file + ".points.txt"), report);
    // Five identifiers are the least for a closed four-cornered border, as the first one is
    // repeated at the end.
    ASSERT_GE(ids.size(), 5u);
    EXPECT_EQ(ids.front(), ids.back()) << "closed";
    for (int32_t id : ids) EXPECT_EQ(map.count(id), 1u) << id;
  }
  EXPECT_EQ(CGLBorders::borderLoads().size(), 91u);
  // Fewer keys than loads: some border files share a key.
  EXPECT_EQ(keys.size(), 89u);
  // No right ascension carries 60 minutes ("5.60" is 6 h).
  const std::string text = resourceText(CGLBorders::kPointMapFile);
  size_t lineStart = text.find('\n') + 1;
  while (lineStart < text.size()) {
    const size_t dot = text.find('.', lineStart);
    ASSERT_NE(dot, std::string::npos);
    EXPECT_LT(std::stoi(text.substr(dot + 1, 2)), 60) << text.substr(lineStart, 30);
    // After the last line feed, find returns npos and adding 1 wraps to 0. Without the break
    // below, the loop would start again from the header.
    lineStart = text.find('\n', lineStart) + 1;
    if (lineStart == 0) break;
  }
}

TEST(ShippedConstellationFiles, EveryBorderPointLiesWithin25DegreesOfACentroid) {
  PointMap map;
  ReadReport report;
  readPointMap(resourceText(CGLBorders::kPointMapFile), map, report);
  std::optional<ov::Value> table = ov::PropertyList::readFile(ov::Paths::resourcePath("constellationhitzones.plist"));
  ASSERT_TRUE(table);
  const std::vector<CGLConstellations::HitZone> zones = CGLConstellations::readHitZones(*table);
  ASSERT_EQ(zones.size(), 89u);
  std::map<std::string, const CGLConstellations::HitZone*> byKey;
  for (const auto& z : zones) byKey[z.borderKey] = &z;
  // A repeated key would overwrite its entry, so equal sizes show that each zone has its own key.
  ASSERT_EQ(byKey.size(), 89u);
  for (const auto& [file, key] : CGLBorders::borderLoads()) {
    SCOPED_TRACE(file);
    // Guards the byKey[key] below, which would insert a null pointer for an unknown key.
    ASSERT_EQ(byKey.count(key), 1u);
    for (int32_t id : readBorderPoints(resourceText(file + ".points.txt"), report)) {
      const auto p = unitOf(map[id].first, map[id].second);
      // No separation exceeds pi, so a zone without centroids fails the check.
      double nearest = M_PI;
      for (const auto& c : byKey[key]->centroids) nearest = std::min(nearest, separation(p, c));
      EXPECT_LT(nearest, 25 * kRadiansPerDegree) << id;
    }
  }
}

TEST(ShippedConstellationFiles, FigureVerticesLieOnStars) {
  ReadReport report;
  const std::vector<Figure> figures = readOutlines(resourceText("constellation_outlines.bin"), report);
  EXPECT_FALSE(report.endedEarly);
  ASSERT_GT(figures.size(), 88u);
  // Star positions from the catalogue's star table, bucketed by degree of declination.
  sqlite3* db = nullptr;
  ASSERT_EQ(
      sqlite3_open_v2(ov::Paths::resourcePath("OV_CONSOLIDATED_DATA.sql").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
      SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT RA_Radians, DEC_Radians FROM ICStars", -1, &st, nullptr), SQLITE_OK);
  // floor rather than a plain cast, which would put -0.5 and 0.5 degrees into the same band 0. The
  // search below computes its band the same way.
  std::map<int, std::vector<std::array<double, 3>>> stars;
  while (sqlite3_step(st) == SQLITE_ROW) {
    const double ra = sqlite3_column_double(st, 0), dec = sqlite3_column_double(st, 1);
    stars[static_cast<int>(std::floor(dec / kRadiansPerDegree))].push_back(unitOf(ra, dec));
  }
  // The statement goes first: sqlite3_close refuses to close a connection that still has one.
  sqlite3_finalize(st);
  sqlite3_close(db);
  std::set<std::string> names;
  for (const Figure& f : figures) {
    SCOPED_TRACE(f.name);
    names.insert(f.name);
    // The count is a signed byte in the file, so 127 is the largest a record can hold.
    EXPECT_LE(f.points.size(), 127u);
    for (const auto& p : f.points) {
      const double r = std::hypot(p[0], p[1], p[2]);
      // Vertices are directions scaled to length 20000 and stored as whole numbers; rounding each
      // coordinate moves the length by less than 1.
      EXPECT_NEAR(r, 20000, 2);
      const std::array<double, 3> v = {p[0] / r, p[1] / r, p[2] / r};
      const int band = static_cast<int>(std::floor(std::asin(v[2]) / kRadiansPerDegree));
      double nearest = M_PI;
      // The neighbouring bands are searched too, since a vertex at 9.999 degrees may belong to a
      // star at 10.001.
      for (int b = band - 1; b <= band + 1; ++b)
        for (const auto& s : stars[b]) nearest = std::min(nearest, separation(v, s));
      // 0.01 degree is about 3.5 units at length 20000, which leaves room for the rounding but not
      // for a vertex off its star.
      EXPECT_LT(nearest, 0.01 * kRadiansPerDegree);  // the file keeps 1/20000 radian
    }
  }
  // Ser must appear as two separate figures, never under the undivided name.
  EXPECT_EQ(names.count("SerCp"), 1u);
  EXPECT_EQ(names.count("SerCd"), 1u);
  EXPECT_EQ(names.count("Ser"), 0u);
}

}  // namespace
