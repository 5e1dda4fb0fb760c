/*
 * Computes where the Sun and the Moon stand by summing fixed series of sine and cosine terms over
 * slowly growing angles. Both solar and lunar paths form mean angles from the time since 1900.0,
 * add periodic corrections and reduce the result by whole turns. moonSeries is the shared core:
 * getMoonLocation turns its result to the equator and shifts it for the observer, and
 * moonPhaseAngle compares it with getSunLocation. No state is kept, so calls may come in any
 * order. Callers must keep two time scales apart: the series take dynamical time, sidereal time
 * takes universal time.
 */
#include "astro/OVSunMoon.h"

#include <cmath>

#include "astro/OVAstroTransforms.h"
#include "astro/OVRotationModels.h"
#include "astro/OVTime.h"
#include "astro/Units.h"

namespace {

// Used by reduceTurns only; the sidereal time and the hour angle below carry their own values of a
// turn.
constexpr double kTwoPi = 6.283185307;

// The fractional part, keeping the sign of x: whole revolutions are dropped
// before an angle is formed so that it stays small.
double frac(double x) { return x - std::trunc(x); }

// The series are tabulated in degrees, so their arguments stay in degrees until this call.
double sinDeg(double deg) { return std::sin(deg / kDegreesPerRadian); }
double cosDeg(double deg) { return std::cos(deg / kDegreesPerRadian); }

// Into [0, 2pi) by whole turns.
double reduceTurns(double x) {
  // Truncating the magnitude counts the whole turns on either side of zero: 7 holds one turn and
  // gives 0.717.
  const double turns = std::trunc(std::fabs(x / kTwoPi));
  // A negative angle needs one turn more than it holds to become positive: -7 holds one, so two
  // are added, giving 5.566.
  if (x < 0) return x + (turns + 1) * kTwoPi;
  return x - turns * kTwoPi;
}

// Greenwich mean sidereal time (radians) of a Julian date of universal time.
double greenwichMeanSiderealTime(double jd) {
  // Days and centuries from J2000, not from 1900.0 as in the series. At jd 2451545.0 both are
  // zero, leaving 280.46 degrees, or about 4.895 radians.
  const double d = jd - 2451545.0;
  const double t = d / 36525.0;
  const double deg = 280.46061837 + 360.98564736629 * d + 0.000387933 * t * t - t * t * t / 38710000.0;
  double turns = deg / 360.0;
  // floor, unlike trunc, also brings the negative turns of earlier dates into [0, 1).
  turns -= std::floor(turns);
  return turns * 6.283185307179586;
}

// Parallax corrections (degrees, to be added) of a body at `distanceAU` for an
// observer at latitude `latDeg` and `height` metres whose local sidereal time
// is `lst` radians.
void topocentricCorrection(double raDeg, double decDeg, double latDeg, double lst, double& dRA, double& dDec,
                           double distanceAU, double height) {
  // The Earth is flattened, so the geodetic latitude is first turned into the reduced latitude u.
  // rhoSin and rhoCos are then the observer's distances from the equatorial plane and from the
  // axis, in equatorial radii, with the height added along the vertical.
  const double phi = latDeg / kDegreesPerRadian;
  const double u = std::atan(0.99664719 * std::tan(phi));
  double rhoSin = 0.99664719 * std::sin(u) + (height / 6378140.0) * std::sin(phi);
  // South of the equator the observer is below the equatorial plane, so rhoSin is negative there;
  // rhoCos is a distance from the axis and stays positive.
  if (phi <= 0) rhoSin = -std::fabs(rhoSin);
  const double rhoCos = std::fabs(std::cos(u) + (height / 6378140.0) * std::cos(phi));
  // Sine of the horizontal parallax: 8.794 arcseconds at one astronomical unit, growing as the
  // distance shrinks. For the Moon at 0.00257 AU it is about 0.95 degrees. The distance must not
  // be zero.
  const double sinPi = std::sin((8.794 / 3600.0) / kDegreesPerRadian / distanceAU);
  const double ra = raDeg / kDegreesPerRadian;
  const double dec = decDeg / kDegreesPerRadian;
  // Hour angle of the body. Only its sine and cosine are used, so lst need not be reduced to one
  // turn beforehand.
  double H = lst - ra;
  if (H < 0) H += 6.2831854820251465;
  // Both corrections share this denominator, the body's distance from the Earth's axis as
  // projected after the shift. On the meridian sin H is 0, so right ascension does not move and
  // the whole parallax goes into declination.
  const double denominator = std::cos(dec) - rhoCos * sinPi * std::cos(H);
  const double deltaRA = std::atan2(-rhoCos * sinPi * std::sin(H), denominator);
  const double decTopo = std::atan2(std::cos(deltaRA) * (std::sin(dec) - rhoSin * sinPi), denominator);
  dRA = deltaRA * kDegreesPerRadian;
  dDec = (decTopo - dec) * kDegreesPerRadian;
}

// One row of a series: a coefficient and the whole multiples that build its angle. {0.057212, 2,
// -1, -1, 0} stands for 0.057212 * E * sin(2D - M - M').
struct MoonTerm {
  double coefficient;
  int D, M, Mp, F;  // multipliers of D, M, M', F
};

// Longitude (sine terms, degrees).
constexpr MoonTerm kLongitude[] = {
    {6.28875, 0, 0, 1, 0},    {1.27402, 2, 0, -1, 0},   {0.658309, 2, 0, 0, 0},   {0.213616, 0, 0, 2, 0},
    {-0.185596, 0, 1, 0, 0},  {-0.114336, 0, 0, 0, 2},  {0.058793, 2, 0, -2, 0},  {0.057212, 2, -1, -1, 0},
    {0.05332, 2, 0, 1, 0},    {0.045874, 2, -1, 0, 0},  {-0.041024, 0, 1, -1, 0}, {-0.034718, 1, 0, 0, 0},
    {-0.030465, 0, 1, 1, 0},  {0.015326, 2, 0, 0, -2},  {-0.012528, 0, 0, 1, 2},  {0.01098, 0, 0, 1, -2},
    {0.010674, 4, 0, -1, 0},  {0.010034, 0, 0, 3, 0},   {0.008548, 4, 0, -2, 0},  {-0.00791, 2, 1, -1, 0},
    {-0.006783, 2, 1, 0, 0},  {-0.005162, 1, 0, -1, 0}, {0.005, 1, 1, 0, 0},      {0.004049, 2, -1, 1, 0},
    {0.003996, 2, 0, 2, 0},   {0.003862, 4, 0, 0, 0},   {0.003665, 2, 0, -3, 0},  {-0.002695, 0, 1, -2, 0},
    {-0.002602, 2, 0, -1, 2}, {0.002396, 2, -1, -2, 0}, {-0.002349, 1, 0, 1, 0},  {0.002249, 2, -2, 0, 0},
    {-0.002125, 0, 1, 2, 0},  {-0.002079, 0, 2, 0, 0},  {0.002059, 2, -2, -1, 0}, {-0.001773, 2, 0, 1, -2},
    {-0.001595, 2, 0, 0, 2},  {0.00122, 4, -1, -1, 0},  {-0.00111, 0, 0, 2, 2},   {-0.000892, 3, 0, -1, 0},
    {-0.000811, 2, 1, 1, 0},  {0.000761, 4, -1, -2, 0}, {-0.000717, 0, 2, -1, 0}, {-0.000704, 2, 2, -1, 0},
    {0.000693, 2, 1, -2, 0},  {0.000598, 2, -1, 0, -2}, {0.00055, 4, 0, 1, 0},    {0.000538, 0, 0, 4, 0},
    {0.000521, 4, -1, 0, 0},  {-0.000486, 1, 0, -2, 0},
};

// Latitude (sine terms, degrees).
constexpr MoonTerm kLatitude[] = {
    {5.12819, 0, 0, 0, 1},     {0.280606, 0, 0, 1, 1},    {0.277693, 0, 0, 1, -1},  {0.173238, 2, 0, 0, -1},
    {0.055413, 2, 0, -1, 1},   {0.046272, 2, 0, -1, -1},  {0.032573, 2, 0, 0, 1},   {0.017198, 0, 0, 2, 1},
    {0.009267, 2, 0, 1, -1},   {0.008823, 0, 0, 2, -1},   {0.008247, 2, -1, 0, -1}, {0.004323, 2, 0, -2, -1},
    {0.0042, 2, 0, 1, 1},      {-0.003372, 2, 1, 0, -1},  {0.002472, 2, -1, -1, 1}, {0.002222, 2, -1, 0, 1},
    {0.002072, 2, -1, -1, -1}, {-0.001877, 0, 1, -1, -1}, {0.001828, 4, 0, -1, -1}, {-0.001803, 0, 1, 0, 1},
    {-0.00175, 0, 0, 0, 3},    {-0.00157, 0, 1, -1, 1},   {-0.001487, 1, 0, 0, 1},  {-0.001481, 0, 1, 1, 1},
    {-0.001417, 0, 1, 1, -1},  {-0.00135, 0, 1, 0, -1},   {-0.00133, 1, 0, 0, -1},  {0.001106, 0, 0, 3, 1},
    {0.00102, 4, 0, 0, -1},    {0.000833, 4, 0, -1, 1},   {0.000781, 0, 0, 1, -3},  {0.00067, 4, 0, -2, 1},
    {0.000606, 2, 0, 0, -3},   {0.000597, 2, 0, 2, -1},   {0.000492, 2, -1, 1, -1}, {-0.00045, 2, 0, -2, 1},
    {0.000439, 0, 0, 3, -1},   {0.000423, 2, 0, 2, 1},    {0.000422, 2, 0, -3, -1}, {-0.000367, 2, 1, -1, 1},
    {-0.000353, 2, 1, 0, 1},   {0.000331, 4, 0, 0, 1},    {0.000317, 2, -1, 1, 1},  {0.000306, 2, -2, 0, -1},
    {-0.000283, 0, 0, 1, 3},
};

// Horizontal parallax (cosine terms, degrees); the constant term separately.
constexpr MoonTerm kParallax[] = {
    {0.051818, 0, 0, 1, 0},    {0.009531, 2, 0, -1, 0},  {0.007843, 2, 0, 0, 0},   {0.002824, 0, 0, 2, 0},
    {0.000857, 2, 0, 1, 0},    {0.000533, 2, -1, 0, 0},  {0.000401, 2, -1, -1, 0}, {0.00032, 0, 1, -1, 0},
    {-0.000271, 1, 0, 0, 0},   {-0.000264, 0, 1, 1, 0},  {-0.000198, 0, 0, 1, -2}, {0.000173, 0, 0, 3, 0},
    {0.000167, 4, 0, -1, 0},   {-0.000111, 0, 1, 0, 0},  {0.000103, 4, 0, -2, 0},  {-0.000084, 2, 0, -2, 0},
    {-0.000083, 2, 1, 0, 0},   {0.000079, 2, 0, 2, 0},   {0.000072, 4, 0, 0, 0},   {0.000064, 2, -1, 1, 0},
    {-0.000063, 2, 1, -1, 0},  {0.000041, 1, 1, 0, 0},   {0.000035, 0, 1, -2, 0},  {-0.000033, 2, 0, -3, 0},
    {-0.00003, 1, 0, 1, 0},    {-0.000029, 0, 1, 2, 0},  {-0.000029, 2, 0, 0, -2}, {0.000026, 2, -2, 0, 0},
    {-0.000023, 2, 0, -1, -2}, {0.000019, 4, -1, -1, 0},
};

// Sum of coefficient * (sin or cos)(argument), each term scaled by E for every
// unit of the Sun's anomaly M it carries.
template <size_t N>
double sumMoonTerms(const MoonTerm (&terms)[N], bool sine, double D, double M, double Mp, double F, double E) {
  double sum = 0;
  for (const MoonTerm& t : terms) {
    const double arg = t.D * D + t.M * M + t.Mp * Mp + t.F * F;
    double value = t.coefficient * (sine ? sinDeg(arg) : cosDeg(arg));
    // The sign of the multiplier affects only the angle, so -1 and 1 are scaled alike. The tables
    // hold no multiple of M beyond 2; a row with 3 would go unscaled here.
    const int m = t.M < 0 ? -t.M : t.M;
    if (m == 1) value *= E;
    if (m == 2) value *= E * E;
    sum += value;
  }
  return sum;
}

// The lunar series at `jde` (dynamical time): the Moon's geocentric apparent
// ecliptic longitude and latitude (radians, true equinox of date) and its
// distance in kilometres.
struct MoonSeries {
  // Handed back so that callers evaluate the nutation and the turn to the equator for the same
  // instant as the series.
  double T = 0;  // Julian centuries from 1900.0
  double lambda = 0, beta = 0, distanceKm = 0;
};

// Builds the mean angles first, then their small periodic corrections, then the three sums. `jde`
// must already be dynamical time, since nothing here converts it.
MoonSeries moonSeries(double jde) {
  MoonSeries m;
  const double T = m.T = (jde - 2415020.0) / 36525.0;
  const double T2 = T * T;
  // Days are kept beside the centuries because the fast angles below divide by periods in days.
  // frac then drops the completed revolutions: after 29.53058868 days D has gained one full turn
  // and the term is 0 again.
  const double d = jde - 2415020.0;

  // a1, a2 and the node terms are slow corrections shared by several of the angles below, so they
  // are computed once and before them.
  const double a1 = sinDeg(51.2 + 20.2 * T);
  const double Om = 259.183275 - 360 * frac(d / 6798.363307) + (0.002078 + 0.0000022 * T) * T2;
  const double a2 = 0.003964 * sinDeg(346.56 + 132.87 * T - 0.0091731 * T2);
  const double a3 = Om + 275.05 - 2.3 * T;
  const double sinOm = sinDeg(Om);

  // In order: the Moon's mean longitude, the Sun's mean anomaly, the Moon's mean anomaly, the
  // Moon's elongation from the Sun and its argument of latitude, in degrees.
  const double Lp = 270.434164 + 360 * frac(d / 27.32158213) - (0.001133 - 0.0000019 * T) * T2 + 0.000233 * a1 + a2 +
                    0.001964 * sinOm;
  const double M = 358.475833 + 360 * frac(d / 365.2596407) - (0.00015 + 0.0000033 * T) * T2 - 0.001778 * a1;
  const double Mp = 296.104608 + 360 * frac(d / 27.55455094) + (0.009192 + 0.0000144 * T) * T2 + 0.000817 * a1 + a2 +
                    0.002541 * sinOm;
  const double D = 350.737486 + 360 * frac(d / 29.53058868) - (0.001436 - 0.0000019 * T) * T2 + 0.002011 * a1 + a2 +
                   0.001964 * sinOm;
  const double F = 11.250889 + 360 * frac(d / 27.21222039) - (0.003211 + 0.0000003 * T) * T2 + a2 - 0.024691 * sinOm -
                   0.004328 * sinDeg(a3);
  // Follows the slowly shrinking eccentricity of the Earth's orbit: 1 at 1900.0 and about 0.9975 a
  // century later.
  const double E = 1 - 0.002495 * T - 0.00000752 * T2;

  // The apparent longitude: the series gives the mean equinox of date, and
  // the obliquity below is the true one, so the nutation in longitude (up to
  // 17") is added.
  double nutationInObliquity = 0, nutationInLongitude = 0;
  // Obliquity comes first in the argument list and longitude second. Swapping them would compile
  // and put the wrong angle into lambda.
  getNutation(nutationInObliquity, nutationInLongitude, T);
  m.lambda =
      reduceTurns((Lp + sumMoonTerms(kLongitude, true, D, M, Mp, F, E)) / kDegreesPerRadian + nutationInLongitude);
  // The latitude sum is scaled by a factor close to 1 that varies with the node.
  m.beta = sumMoonTerms(kLatitude, true, D, M, Mp, F, E) * (1 - 0.0004664 * cosDeg(Om) - 0.0000754 * cosDeg(a3)) /
           kDegreesPerRadian;
  // The distance follows from the parallax, the angle the Earth's equatorial radius fills as seen
  // from the Moon. The constant term alone, 0.950724 degrees, gives about 384,400 km.
  const double parallax = 0.950724 + sumMoonTerms(kParallax, false, D, M, Mp, F, E);
  m.distanceKm = 6378.14 / sinDeg(parallax);
  return m;
}

}  // namespace

// The eccentricity must be at least 0 and below 1, or the square root at the end has no finite
// real value.
void solveKeplerEquation(double& trueAnomaly, double& eccentricAnomaly, double M, double e) {
  constexpr double kTurn = 6.283185308;
  M = M - std::trunc(M / kTurn) * kTurn;
  // M is a good first guess for a nearly circular orbit. With M = 1 and e = 0.0167 the first
  // residual is -0.01405 and E becomes 1.01418.
  double E = M;
  for (int step = 0; step < 20; ++step) {
    const double residual = E - e * std::sin(E) - M;
    // The step is applied before the test, so the returned E is one correction better than the
    // residual that ended the loop. If 20 steps do not suffice, the last E is returned without a
    // signal.
    E -= residual / (1 - e * std::cos(E));
    if (std::fabs(residual) <= 1.745e-8) break;
  }
  eccentricAnomaly = E;
  // Because of atan, an E past pi gives a negative true anomaly, so it can differ from M by nearly
  // a whole turn. Callers that subtract the two must reduce the result, as getSunLocation does.
  trueAnomaly = 2 * std::atan(std::sqrt((1 + e) / (1 - e)) * std::tan(E / 2));
}

// Solves the Earth's elliptic orbit, then adds small periodic terms to both the longitude and the
// distance.
void getSunLocation(double& longitude, double& radius, double jd) {
  const double T = (jd - 2415020.0) / 36525.0;
  const double T2 = T * T;
  const double M = 358.47583 + 360 * frac(99.99736042 * T) - (0.00015 + 0.0000033 * T) * T2;
  const double e = 0.016751 - 0.0000418 * T - 0.000000126 * T2;
  const double Mrad = M / kDegreesPerRadian;
  double v = 0, E = 0;
  solveKeplerEquation(v, E, Mrad, e);

  // Arguments of those periodic terms, in degrees; they amount to a few thousandths of a degree in
  // longitude and less than 0.0001 AU in distance.
  const double A = 153.23 + 360 * frac(62.55209472000015 * T);
  const double B = 216.57 + 360 * frac(125.1041894 * T);
  const double C = 312.69 + 360 * frac(91.56766028 * T);
  const double D = 350.74 + 360 * frac(1236.853095 * T) - 0.00144 * T2;
  const double E2 = 231.19 + 20.2 * T;
  const double H = 353.4 + 360 * frac(183.1353208 * T);
  const double L = 279.69668 + 360 * frac(100.0021359 * T) + 0.0003025 * T2;

  // Mean longitude plus true minus mean anomaly gives the Sun seen from the Earth; the added half
  // turn makes it the Earth seen from the Sun. reduceTurns also removes the whole turn that v -
  // Mrad may hold.
  const double lon =
      (L + 0.00134 * cosDeg(A) + 0.00154 * cosDeg(B) + 0.002 * cosDeg(C) + 0.00179 * sinDeg(D) + 0.00178 * sinDeg(E2)) /
          kDegreesPerRadian +
      v - Mrad + 3.141592654;
  longitude = reduceTurns(lon);
  // The distance in an ellipse is a(1 - e cos E): with e = 0.01675 and E = 0 it is about 0.9832 AU
  // before the small terms.
  radius = 1.0000002 * (1 - e * std::cos(E)) + 0.00000543 * sinDeg(A) + 0.00001575 * sinDeg(B) +
           0.00001627 * sinDeg(C) + 0.00003076 * cosDeg(D) + 0.00000927 * sinDeg(H);
}

void getNutation(double& nutationInObliquity, double& nutationInLongitude, double T) {
  const double T2 = T * T;
  // Mean longitudes and anomalies of the Sun and the Moon and the Moon's node, in degrees. The
  // node runs backward, about 5.37 turns a century or one in 18.6 years, and drives the largest
  // terms.
  const double L = 279.697 + 360 * frac(100.0021358 * T) + 0.000303 * T2;
  const double Lm = 270.434 + 360 * frac(1336.855231 * T) - 0.001133 * T2;
  const double M = 358.476 + 360 * frac(99.99736056000026 * T) - 0.00015 * T2;
  const double Mm = 296.105 + 360 * frac(36525 * T / 27.55455094) + 0.009192 * T2;
  const double Om = 259.183 - 360 * frac(5.372616667 * T) + 0.002078 * T2;

  const double dpsi = -(17.2327 + 0.01737 * T) * sinDeg(Om) - (1.2729 + 0.00013 * T) * sinDeg(2 * L) +
                      0.2088 * sinDeg(2 * Om) - 0.2037 * sinDeg(2 * Lm) + (0.1261 - 0.00031 * T) * sinDeg(M) +
                      0.0675 * sinDeg(Mm) - (0.0497 - 0.00012 * T) * sinDeg(2 * L + M) - 0.0342 * sinDeg(2 * Lm - Om) -
                      0.0261 * sinDeg(2 * Lm + Mm) + 0.0214 * sinDeg(2 * L - M) - 0.0149 * sinDeg(2 * L - 2 * Lm + Mm) +
                      0.0124 * sinDeg(2 * L - Om) + 0.0114 * sinDeg(2 * Lm - Mm);
  const double deps = (9.21 + 0.00091 * T) * cosDeg(Om) + (0.5522 - 0.00029 * T) * cosDeg(2 * L) -
                      0.0904 * cosDeg(2 * Om) + 0.0884 * cosDeg(2 * Lm) + 0.0216 * cosDeg(2 * L + M) +
                      0.0183 * cosDeg(2 * Lm - Om) + 0.0113 * cosDeg(2 * Lm + Mm) - 0.0093 * cosDeg(2 * L - M) -
                      0.0066 * cosDeg(2 * L - Om);
  // The sums are in arcseconds. The leading 17.2327 becomes about 0.0000835 radians.
  nutationInLongitude = dpsi / 3600 / kDegreesPerRadian;
  nutationInObliquity = deps / 3600 / kDegreesPerRadian;
}

double eclipticObliquity(double jd) {
  // Centuries from J2000 here, so the T that getNutation takes cannot be reused. At t = 0 the
  // result is 23.439291 degrees, about 0.40909 radians.
  const double t = (jd - 2451545.0) / 36525.0;
  return (23.439291 - 0.0130042 * t - 0.00000016 * t * t + 0.000000504 * t * t * t) * 0.01745329252;
}

void getMoonLocation(double& x, double& y, double& z, double& rotation, double& ra, double& dec, double jd,
                     const OVObserver& observer) {
  // The theory runs in dynamical time: the Moon moves half an arcsecond in a
  // second, so Delta T (a minute now, minutes by 2100) is far from small.
  const MoonSeries m = moonSeries(dynamicalJulianDate(jd));
  const double T = m.T, lambda = m.lambda, beta = m.beta, distanceKm = m.distanceKm;

  double alpha = 0, delta = 0;
  // The series gives a geocentric direction; it must be turned to the equator before the parallax,
  // which works on right ascension and declination.
  eclipticToEquatorial(alpha, delta, T, beta, lambda);

  rotation = 3.1415927410125732 - moonRotation(jd);

  // The observer's sidereal time is that of the date being computed, whatever
  // the clock last stored.
  const double lst = greenwichMeanSiderealTime(jd) + observer.longitude;
  double dRA = 0, dDec = 0;
  // Units are mixed: angles go in as degrees except lst, which is radians, the distance is in
  // astronomical units and the height in metres. The corrections come back in degrees.
  topocentricCorrection(alpha * kDegreesPerRadian, delta * kDegreesPerRadian, observer.latitude * kDegreesPerRadian,
                        lst, dRA, dDec, distanceKm / 149597872.0, observer.height);
  // Right ascension stays in [0, 2pi) when the correction crosses 0h.
  ra = reduceTurns(alpha + dRA / kDegreesPerRadian);
  dec = delta + dDec / kDegreesPerRadian;

  // The y axis points to the celestial north pole, and z is negated to suit the scene: right
  // ascension pi/2 on the equator gives (0, 0, -distance).
  x = distanceKm * std::cos(dec) * std::cos(ra);
  y = distanceKm * std::sin(dec);
  z = -distanceKm * std::cos(dec) * std::sin(ra);
}

double moonPhaseAngle(double jd) {
  // One dynamical date serves both bodies. Over the minute or so of Delta T the Moon gains roughly
  // half an arcminute on the Sun.
  const double jde = dynamicalJulianDate(jd);
  const MoonSeries moon = moonSeries(jde);
  // The Sun's apparent longitude: the Earth's heliocentric one turned half
  // a turn, with the nutation the Moon's longitude holds and the annual
  // aberration (20.4898" at one astronomical unit).
  double earthLongitude = 0, radius = 0;
  getSunLocation(earthLongitude, radius, jde);
  double nutationInObliquity = 0, nutationInLongitude = 0;
  getNutation(nutationInObliquity, nutationInLongitude, moon.T);
  // The nutation is in both longitudes and cancels in the difference, while the aberration remains
  // and shifts the Sun by about 0.0057 degrees.
  const double sun = earthLongitude + M_PI + nutationInLongitude - 20.4898 / 3600 / kDegreesPerRadian / radius;
  // The difference is negative once the Moon has passed 0 and the Sun has not: 0.1 - 6.2 = -6.1
  // becomes 0.183, shortly after new Moon.
  return reduceTurns(moon.lambda - sun);
}
