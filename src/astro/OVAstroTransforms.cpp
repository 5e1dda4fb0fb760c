/*
 * Converts directions between horizontal, equatorial, ecliptic and Cartesian coordinates by
 * spherical trigonometry. Each conversion first finds the latitude-like angle from a clamped sine,
 * then the longitude-like angle, whose half or quadrant the arc function cannot tell and a sign
 * test restores. fixQuadrant does that for the Cartesian conversions and for equatorialToEcliptic.
 * Screen unprojection chains two matrix inversions with xyzToSpherical and sphericalToCartesian.
 * The obliquity cached in eclipticToEquatorial is the one state kept here between calls, one copy
 * per thread.
 */
#include "astro/OVAstroTransforms.h"

#include <algorithm>
#include <cmath>

#include "astro/OVSunMoon.h"
#include "astro/OVTime.h"
#include "astro/Units.h"
#include "core/OVState.h"

namespace {

double clampUnit(double x) { return std::clamp(x, -1.0, 1.0); }

}  // namespace

// Floor rather than truncation makes negative angles come out positive: x = -1 is -0.159 turns,
// floor gives -1, and the remaining 0.841 turns are 5.283.
double normalizeAngle(double x) {
  double turns = x / kTwoPiTheory;
  return (turns - std::floor(turns)) * kTwoPiTheory;
}

double angularSeparation(double ra1, double dec1, double ra2, double dec2) {  // offered
  // Rounding can carry the cosine of a tiny separation past 1.
  return std::acos(clampUnit(std::sin(dec1) * std::sin(dec2) + std::cos(dec1) * std::cos(dec2) * std::cos(ra2 - ra1)));
}

// x = 0 is settled before the division, and the point (0, 0) answers 0. Otherwise the signs pick
// the turn: (-1, 1) gives atan -0.785 plus pi = 2.356, and (1, -1) gives -0.785 plus 2 pi = 5.498.
double fixQuadrant(double angle, double x, double y) {
  if (x == 0.0) {
    if (y > 0.0) return kHalfPi;
    if (y < 0.0) return 3.0 * kHalfPi;
    return 0.0;
  }
  double a = std::atan(y / x);
  if (x < 0.0)
    a += M_PI;
  else if (a < 0.0)
    a += kTwoPiSingle;
  return a + 0.0;  // never -0
}

bool equatorialToHorizontal(double& el, double& az, double ha, double lat, double dec) {
  double s = clampUnit(std::sin(dec) * std::sin(lat) + std::cos(ha) * std::cos(lat) * std::cos(dec));
  el = std::asin(s);
  double denominator = std::cos(lat) * std::cos(el);
  if (denominator == 0.0) denominator = 0.0001;
  double a0 = std::acos(clampUnit((std::sin(dec) - std::sin(lat) * s) / denominator));
  // The arc cosine covers only 0 to pi, so the sign of sin(ha) picks the side: a body west of the
  // meridian gets the azimuth above pi. With lat = 0, dec = 0 and ha = pi/2, a0 is pi/2 and az
  // becomes 3 pi/2, due west.
  az = std::sin(ha) >= 0.0 ? kTwoPiSingle - a0 : a0;
  return el >= 0.0;
}

// Solves the same triangle as equatorialToHorizontal with elevation and declination, and azimuth
// and hour angle, trading places.
void horizontalToEquatorial(double& ra, double& dec, double lat, double az, double el, double lst) {
  double s = clampUnit(std::sin(el) * std::sin(lat) + std::cos(az) * std::cos(lat) * std::cos(el));
  dec = std::asin(s);
  double denominator = std::cos(lat) * std::cos(dec);
  if (denominator == 0.0) denominator = 0.01;
  double h0 = std::acos(clampUnit((std::sin(el) - std::sin(lat) * std::sin(dec)) / denominator));
  double ha = std::sin(az) >= 0.0 ? kTwoPiSingle - h0 : h0;
  ra = lst - ha;
  // One turn is enough because ha lies within 0 to 2 pi, provided lst does too: lst = 1 and ha = 2
  // give -1, then 5.283.
  if (ra < 0.0)
    ra += kTwoPiSingle;
  else if (ra > kTwoPiSingle)
    ra -= kTwoPiSingle;
}

void eclipticToEquatorial(double& ra, double& dec, double T, double beta, double lambda) {
  // The obliquity of date, kept for the last T: the clock's refresh turns
  // some thirty bodies a tick at one date.
  thread_local double lastT = NAN, lastEps = 0;
  // lastT starts as NaN, which equals nothing, so the first call on each thread computes the
  // obliquity.
  if (!(T == lastT)) {
    // The bracket is in arcseconds, hence the 3600: T = 1 takes 46.849 arcseconds off and leaves
    // 23.43928 degrees. The nutation is added after the conversion to radians.
    const double epsDeg = 23.45229444 - (46.845 * T + 0.0059 * T * T - 0.00181 * T * T * T) / 3600.0;
    double nutationInObliquity = 0, nutationInLongitude = 0;
    getNutation(nutationInObliquity, nutationInLongitude, T);
    lastEps = epsDeg / kDegreesPerRadian + nutationInObliquity;
    lastT = T;
  }
  const double eps = lastEps;
  double cosBeta = std::cos(beta);
  // Keeps the tangent sinBeta / cosBeta below finite at the ecliptic poles.
  if (std::fabs(cosBeta) < 1e-20) cosBeta = 1e-20;
  double sinBeta = std::sin(beta);
  dec = std::asin(clampUnit(sinBeta * std::cos(eps) + cosBeta * std::sin(eps) * std::sin(lambda)));
  double a = std::atan((std::sin(lambda) * std::cos(eps) - (sinBeta / cosBeta) * std::sin(eps)) / std::cos(lambda));
  // The arc tangent loses the sign of its denominator; where cos(lambda) is negative the right
  // ascension lies half a turn further on.
  if (std::cos(lambda) < 0.0) a += 3.141592654;
  double turns = std::trunc(std::fabs(a / kTwoPiTheory));
  if (a < 0.0)
    a += (turns + 1.0) * kTwoPiTheory;
  else
    a -= turns * kTwoPiTheory;
  ra = a;
}

void equatorialToEcliptic(double& longitude, double& latitude, double ra, double dec) {
  const double cosEps = 0.9174640774726868;
  const double sinEps = 0.39781802892684937;
  latitude = std::asin(clampUnit(std::sin(dec) * cosEps - std::cos(dec) * sinEps * std::sin(ra)));
  double x = std::cos(ra);
  // x and y are both divided by cos(dec), which is not negative, so their signs still give the
  // true quadrant.
  double y = std::sin(ra) * cosEps + std::tan(dec) * sinEps;
  double l0 = fixQuadrant(std::atan(y / x), x, y);
  wrapAngle(l0);
  longitude = kTwoPiSingle - l0;
}

void sphericalToCartesian(double& x, double& y, double& z, double a, double b, double r) {
  x = r * std::cos(b) * std::cos(a);
  y = r * std::cos(b) * std::sin(a);
  z = r * std::sin(b);
}

void xyzToRADec(double& r, double& ra, double* dec, double x, double y, double z) {
  // Keeps r above zero, so that the division z / r is defined.
  if (x == 0.0 && y == 0.0 && z == 0.0) x = 0.0001;
  r = std::sqrt(x * x + y * y + z * z);
  if (dec) *dec = std::asin(clampUnit(z / r));
  ra = fixQuadrant(0.0, x, y);
}

void xyzToSpherical(double& r, double& longitude, double* latitude, bool negate, double x, double y, double z) {
  if (x == 0.0 && y == 0.0 && z == 0.0) x = 0.0001;
  r = std::sqrt(x * x + y * y + z * z);
  if (latitude) *latitude = std::asin(clampUnit((negate ? -y : y) / r));
  longitude = fixQuadrant(0.0, x, -z);
}

void getTopocentricCorrection(  // offered
    double raDeg, double decDeg, double latDeg, double longDeg, double& dRA, double& dDec, double distanceAU,
    double height, double lst) {
  const double ratio = 0.99664719;  // polar over equatorial radius of the Earth
  double phi = latDeg / kDegreesPerRadian;
  double u = std::atan(ratio * std::tan(phi));
  double h = height / 6378140.0;
  // rhoSin and rhoCos place the observer relative to the Earth's centre, in equatorial radii: the
  // flattening enters through u, the height through h.
  double rhoSin = ratio * std::sin(u) + h * std::sin(phi);
  double rhoCos = std::fabs(std::cos(u) + h * std::cos(phi));
  // The parallax is 8.794 arcseconds at 1 AU and grows as the distance shrinks: at 0.00257 AU it
  // is about 3422 arcseconds, or 0.95 degrees. distanceAU must not be zero.
  double sinPi = std::sin((8.794 / 3600.0 / kDegreesPerRadian) / distanceAU);
  double alpha = raDeg / kDegreesPerRadian;
  double delta = decDeg / kDegreesPerRadian;
  double H = angleDifference(lst, alpha);
  double below = std::cos(delta) - rhoCos * sinPi * std::cos(H);
  double dAlpha = std::atan2(-rhoCos * sinPi * std::sin(H), below);
  double deltaPrime = std::atan2(std::cos(dAlpha) * (std::sin(delta) - rhoSin * sinPi), below);
  dRA = dAlpha * kDegreesPerRadian;
  dDec = (deltaPrime - delta) * kDegreesPerRadian;
}

void unprojectScreenPoint(const MATRIXD& modelview, const MATRIXD& projection, double& x, double& y, double& z,
                          double sx, double sy) {
  float width = 0, height = 0;
  getScreenSize(width, height);
  // Maps the screen to -1..1, so sx = width / 2 gives 0. The fourth component 0 makes this a
  // direction, which the translations of the matrices do not move.
  double v[4] = {2.0 * sx / width - 1.0, 2.0 * sy / height - 1.0, 1.0, 0.0};
  MATRIXD inverse;
  // Presetting the identity matters because a failed inversion leaves its output untouched; that
  // step then passes the vector through. The projection is undone before the modelview, the
  // reverse of drawing.
  matrixIdentityD(inverse);
  matrixInverseAffineD(inverse, projection);
  matrixTransformVectorD(v, v, inverse);
  matrixIdentityD(inverse);
  matrixInverseAffineD(inverse, modelview);
  matrixTransformVectorD(v, v, inverse);
  // The length left by the inversions means nothing, so just the two angles are kept and the
  // radius is replaced. This step also goes from the y-up scene frame to the z-up frame.
  double r = 0, a = 0, b = 0;
  xyzToSpherical(r, a, &b, false, v[0], v[1], v[2]);
  sphericalToCartesian(x, y, z, a, b, kSkySphereRadius);
}
