// The committed catalogue drawn through the camera's own matrices: a star
// stands where an independent ephemeris (astronomy-engine, fixture in
// data/star_oracle.tsv) puts it in the local sky, in 1950 and in 2025.

#include "StarFieldFixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "astro/OVAstroLib.h"
#include "astro/OVTime.h"
#include "skyview/OVViewMatrixBuilder.h"
#include "skyview/OVViewpointManager.h"

using namespace startest;

namespace {

struct OracleRow {
  std::string name;
  double jd, latDeg, lonDeg, altDeg, azDeg;
};

std::vector<OracleRow> oracle(const std::string& name) {
  std::ifstream in(std::filesystem::path(OV_TEST_DATA_DIR).parent_path() / "layers" / "data" / "star_oracle.tsv");
  std::vector<OracleRow> rows;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::string kind, star;
    double hd, jd, lat, lon, ra, dec, alt, az;
    if (f >> kind >> star >> hd >> jd >> lat >> lon >> ra >> dec >> alt >> az && kind == "horizon" && star == name)
      rows.push_back({star, jd, lat, lon, alt, az});
  }
  return rows;
}

class StarPlaces : public StarFieldTest {
 protected:
  void SetUp() override {
    StarFieldTest::SetUp();
    for (OVPrefFlag flag : {OVPrefFlag::StarNames, OVPrefFlag::DeepStars, OVPrefFlag::StarTags}) prefs().turnOff(flag);
    prefs().turnOff(OVPrefFlag::UseDevicePosition);  // the stored place, not the device's
    OVViewpointManager::resetForTesting();
  }
  void TearDown() override {
    OVViewpointManager::resetForTesting();
    StarFieldTest::TearDown();
  }
};

TEST_F(StarPlaces, BetelgeuseStandsWhereTheEphemerisPutsItInParis) {
  const auto rows = oracle("Betelgeuse");
  ASSERT_EQ(rows.size(), 2u);
  CGLStarEngine::getObject(true);  // the committed catalogue
  for (const OracleRow& row : rows) {
    SCOPED_TRACE(testing::Message() << "JD " << std::fixed << row.jd);
    // The clock's tick: the date, the place and the local sidereal time.
    Date_str date;
    const double days = row.jd + 0.5;
    const int64_t civil = static_cast<int64_t>(std::floor(days)) - 2440588;  // days since 1970-01-01
    int y = 0, m = 0, d = 0;
    civilFromDays(civil, y, m, d);
    date.year = static_cast<int16_t>(y);
    date.month = static_cast<int16_t>(m);
    date.day = static_cast<int16_t>(d);
    date.gmt = (days - std::floor(days)) * 24;
    date.hour = static_cast<int16_t>(std::lround(date.gmt));
    ASSERT_NEAR(getJulianDate(date), row.jd, 1e-9);
    setJulianDate(row.jd);
    prefs().setLatLong(OVLocationAway, static_cast<float>(row.latDeg * kRadiansPerDegree),
                       static_cast<float>(row.lonDeg * kRadiansPerDegree), std::nullopt);
    setSkyLST(static_cast<float>(getLocalSiderealTime(date, row.lonDeg * kRadiansPerDegree)));

    // Aim the main view at the ephemeris's altitude and azimuth, one degree
    // wide: the view's centre is the ephemeris's direction.
    OVViewpointManager& viewpoints = OVViewpointManager::getObject();
    viewpoints.setFOV(0, 1, 1 * kRadiansPerDegree);
    viewpoints.setLookangles(0, row.azDeg * kRadiansPerDegree, row.altDeg * kRadiansPerDegree);
    OVViewMatrixBuilder builder;
    builder.buildVisual(visual, 0, 1, 0, kSize, kSize);
    glViewport(0, 0, kSize, kSize);
    drawFrame();

    // The centre of the star's core (its brightest pixels) against the
    // view's centre: 64 px span one degree.
    double sx = 0, sy = 0, n = 0;
    int peak = 0;
    for (int py = 0; py < kSize; ++py)
      for (int px = 0; px < kSize; ++px) peak = std::max(peak, pixelAt(px, py)[0]);
    ASSERT_GT(peak, 100);
    for (int py = 0; py < kSize; ++py)
      for (int px = 0; px < kSize; ++px)
        if (pixelAt(px, py)[0] >= peak - 2) sx += px + 0.5, sy += py + 0.5, n += 1;
    const double offArcmin = std::hypot(sx / n - kSize / 2.0, sy / n - kSize / 2.0) * 60.0 / kSize;
    EXPECT_LT(offArcmin, 2.0);
  }
}

}  // namespace
