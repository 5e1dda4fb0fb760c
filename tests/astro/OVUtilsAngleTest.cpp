/*
 * Checks the angle helpers against expected strings, ERFA and hand-worked geometry. The text tests
 * cover how radians become degrees or hours, including what is shown for values outside the
 * printable range. The sky tests first set a place and a sidereal time, then convert equatorial
 * coordinates to azimuth and elevation and back, and check that look angles pass through from a
 * registered viewpoint provider. The last test measures distances from a point to a line.
 */
#include "astro/OVUtilsAngle.h"

#include <erfa.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

#include "astro/OVAstroTransforms.h"
#include "astro/OVTime.h"
#include "astro/OVUtilsMath.h"
#include "core/CoreFixture.h"

TEST(AngleText, DegreesAndMinutes) {
  struct Case {
    float radians;
    const char* ddmm;
    const char* ddmmss;
  };
  // Minutes are cut, not rounded: 0.5 rad is 28.648 degrees, or 28 degrees 38.87 minutes, and
  // shows 38. The sign has to be kept apart from the degrees, because -0.001 rad has zero whole
  // degrees and must still read as negative.
  const Case cases[] = {
      {0.5f, "28˚38'", "28˚38'52.4\""},
      {-0.5f, "-28˚38'", "-28˚38'52.4\""},
      {0.0f, "0˚00'", "0˚00'0.0\""},
      {-0.001f, "-0˚03'", "-0˚03'26.3\""},
      {static_cast<float>(M_PI), "180˚00'", "180˚00'0.0\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OVUtilsAngle::radsToDDMM(c.radians), c.ddmm) << c.radians;
    EXPECT_EQ(OVUtilsAngle::radsToDDMMSS(c.radians), c.ddmmss) << c.radians;
  }
  // The mark is U+02DA RING ABOVE, not the degree sign U+00B0.
  EXPECT_EQ(OVUtilsAngle::radsToDDMM(0.5f).find("\xC2\xB0"), std::string::npos);
  EXPECT_NE(OVUtilsAngle::radsToDDMM(0.5f).find("\xCB\x9A"), std::string::npos);
}

TEST(AngleText, PlacesAndRightAscension) {
  // Latitude comes first, and each sign turns into a hemisphere letter, so no minus is printed.
  EXPECT_EQ(OVUtilsAngle::latLongString(-0.5f, 2.0f), "28˚38'S, 114˚35'E");
  EXPECT_EQ(OVUtilsAngle::latLongString(0.5f, -2.0f), "28˚38'N, 114˚35'W");
  struct Case {
    double radians;
    const char* withSeconds;
    const char* without;
  };
  // Seconds of right ascension are cut as well: 1 rad is 3h49m10.99s and shows 10s.
  const Case cases[] = {{M_PI, "12h00m00s", "12h00m"},
                        {1.0, "3h49m10s", "3h49m"},
                        {0.0, "0h00m00s", "0h00m"},
                        {6.28, "23h59m16s", "23h59m"}};
  for (const Case& c : cases) {
    EXPECT_EQ(OVUtilsAngle::RARADSToString(static_cast<float>(c.radians), true), c.withSeconds);
    EXPECT_EQ(OVUtilsAngle::RARADSToString(static_cast<float>(c.radians), false), c.without);
    EXPECT_EQ(OVUtilsAngle::RARADSToStringTest(c.radians, 1.0), c.withSeconds);
    EXPECT_EQ(OVUtilsAngle::RARADSToStringTest(c.radians, 0.0), c.without);
  }
  EXPECT_EQ(OVUtilsAngle::getRADecFormatted(M_PI, -0.5), "12h00m / -28˚38'");
  EXPECT_EQ(OVUtilsAngle::adjustQuadrantRads(0.0, -1.0, -0.0), M_PI);
}

// Angles no text can show (a damaged record's NaN or 1e300) give a
// placeholder of the text's shape; one turn is still shown.
TEST(AngleText, UnshowableAnglesGiveAPlaceholder) {
  const double inf = HUGE_VAL;
  for (double radians : {std::nan(""), inf, -inf, 1e300, -1e300, 7.0, -7.0}) {
    SCOPED_TRACE(radians);
    // Converting a finite double beyond float's range is undefined in C++, so 1e300 is replaced by
    // an infinity of the same sign. NaN takes that path too, so only the calls given the double
    // receive NaN itself.
    const float f = std::isfinite(radians) && std::fabs(radians) < 1e30
                        ? static_cast<float>(radians)
                        : static_cast<float>(std::copysign(INFINITY, radians));
    EXPECT_EQ(OVUtilsAngle::radsToDDMM(f), "--˚--'");
    EXPECT_EQ(OVUtilsAngle::radsToDDMMSS(f), "--˚--'--.-\"");
    EXPECT_EQ(OVUtilsAngle::RARADSToString(f, true), "--h--m--s");
    EXPECT_EQ(OVUtilsAngle::RARADSToStringTest(radians, 0.0), "--h--m");
    EXPECT_EQ(OVUtilsAngle::getRADecFormatted(radians, 0.5), "--h--m / 28˚38'");
    EXPECT_EQ(OVUtilsAngle::getRADecFormatted(1.0, radians), "3h49m / --˚--'");
    // One unshowable angle blanks both halves, and the hemisphere letters go with them.
    EXPECT_EQ(OVUtilsAngle::latLongString(f, 0.5f), "--˚--', --˚--'");
  }
  // As a float, 2 pi rounds to slightly more than the double value, so the range limit must leave
  // room for that rounding.
  EXPECT_EQ(OVUtilsAngle::radsToDDMM(static_cast<float>(-2 * M_PI)), "-360˚00'");
}

// The current place and the clock's sidereal time.
class SkyPositionTest : public CoreTest {
 protected:
  void placeAt(float lat, float longt, float lst) {
    prefs().turnOff(OVPrefFlag::UseDevicePosition);  // not the device's position fix
    prefs().setLatLong(OVLocationAway, lat, longt, std::nullopt);
    float la = 0, lo = 0;
    prefs().getLatLong(3, la, lo, nullptr);
    // A failed ASSERT returns from this helper only; the sidereal time then stays unset while the
    // calling test carries on.
    ASSERT_EQ(la, lat);
    setSkyLST(lst);
  }
};

TEST_F(SkyPositionTest, AzElAndBackAtTheCurrentPlace) {
  placeAt(0.7f, -1.2f, 2.5f);
  std::mt19937 rng(9);
  std::uniform_real_distribution<double> ra(0, 2 * M_PI), dec(-1.2, 1.2);
  for (int i = 0; i < 300; ++i) {
    double a = ra(rng), d = dec(rng);
    double az = 0, el = 0, oAz = 0, oEl = 0;
    bool up = OVUtilsAngle::getAzEl(a, d, az, el, getSkyLST(), currentObserver().latitude);
    // ERFA takes the hour angle, which is sidereal time minus right ascension.
    eraHd2ae(2.5f - a, d, 0.7f, &oAz, &oEl);
    // (a negative hour angle gets the single-precision turn added)
    EXPECT_NEAR(el, oEl, 3e-7);
    EXPECT_EQ(up, el >= 0);
    // Declinations near the latitude of 0.7 cross the meridian close to the zenith, where azimuth
    // swings sharply for a tiny change in position. Samples near the meridian therefore skip this
    // check, while elevation and declination are compared for every sample.
    if (std::fabs(std::sin(2.5f - a)) > 1e-3) {
      // The remainder makes angles just either side of a full turn compare as close.
      EXPECT_NEAR(std::remainder(az - oAz, 2 * M_PI), 0.0, 2e-6);
    }
    double ra2 = 0, dec2 = 0;
    OVUtilsAngle::getRADec(az, el, ra2, dec2, getSkyLST(), currentObserver().latitude);
    EXPECT_NEAR(dec2, d, 1e-6);
    if (std::fabs(std::sin(2.5f - a)) > 1e-3) {
      EXPECT_NEAR(std::remainder(ra2 - a, 2 * M_PI), 0.0, 2e-6);
    }
  }
}

TEST_F(SkyPositionTest, WhereTheMainViewLooksComesFromTheViewpointManager) {
  placeAt(0.7f, -1.2f, 2.5f);
  // No expected answer is -1, so a value still at -1 shows that the call left it alone.
  double az = -1, el = -1, ra = -1, dec = -1;
  // No viewpoint yet: nothing is written.
  OVUtilsAngle::getLookAngle(az, el, ra, dec);
  OVUtilsAngle::getRADecNew(0, ra, dec);
  EXPECT_EQ(az, -1);
  EXPECT_EQ(ra, -1);
  EXPECT_EQ(dec, -1);

  // The manager answers for every frame of reference; the utilities do not
  // convert its look angle again.
  struct Manager : ScriptedViewpoint {
    // The returned numbers are exact in binary and differ from each other, so the plain equality
    // checks below also catch swapped outputs.
    bool mainRADec(double& r, double& d) const override {
      r = 4.0;
      d = -0.25;
      return true;
    }
    bool mainHeading(double& h, double& a) const override {
      h = 5.0;
      a = 0.125;
      return true;
    }
  };
  OVViewpointQueries::registerProvider(std::make_shared<Manager>());
  OVUtilsAngle::getLookAngle(az, el, ra, dec);
  EXPECT_EQ(az, 5.0);
  EXPECT_EQ(el, 0.125);
  EXPECT_EQ(ra, 4.0);
  EXPECT_EQ(dec, -0.25);
  // Clearing both values proves that the next call writes them, rather than leaving the earlier
  // results in place.
  ra = dec = 0;
  OVUtilsAngle::getRADecNew(7, ra, dec);
  EXPECT_EQ(ra, 4.0);
  EXPECT_EQ(dec, -0.25);
}

TEST(DistanceToLine, PointsOnAndOffTheLine) {
  const Vec3D a{1, 2, 3}, b{4, 6, 3};                                            // direction (3, 4, 0), length 5
  EXPECT_NEAR(OVUtilsMath::distPointToLine(Vec3D{7, 10, 3}, a, b), 0.0, 1e-12);  // beyond b, still on the line
  EXPECT_NEAR(OVUtilsMath::distPointToLine(Vec3D{1, 2, 10}, a, b), 7.0, 1e-12);
  // The offset (4, -3, 0) is perpendicular to the direction, since 12 - 12 = 0, so its length of 5
  // is the distance.
  EXPECT_NEAR(OVUtilsMath::distPointToLine(Vec3D{1 + 4, 2 - 3, 3}, a, b), 5.0, 1e-12);
  // Two equal line points: the distance from that point, not "not a number".
  EXPECT_NEAR(OVUtilsMath::distPointToLine(Vec3D{1, 2, 5}, a, a), 2.0, 1e-12);
}
