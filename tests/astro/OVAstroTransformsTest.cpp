#include "astro/OVAstroTransforms.h"

#include <erfa.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "astro/OVSunMoon.h"
#include "astro/OVTime.h"
#include "astro/Units.h"
#include "core/OVState.h"

namespace {

// Angles compared on the circle.
double circleDiff(double a, double b) { return std::remainder(a - b, 2 * M_PI); }

// Resets the global state the transforms read (sidereal time, screen size).
class TransformTest : public ::testing::Test {
 protected:
  void TearDown() override { resetAppStateForTesting(); }
};

// Oracle: ecliptic (lambda, beta) to equatorial with obliquity eps.
void oracleEclipticToEquatorial(double eps, double lambda, double beta, double& ra, double& dec) {
  double p[3], q[3], m[3][3];
  eraS2c(lambda, beta, p);
  eraIr(m);
  eraRx(-eps, m);
  eraRxp(m, p, q);
  eraC2s(q, &ra, &dec);
  ra = eraAnp(ra);
}

}  // namespace

TEST(Angles, FixQuadrant) {
  struct Case {
    double x, y, angle;
  };
  const Case cases[] = {{0, 1, M_PI / 2}, {0, -1, 3 * M_PI / 2}, {-1, 0, M_PI}, {-1, -0.0, M_PI},
                        {1, 0, 0},        {1, -0.0, 0},          {0, 0, 0},     {-1, -1, 1.25 * M_PI}};
  for (const Case& c : cases) {
    double a = fixQuadrant(std::atan(c.y / c.x), c.x, c.y);
    EXPECT_NEAR(a, c.angle, 1e-12) << c.x << "," << c.y;
    EXPECT_FALSE(std::signbit(a)) << c.x << "," << c.y;
  }
  std::mt19937 rng(1);
  std::uniform_real_distribution<double> u(-1, 1);
  for (int i = 0; i < 1000; ++i) {
    double x = u(rng), y = u(rng);
    double a = fixQuadrant(std::atan(y / x), x, y);
    EXPECT_GE(a, 0.0);
    EXPECT_LT(a, kTwoPiSingle);
    // The fourth quadrant adds the single-precision turn.
    EXPECT_NEAR(circleDiff(a, std::atan2(y, x)), 0.0, 2e-7);
  }
}

TEST(Angles, NormalizeAndSeparation) {
  EXPECT_NEAR(normalizeAngle(-0.5), 6.283185307 - 0.5, 1e-12);
  EXPECT_NEAR(normalizeAngle(13.0), 13.0 - 2 * 6.283185307, 1e-12);
  EXPECT_EQ(normalizeAngle(0.0), 0.0);
  std::mt19937 rng(2);
  std::uniform_real_distribution<double> ra(0, 2 * M_PI), dec(-M_PI / 2, M_PI / 2);
  for (int i = 0; i < 500; ++i) {
    double a1 = ra(rng), d1 = dec(rng), a2 = ra(rng), d2 = dec(rng);
    // The cosine formula loses digits for tiny separations; these are not tiny.
    EXPECT_NEAR(angularSeparation(a1, d1, a2, d2), eraSeps(a1, d1, a2, d2), 1e-7);
  }
  // The same direction is 0 apart, not "not a number".
  for (double d : {0.3, -1.2, 1.5}) EXPECT_EQ(angularSeparation(2.0, d, 2.0, d), 0.0);
}

TEST(Horizontal, MatchesTheOracle) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> ha(0, 2 * M_PI), dec(-1.5, 1.5), lat(-1.5, 1.5);
  for (int i = 0; i < 2000; ++i) {
    double h = ha(rng), d = dec(rng), phi = lat(rng);
    double el = 0, az = 0, oAz = 0, oEl = 0;
    bool up = equatorialToHorizontal(el, az, h, phi, d);
    eraHd2ae(h, d, phi, &oAz, &oEl);
    EXPECT_NEAR(el, oEl, 1e-9);
    EXPECT_EQ(up, oEl >= 0);
    EXPECT_GE(az, 0.0);
    EXPECT_LT(az, kTwoPiSingle);
    // Azimuth is poorly defined near the zenith and, through acos, near the meridian.
    if (oEl < 1.4 && std::fabs(std::sin(h)) > 1e-3) {
      EXPECT_NEAR(circleDiff(az, oAz), 0.0, 2e-6) << h << " " << d << " " << phi;
    }
  }
}

TEST(Horizontal, PoleAtThePoleDoesNotDivideByZero) {
  double el = 0, az = 0;
  EXPECT_TRUE(equatorialToHorizontal(el, az, 1.0, M_PI / 2, M_PI / 2));
  EXPECT_NEAR(el, M_PI / 2, 1e-7);
  EXPECT_FALSE(std::isnan(az));
  double ra = 0, dec = 0;
  horizontalToEquatorial(ra, dec, M_PI / 2, 0.0, M_PI / 2, getSkyLST());
  EXPECT_NEAR(dec, M_PI / 2, 1e-7);
  EXPECT_FALSE(std::isnan(ra));
}

TEST_F(TransformTest, EquatorialFromHorizontalMatchesTheOracleAndRoundTrips) {
  std::mt19937 rng(4);
  std::uniform_real_distribution<double> ang(0, 2 * M_PI), dec(-1.3, 1.3), lat(-1.3, 1.3);
  for (int i = 0; i < 2000; ++i) {
    float lst = static_cast<float>(ang(rng));
    setSkyLST(lst);
    double az = ang(rng), el = dec(rng), phi = lat(rng);
    double ra = 0, d = 0, oHa = 0, oDec = 0;
    horizontalToEquatorial(ra, d, phi, az, el, getSkyLST());
    eraAe2hd(az, el, phi, &oHa, &oDec);
    EXPECT_NEAR(d, oDec, 1e-9);
    EXPECT_GE(ra, 0.0);
    EXPECT_LE(ra, kTwoPiSingle);
    if (std::fabs(std::sin(az)) > 1e-3 && std::fabs(oDec) < 1.4) {
      EXPECT_NEAR(circleDiff(ra, lst - oHa), 0.0, 2e-6) << az << " " << el << " " << phi;
    }

    // Back to horizontal through the hour angle (each way may add the
    // single-precision turn, 1.7e-7 rad off a true one).
    double el2 = 0, az2 = 0;
    equatorialToHorizontal(el2, az2, angleDifference(lst, ra), phi, d);
    EXPECT_NEAR(el2, el, 4e-7);
    if (std::fabs(el) < 1.2 && std::fabs(std::sin(az)) > 1e-3) {
      EXPECT_NEAR(circleDiff(az2, az), 0.0, 2e-6);
    }
  }
}

// With the obliquity of date and the nutation in obliquity; the oracle takes
// the IAU 1980 mean obliquity and nutation.
TEST(Ecliptic, ToEquatorialMatchesTheOracle) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> lon(0, 2 * M_PI), lat(-1.4, 1.4), centuries(-1.0, 3.0);
  for (int i = 0; i < 500; ++i) {
    double T = centuries(rng), lambda = lon(rng), beta = lat(rng);
    double jd = 2415020.0 + 36525.0 * T;
    double dpsi = 0, deps = 0;
    eraNut80(jd, 0.0, &dpsi, &deps);
    double eps = eraObl80(jd, 0.0) + deps;
    double ra = 0, dec = 0, oRa = 0, oDec = 0;
    eclipticToEquatorial(ra, dec, T, beta, lambda);
    oracleEclipticToEquatorial(eps, lambda, beta, oRa, oDec);
    EXPECT_NEAR(dec, oDec, 5e-6);
    EXPECT_NEAR(circleDiff(ra, oRa), 0.0, 5e-6 / std::cos(dec));
    EXPECT_GE(ra, 0.0);
    EXPECT_LT(ra, 6.283185307);
  }
  // At the ecliptic poles the division by cos(beta) stays finite.
  double ra = 0, dec = 0;
  eclipticToEquatorial(ra, dec, 1.0, M_PI / 2, 0.3);
  EXPECT_FALSE(std::isnan(ra));
  EXPECT_NEAR(dec, M_PI / 2 - eraObl80(2451545.0, 0), 1e-4);
}

// A fixed obliquity (the stored cosine and sine, of 23.4418 degrees, whose
// squares sum to 0.9999995); the longitude comes back clockwise.
TEST(Ecliptic, FromEquatorialMatchesTheOracle) {
  const double eps = std::atan2(0.39781802892684937, 0.9174640774726868);
  std::mt19937 rng(6);
  std::uniform_real_distribution<double> ra(0, 2 * M_PI), dec(-1.4, 1.4);
  for (int i = 0; i < 1000; ++i) {
    double a = ra(rng), d = dec(rng);
    double p[3], q[3], m[3][3], oLon = 0, oLat = 0;
    eraS2c(a, d, p);
    eraIr(m);
    eraRx(eps, m);
    eraRxp(m, p, q);
    eraC2s(q, &oLon, &oLat);
    double lon = 0, lat = 0;
    equatorialToEcliptic(lon, lat, a, d);
    EXPECT_NEAR(std::sin(lat), std::sin(oLat), 1e-6);
    EXPECT_GT(lon, 0.0);
    EXPECT_LE(lon, kTwoPiSingle);
    EXPECT_NEAR(circleDiff(lon, -oLon), 0.0, 1e-6);
  }
}

TEST(Cartesian, RoundTripsInBothFrames) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> lon(0, 2 * M_PI), lat(-1.5, 1.5), rad(0.1, 1e4);
  for (int i = 0; i < 1000; ++i) {
    double a = lon(rng), b = lat(rng), r = rad(rng);
    double x = 0, y = 0, z = 0;
    sphericalToCartesian(x, y, z, a, b, r);
    double r2 = 0, a2 = 0, b2 = 0;
    xyzToRADec(r2, a2, &b2, x, y, z);
    EXPECT_NEAR(r2, r, 1e-9 * r);
    // (a fourth-quadrant longitude carries the single-precision turn)
    EXPECT_NEAR(circleDiff(a2, a), 0.0, 2e-7);
    EXPECT_NEAR(b2, b, 1e-9);
    // The same point in the scene frame (y up, z = -y of the z-up frame).
    double r3 = 0, a3 = 0, b3 = 0;
    xyzToSpherical(r3, a3, &b3, false, x, z, -y);
    EXPECT_NEAR(circleDiff(a3, a), 0.0, 2e-7);
    EXPECT_NEAR(b3, b, 1e-9);
    xyzToSpherical(r3, a3, &b3, true, x, z, -y);
    EXPECT_NEAR(b3, -b, 1e-9);
  }
}

TEST(Cartesian, ZeroVectorAndNoLatitude) {
  double r = 1, ra = 1, dec = 1;
  xyzToRADec(r, ra, &dec, 0, 0, 0);
  EXPECT_DOUBLE_EQ(r, 0.0001);
  EXPECT_EQ(ra, 0.0);
  EXPECT_EQ(dec, 0.0);
  xyzToSpherical(r, ra, nullptr, false, 0, 0, 0);
  EXPECT_DOUBLE_EQ(r, 0.0001);
  EXPECT_EQ(ra, 0.0);
  xyzToRADec(r, ra, nullptr, 0, -2, 0);
  EXPECT_DOUBLE_EQ(r, 2.0);
  EXPECT_NEAR(ra, 1.5 * M_PI, 1e-12);
}

// Mars from Palomar, 2003 August 28, 3h17m UT (Meeus, Astronomical
// Algorithms, example 40.a): +1.29 s in right ascension, -14.1" in declination.
TEST_F(TransformTest, TopocentricWorkedExample) {
  double ra = 339.530208, dec = -15.771083;
  setSkyLST(static_cast<float>((ra + 288.7958 - 360.0) * kRadiansPerDegree));
  double dRA = 0, dDec = 0;
  getTopocentricCorrection(ra, dec, 33.356111, -116.8625, dRA, dDec, 0.37276, 1706.0, getSkyLST());
  EXPECT_NEAR(dRA * 3600.0 / 15.0, 1.29, 0.01);
  EXPECT_NEAR(dDec * 3600.0, -14.1, 0.1);
}

// Against the difference of the body's and the observer's geocentric vectors
// (observer on the same ellipsoid, through the oracle).
TEST_F(TransformTest, TopocentricMatchesVectorDifference) {
  const double a = 6378140.0, f = 1 - 0.99664719;
  std::mt19937 rng(8);
  std::uniform_real_distribution<double> raDeg(0, 360), decDeg(-80, 80), latDeg(-80, 80), dist(0.0024, 0.01),
      height(0, 4000), lst(0, 2 * M_PI);
  for (int i = 0; i < 300; ++i) {
    double ra = raDeg(rng), dec = decDeg(rng), lat = latDeg(rng), delta = dist(rng), h = height(rng);
    float theta = static_cast<float>(lst(rng));
    setSkyLST(theta);
    double obs[3];
    // Longitude = the local sidereal time puts the observer in the equatorial frame.
    ASSERT_EQ(eraGd2gce(a, f, theta, lat * kRadiansPerDegree, h, obs), 0);
    double body[3];
    // The distance whose horizontal parallax is 8.794" / delta, as the
    // correction takes it.
    eraS2p(ra * kRadiansPerDegree, dec * kRadiansPerDegree, a / std::sin(8.794 / 3600.0 * kRadiansPerDegree / delta),
           body);
    double topo[3] = {body[0] - obs[0], body[1] - obs[1], body[2] - obs[2]};
    double tRa = 0, tDec = 0, tR = 0;
    eraP2s(topo, &tRa, &tDec, &tR);
    double dRA = 0, dDec = 0;
    getTopocentricCorrection(ra, dec, lat, 0.0, dRA, dDec, delta, h, getSkyLST());
    // Within 0.01": the hour angle may carry the single-precision turn.
    EXPECT_NEAR(std::remainder(ra + dRA - tRa / kRadiansPerDegree, 360.0), 0.0, 3e-6);
    EXPECT_NEAR(dec + dDec, tDec / kRadiansPerDegree, 3e-6);
  }
}

// Hand-checked: a 90-degree perspective (f = 1), aspect 1, near 1, far 3
// (depth term -2), on a 200 x 100 screen.
TEST_F(TransformTest, UnprojectScreenPoint) {
  setScreenSize(1, 200, 100);
  MATRIXD projection, modelview;
  matrixPerspectiveD(projection, false, M_PI / 2, 1.0, 1.0, 3.0);
  matrixIdentityD(modelview);
  double x = 0, y = 0, z = 0;
  // ndc (0.5, 0) unprojects to (0.5, 0, -0.5): longitude 45 degrees.
  unprojectScreenPoint(modelview, projection, x, y, z, 150, 50);
  const double k = kSkySphereRadius * std::sqrt(0.5);
  EXPECT_NEAR(x, k, 1e-9);
  EXPECT_NEAR(y, k, 1e-9);
  EXPECT_NEAR(z, 0.0, 1e-9);
  // The view turned a quarter about y: (0.5, 0, -0.5) becomes (-0.5, 0, -0.5).
  matrixRotateYD(modelview, M_PI / 2);
  unprojectScreenPoint(modelview, projection, x, y, z, 150, 50);
  EXPECT_NEAR(x, -k, 1e-9);
  EXPECT_NEAR(y, k, 1e-9);
  EXPECT_NEAR(z, 0.0, 1e-9);
  // The top edge above the centre: (0, 1, -0.5), up in the scene is up in
  // the z-up frame.
  matrixIdentityD(modelview);
  unprojectScreenPoint(modelview, projection, x, y, z, 100, 100);
  EXPECT_NEAR(x, 0.0, 1e-9);
  EXPECT_NEAR(y, kSkySphereRadius / std::sqrt(5.0), 1e-9);
  EXPECT_NEAR(z, 2 * kSkySphereRadius / std::sqrt(5.0), 1e-9);
}

// With a far plane far beyond the near one the unprojected direction
// projects back onto the screen point it came from.
TEST_F(TransformTest, UnprojectedDirectionProjectsBack) {
  setScreenSize(1, 1024, 768);
  MATRIXD projection, modelview, rx, ry;
  matrixPerspectiveD(projection, false, 0.9, 1024.0 / 768.0, 1e-3, 1e6);
  matrixRotateXD(rx, 0.4);
  matrixRotateYD(ry, -1.1);
  // modelview = rx * ry
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += rx.f[4 * k + r] * ry.f[4 * c + k];
      modelview.f[4 * c + r] = s;
    }
  for (double sx : {0.0, 300.0, 512.0, 1000.0})
    for (double sy : {10.0, 384.0, 700.0}) {
      double x = 0, y = 0, z = 0;
      unprojectScreenPoint(modelview, projection, x, y, z, sx, sy);
      EXPECT_NEAR(std::sqrt(x * x + y * y + z * z), kSkySphereRadius, 1e-6);
      double scene[4] = {x, z, -y, 0.0}, eye[4], clip[4];
      matrixTransformVectorD(eye, scene, modelview);
      matrixTransformVectorD(clip, eye, projection);
      ASSERT_GT(clip[3], 0.0);
      EXPECT_NEAR((clip[0] / clip[3] + 1) * 512.0, sx, 1e-3);
      EXPECT_NEAR((clip[1] / clip[3] + 1) * 384.0, sy, 1e-3);
    }
}
