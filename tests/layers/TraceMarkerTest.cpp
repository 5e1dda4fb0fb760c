// The tracked-object marker: reading trace lines (bad ones skipped, the
// southern "-00"), the point shown for a date, the range taken from the
// trace, the alternating pictures, the aim, and the marker on the screen.

#include <cmath>

#include "LayerFixture.h"
#include "astro/OVAstroLib.h"
#include "core/OVNotificationName.h"
#include "core/OVState.h"
#include "layers/OVDelighterManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"

namespace {

// Three points a day apart (JD 2460676.5 is the LayerTest sky date,
// 2025-01-01), a line that is not a point, and one whose time word is far
// too long.
const std::string kTrace =
    "2024-Dec-31 00:00 2460675.500000 01 00 00.000 +10 00 00.00 99.00 n.a. 1.0 0.0\n"
    "not a trace line\n"
    "2025-Jan-01 00:00 2460676.500000 02 00 00.000 -00 30 00.00 99.00 n.a. 1.5 0.0\n"
    "2025-Jan-01 " +
    std::string(300, 'x') +
    " 2460676.9 02 30 00.0 +05 00 00.0 99.00 n.a. 1.5 0.0\n"
    "\n"
    "2025-Jan-02 00:00 2460677.500000 03 30 00.000 +20 15 00.00 99.00 n.a. 2.0 0.0";

double raOf(double jd, const OVDelighterManager& m) {
  double ra = -1, dec = -1;
  return m.getCurrentLocation(jd, ra, dec) ? ra : -1;
}

class TraceMarkerTest : public layertest::LayerTest {
 protected:
  void TearDown() override {
    OVDelighterManager::resetForTesting();
    LayerTest::TearDown();
  }
};

}  // namespace

TEST(TraceFile, ReadsPointsAndSkipsLinesThatDoNotRead) {
  const auto points = OVDelighterManager::parseTrace(kTrace);
  ASSERT_EQ(points.size(), 3u);
  double ra = 0, dec = 0;
  EXPECT_EQ(points[0].getCoordinates(ra, dec), 2460675.5);
  EXPECT_NEAR(ra, 15 * kRadiansPerDegree, 1e-6);
  EXPECT_NEAR(dec, 10 * kRadiansPerDegree, 1e-6);
  // "-00" with 30 arcminutes is half a degree south.
  points[1].getCoordinates(ra, dec);
  EXPECT_NEAR(dec / kRadiansPerDegree, -0.5, 1e-6);
  points[2].getCoordinates(ra, dec);
  EXPECT_NEAR(ra / kRadiansPerDegree, 52.5, 1e-5);
  EXPECT_NEAR(dec / kRadiansPerDegree, 20.25, 1e-6);
  EXPECT_FLOAT_EQ(points[2].distanceFromEarthAU(), 2.0f);
}

TEST(TraceFile, TheShippedTraceReadsWhole) {
  const auto points = OVDelighterManager::importTrace(ov::Paths::resourcePath(OVDelighterManager::kTraceFile));
  ASSERT_EQ(points.size(), 6536u);
  EXPECT_EQ(points.front().julianDate(), 2458157.5);  // 2018-02-08
  EXPECT_EQ(points.back().julianDate(), 2464692.5);   // 2035-12-31
  for (size_t i = 1; i < points.size(); ++i) ASSERT_EQ(points[i].julianDate() - points[i - 1].julianDate(), 1.0);
}

TEST(TraceFile, PointForADate) {
  OVDelighterManager m(OVDelighterManager::parseTrace(kTrace));
  struct Case {
    const char* what;
    double jd, raDeg;  // -1: out of range
  };
  const Case cases[] = {
      {"the first date", 2460675.5, 15},      {"between the first two", 2460676.0, 15},
      {"at the second point", 2460676.5, 15}, {"just after it", 2460676.5001, 30},
      {"at the last date", 2460677.5, 30},    {"before the first", 2460675.4, -1},
      {"after the last", 2460677.6, -1},
  };
  for (const Case& c : cases) {
    const double ra = raOf(c.jd, m);
    if (c.raDeg < 0) {
      EXPECT_EQ(ra, -1) << c.what;
    } else {
      EXPECT_NEAR(ra / kRadiansPerDegree, c.raDeg, 1e-5) << c.what;
    }
  }
  // The walk alone: a date before the first point leaves the first point.
  double ra = 0, dec = 0;
  OVDelighterManager::lastPointBefore(m.getTracePoints(), 2400000, ra, dec);
  EXPECT_NEAR(ra / kRadiansPerDegree, 15, 1e-5);
  // Without a trace the marker never shows.
  OVDelighterManager empty({});
  EXPECT_EQ(raOf(2460676.5, empty), -1);
}

TEST(TraceFile, CenterPostsTheMarkersPlaceOfDate) {
  OVDelighterManager m({});
  m.setLocation("Tesla", 1.25, -0.5);
  std::optional<ov::Dict> info;
  ov::ObserverToken token;
  token.observe({OVNotificationName::aimRADecl}, [&](const ov::Notification& n) { info = n.userInfo; });
  m.center();
  ASSERT_TRUE(info);
  namespace K = OVNotificationKey;
  EXPECT_FLOAT_EQ(static_cast<float>(ov::getDouble(*info, K::ra).value_or(0)), 1.25f);
  EXPECT_FLOAT_EQ(static_cast<float>(ov::getDouble(*info, K::raRads).value_or(0)), 1.25f);
  EXPECT_FLOAT_EQ(static_cast<float>(ov::getDouble(*info, K::dec).value_or(0)), -0.5f);
  EXPECT_FLOAT_EQ(static_cast<float>(ov::getDouble(*info, K::decRads).value_or(0)), -0.5f);
  EXPECT_TRUE(ov::find(*info, K::ofDate) && ov::find(*info, K::ofDate)->toBool());
}

TEST_F(TraceMarkerTest, PicturesAlternateEverySecondFrameAndOutOfRangeNothingIsDrawn) {
  OVDelighterManager m(OVDelighterManager::parseTrace(kTrace));
  Visual v;
  v.celestialModelview = layertest::lookAt(15, 10);
  v.projection = layertest::perspective(10);
  std::vector<int> pictures;
  for (int i = 0; i < 6; ++i) {
    m.draw(v);
    pictures.push_back(m.lastPicture());
  }
  EXPECT_EQ(pictures, (std::vector<int>{1, 1, 2, 2, 1, 1}));
  EXPECT_EQ(m.frameCounter(), 6u);
  setJulianDate(2460680.5);  // after the last point
  clearTo(0, 0, 0, 1);
  m.draw(v);
  EXPECT_EQ(m.frameCounter(), 6u);
  EXPECT_EQ(brightness(), 0);
}

TEST_F(TraceMarkerTest, TheMarkerShowsWhereTheTraceSays) {
  // At the sky date (2025-01-01 0h, a point's own date) the marker stands
  // at the point before: RA 1 h, Dec +10. A view there shows it in the
  // middle; one 20 degrees away does not.
  OVDelighterManager m(OVDelighterManager::parseTrace(kTrace));
  Visual v;
  v.projection = layertest::perspective(10);
  v.celestialModelview = layertest::lookAt(15, 10);
  clearTo(0, 0, 0, 1);
  m.draw(v);
  EXPECT_NEAR(m.getRARads(), 15 * kRadiansPerDegree, 1e-6);
  const std::vector<uint8_t> f = frame();
  double centre = 0;
  for (int y = 24; y < 40; ++y)
    for (int x = 24; x < 40; ++x) centre += f[(static_cast<size_t>(y) * kSize + x) * 4];
  EXPECT_GT(centre, 1000);
  clearTo(0, 0, 0, 1);
  v.celestialModelview = layertest::lookAt(35, 10);
  m.draw(v);
  EXPECT_EQ(brightness(), 0);
}
