#include "astro/OVSunMoon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <limits>

#include "AstroOracle.h"
#include "core/CoreFixture.h"

using astrotest::angleDiffDeg;

// The low-precision solar theory is good to about 0.01 degree; 1' is its
// design level from 1900 to 2100.
TEST(SunTheory, EarthMatchesReferenceEphemeris) {
  int checked = 0;
  for (const auto& row : astrotest::oracleRows("helio")) {
    if (row.name != "earth") continue;
    double lon = 0, r = 0;
    getSunLocation(lon, r, row.jd);
    SCOPED_TRACE(row.jd);
    EXPECT_GE(lon, 0);
    EXPECT_LT(lon, 6.283185307);
    EXPECT_LE(std::fabs(angleDiffDeg(lon * kDegreesPerRadian, row.value(0))) * 60, 1.0);
    EXPECT_NEAR(r, row.value(2), 2e-5);
    ++checked;
  }
  EXPECT_EQ(checked, 10);
}

TEST(SunTheory, Epoch1900) {
  double lon = 0, r = 0;
  getSunLocation(lon, r, 2415020.0);
  EXPECT_NEAR(r, 0.9833, 0.0002);
  EXPECT_NEAR(lon * kDegreesPerRadian, 100.0, 1.0);
}

TEST(KeplerEquation, CircularOrbitReturnsTheReducedMeanAnomaly) {
  struct Case {
    double M, E, v;
  };
  const double turn = 6.283185308;
  const Case cases[] = {
      {1.0, 1.0, 1.0},
      {-1.0, -1.0, -1.0},                   // a negative M stays negative
      {turn + 0.5, 0.5, 0.5},               // whole turns dropped
      {4.0, 4.0, 4.0 - 6.283185307179586},  // true anomaly in (-pi, pi]
      {-2 * turn - 4.0, -4.0, -4.0 + 6.283185307179586},
  };
  for (const Case& c : cases) {
    double v = 0, E = 0;
    solveKeplerEquation(v, E, c.M, 0.0);
    EXPECT_NEAR(E, c.E, 1e-9) << c.M;
    EXPECT_NEAR(v, c.v, 1e-9) << c.M;
  }
}

TEST(KeplerEquation, SolvesEllipticOrbitsAndStopsOnBadInput) {
  for (double e : {0.016751, 0.2, 0.6}) {
    for (double M = 0.1; M < 6.2; M += 0.7) {
      double v = 0, E = 0;
      solveKeplerEquation(v, E, M, e);
      EXPECT_NEAR(E - e * std::sin(E), M, 1e-8) << e << " " << M;
      // True anomaly from the eccentric anomaly by the other formula.
      EXPECT_NEAR(std::cos(v), (std::cos(E) - e) / (1 - e * std::cos(E)), 1e-9);
    }
  }
  // A NaN or a huge eccentricity ends after the bounded iteration.
  double v = 0, E = 0;
  solveKeplerEquation(v, E, std::numeric_limits<double>::quiet_NaN(), 0.1);
  EXPECT_TRUE(std::isnan(E));
  solveKeplerEquation(v, E, 1.0, 1e12);
  SUCCEED();
}

TEST(Nutation, AtJ2000WithinItsAmplitude) {
  double deps = 0, dpsi = 0;
  getNutation(deps, dpsi, 1.0);
  EXPECT_LT(std::fabs(dpsi) * kDegreesPerRadian * 3600, 20);
  EXPECT_LT(std::fabs(deps) * kDegreesPerRadian * 3600, 10);
  // The reference values of IAU 1980 at J2000: -13.92", -5.77".
  EXPECT_NEAR(dpsi * kDegreesPerRadian * 3600, -13.92, 0.5);
  EXPECT_NEAR(deps * kDegreesPerRadian * 3600, -5.77, 0.5);
}

TEST(Obliquity, J2000Polynomial) {
  EXPECT_DOUBLE_EQ(eclipticObliquity(2451545.0), 23.439291 * 0.01745329252);
  // One century later it has fallen by 46.8".
  EXPECT_NEAR((eclipticObliquity(2451545.0) - eclipticObliquity(2488070.0)) * kDegreesPerRadian * 3600, 46.8, 0.1);
}

namespace {

class MoonTheory : public CoreTest {};

}  // namespace

// The Moon from three places against the reference, 1900 to 2100. The theory
// is Meeus's low-precision series (about 10" in longitude), run in dynamical
// time and referred to the true equinox of date: found 2" to 8" off. Run in
// universal time it was up to 2' off (Delta T moves the Moon by half an
// arcsecond per second), and without the nutation in longitude up to 17".
// The geocentric distance is good to about 50 km.
TEST_F(MoonTheory, TopocentricPositionMatchesReferenceEphemeris) {
  int checked = 0;
  double worst = 0;
  for (const auto& row : astrotest::oracleRows("moon")) {
    const double lat = row.value(0), lon = row.value(1);
    prefs().setLatLong(3, static_cast<float>(lat / kDegreesPerRadian), static_cast<float>(lon / kDegreesPerRadian),
                       std::nullopt);
    // Whatever the clock stored last must not matter.
    setSkyLST(1.234f);
    double x = 0, y = 0, z = 0, rotation = 0, ra = 0, dec = 0;
    getMoonLocation(x, y, z, rotation, ra, dec, row.jd, currentObserver());
    SCOPED_TRACE("JD " + std::to_string(row.jd) + " at " + std::to_string(lat) + ", " + std::to_string(lon));
    const double sep =
        astrotest::separationArcmin(ra * kDegreesPerRadian, dec * kDegreesPerRadian, row.value(2) * 15, row.value(3));
    EXPECT_LE(sep, 0.2);
    worst = std::max(worst, sep);
    const double r = std::sqrt(x * x + y * y + z * z);
    EXPECT_NEAR(r, row.value(4), 50.0);
    // The position is the topocentric direction times the geocentric distance.
    EXPECT_NEAR(y, r * std::sin(dec), 1e-6 * r);
    EXPECT_NEAR(std::atan2(-z, x), std::remainder(ra, 2 * M_PI), 1e-9);
    EXPECT_GE(ra, 0);
    EXPECT_LT(ra, 2 * M_PI);
    ++checked;
  }
  EXPECT_EQ(checked, 30);
  // Keeps the tolerance honest: the theory sits well inside it.
  EXPECT_GT(worst, 0.02);
}

// The observer is an argument: each row's site is passed as it is while the
// stored place stays at one far from all of them, and the northern and
// southern sites alternate in one run.
TEST_F(MoonTheory, TopocentricPositionIsForTheObserverPassedNotTheStoredPlace) {
  prefs().setLatLong(3, static_cast<float>(10 / kDegreesPerRadian), static_cast<float>(-170 / kDegreesPerRadian),
                     std::nullopt);
  int checked = 0;
  for (const auto& row : astrotest::oracleRows("moon")) {
    const OVObserver site{row.value(0) / kDegreesPerRadian, row.value(1) / kDegreesPerRadian, 0.0};
    double x = 0, y = 0, z = 0, rotation = 0, ra = 0, dec = 0;
    getMoonLocation(x, y, z, rotation, ra, dec, row.jd, site);
    SCOPED_TRACE("JD " + std::to_string(row.jd) + " at " + row.fields[0] + ", " + row.fields[1]);
    EXPECT_LE(
        astrotest::separationArcmin(ra * kDegreesPerRadian, dec * kDegreesPerRadian, row.value(2) * 15, row.value(3)),
        0.2);
    ++checked;
  }
  EXPECT_EQ(checked, 30);
}

TEST_F(MoonTheory, ParallaxMovesTheMoonTowardTheHorizon) {
  // Seen from the north the Moon stands lower (further south) than from the
  // Earth's centre, from the south further north; the shift is up to ~1 degree.
  const double jd = 2460389.5;
  double x, y, z, rot, raN, decN, raS, decS;
  prefs().setLatLong(3, static_cast<float>(60 / kDegreesPerRadian), 0, std::nullopt);
  getMoonLocation(x, y, z, rot, raN, decN, jd, currentObserver());
  prefs().setLatLong(3, static_cast<float>(-60 / kDegreesPerRadian), 0, std::nullopt);
  getMoonLocation(x, y, z, rot, raS, decS, jd, currentObserver());
  EXPECT_LT(decN, decS);
  EXPECT_LT((decS - decN) * kDegreesPerRadian, 2.0);
  EXPECT_GT((decS - decN) * kDegreesPerRadian, 0.5);
}

TEST_F(MoonTheory, RightAscensionStaysInOneTurnAcross0h) {
  // Find moments where the Moon passes 0h and check both sides.
  prefs().setLatLong(3, static_cast<float>(45 / kDegreesPerRadian), static_cast<float>(90 / kDegreesPerRadian),
                     std::nullopt);
  int crossings = 0;
  double x, y, z, rot, ra, dec, last = -1;
  for (double jd = 2460389.5; jd < 2460389.5 + 60; jd += 0.01) {
    getMoonLocation(x, y, z, rot, ra, dec, jd, currentObserver());
    EXPECT_GE(ra, 0);
    EXPECT_LT(ra, 2 * M_PI);
    if (last > 6 && ra < 0.3) ++crossings;
    last = ra;
  }
  EXPECT_GE(crossings, 2);
}

TEST_F(MoonTheory, RotationKeepsOneFaceTowardTheEarth) {
  // pi - W; W advances 13.1763581 degrees a day, the Moon's mean motion.
  double x, y, z, r1, r2, ra, dec;
  getMoonLocation(x, y, z, r1, ra, dec, 2451545.0, currentObserver());
  getMoonLocation(x, y, z, r2, ra, dec, 2451546.0, currentObserver());
  EXPECT_NEAR(std::remainder(r2 - r1, 2 * M_PI) * kDegreesPerRadian, 13.176, 0.3);
}
