/*
 * Turns J2000 directions into directions of date by one 3x3 rotation, rebuilt from the Julian date
 * on every call. The scene-frame matrix and the right ascension and declination forms both start
 * from that rotation, so they agree with each other. Nothing is kept between calls.
 */
#include "astro/OVPrecession.h"

#include <cmath>

namespace {

constexpr double kRadiansPerArcsecond = 4.84813681109535993589914102357947e-6;
constexpr double kJ2000 = 2451545.0;
constexpr double kDaysPerCentury = 36525.0;

// Frame rotations (the axes turn by a, so a vector's components turn by -a).
MATRIX3D rotationAboutZ(double a) {
  const double c = std::cos(a), s = std::sin(a);
  return {c, s, 0, -s, c, 0, 0, 0, 1};
}

MATRIX3D rotationAboutY(double a) {
  const double c = std::cos(a), s = std::sin(a);
  return {c, 0, -s, 0, 1, 0, s, 0, c};
}

}  // namespace

void precessionMatrixJ2000ToDate(MATRIX3D& r, double jd) {
  const double t = (jd - kJ2000) / kDaysPerCentury;
  const double zeta = ((0.017998 * t + 0.30188) * t + 2306.2181) * t * kRadiansPerArcsecond;
  const double z = ((0.018203 * t + 1.09468) * t + 2306.2181) * t * kRadiansPerArcsecond;
  // Arcseconds until the last factor: at t = 1, theta is 2004.3109 - 0.42665 - 0.041833 = 2003.84
  // arcseconds. At J2000 all three angles are 0 and r is the identity.
  const double theta = ((-0.041833 * t - 0.42665) * t + 2004.3109) * t * kRadiansPerArcsecond;
  // P = R3(-z) R2(theta) R3(-zeta): the rightmost acts first.
  r = rotationAboutZ(-zeta);
  matrix3Multiply(rotationAboutY(theta), r);
  matrix3Multiply(rotationAboutZ(-z), r);
}

void precessionMatrixJ2000ToDateD(MATRIXD& m, double jd) {
  MATRIX3D p;
  precessionMatrixJ2000ToDate(p, jd);
  // Scene axis i is z-up axis kAxis[i] times kSign[i].
  constexpr int kAxis[3] = {0, 2, 1};
  constexpr double kSign[3] = {1, 1, -1};
  // Fills the fourth row and column, which the loop leaves alone. In the loop, row 1, col 2 gives
  // f[9] = -p[7].
  matrixIdentityD(m);
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) m.f[4 * col + row] = kSign[row] * kSign[col] * p[3 * kAxis[row] + kAxis[col]];
}

void precessJ2000ToDate(double& ra, double& dec, double jd) {
  MATRIX3D p;
  precessionMatrixJ2000ToDate(p, jd);
  Vec3D v{std::cos(dec) * std::cos(ra), std::cos(dec) * std::sin(ra), std::sin(dec)};
  matrix3TransformVector(p, v);
  ra = std::atan2(v.y, v.x);
  if (ra < 0) ra += 2 * M_PI;
  // Unlike an arcsine, this stays accurate near the poles and tolerates a length slightly off 1.
  dec = std::atan2(v.z, std::hypot(v.x, v.y));
}

OfDateRaDec precessToDate(J2000RaDec place, double jd) {
  OfDateRaDec ofDate{place.ra, place.dec};
  precessJ2000ToDate(ofDate.ra, ofDate.dec, jd);
  return ofDate;
}
