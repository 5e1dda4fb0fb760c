#include "astro/OVSunMoon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "AstroOracle.h"

using astrotest::angleDiffDeg;
using astrotest::kDeg;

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
    EXPECT_LE(std::fabs(angleDiffDeg(lon * kDeg, row.value(0))) * 60, 1.0);
    EXPECT_NEAR(r, row.value(2), 2e-5);
    ++checked;
  }
  EXPECT_EQ(checked, 10);
}

TEST(SunTheory, Epoch1900) {
  double lon = 0, r = 0;
  getSunLocation(lon, r, 2415020.0);
  EXPECT_NEAR(r, 0.9833, 0.0002);
  EXPECT_NEAR(lon * kDeg, 100.0, 1.0);
}

TEST(KeplerEquation, CircularOrbitReturnsTheReducedMeanAnomaly) {
  struct Case {
    double M, E, v;
  };
  const double turn = 6.283185308;
  const Case cases[] = {
      {1.0, 1.0, 1.0},
      {-1.0, -1.0, -1.0},                        // a negative M stays negative
      {turn + 0.5, 0.5, 0.5},                    // whole turns dropped
      {4.0, 4.0, 4.0 - 6.283185307179586},       // true anomaly in (-pi, pi]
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
  EXPECT_LT(std::fabs(dpsi) * kDeg * 3600, 20);
  EXPECT_LT(std::fabs(deps) * kDeg * 3600, 10);
  // The reference values of IAU 1980 at J2000: -13.92", -5.77".
  EXPECT_NEAR(dpsi * kDeg * 3600, -13.92, 0.5);
  EXPECT_NEAR(deps * kDeg * 3600, -5.77, 0.5);
}

TEST(Obliquity, J2000Polynomial) {
  EXPECT_DOUBLE_EQ(eclipticObliquity(2451545.0), 23.439291 * 0.01745329252);
  // One century later it has fallen by 46.8".
  EXPECT_NEAR((eclipticObliquity(2451545.0) - eclipticObliquity(2488070.0)) * kDeg * 3600, 46.8, 0.1);
}
