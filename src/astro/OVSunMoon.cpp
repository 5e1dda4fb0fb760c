#include "astro/OVSunMoon.h"

#include <cmath>

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kTwoPi = 6.283185307;

// The fractional part, keeping the sign of x: whole revolutions are dropped
// before an angle is formed so that it stays small.
double frac(double x) { return x - std::trunc(x); }

double sinDeg(double deg) { return std::sin(deg / kDegreesPerRadian); }
double cosDeg(double deg) { return std::cos(deg / kDegreesPerRadian); }

// Into [0, 2pi) by whole turns.
double reduceTurns(double x) {
  const double turns = std::trunc(std::fabs(x / kTwoPi));
  if (x < 0) return x + (turns + 1) * kTwoPi;
  return x - turns * kTwoPi;
}

}  // namespace

void solveKeplerEquation(double& trueAnomaly, double& eccentricAnomaly, double M, double e) {
  constexpr double kTurn = 6.283185308;
  M = M - std::trunc(M / kTurn) * kTurn;
  double E = M;
  for (int step = 0; step < 20; ++step) {
    const double residual = E - e * std::sin(E) - M;
    E -= residual / (1 - e * std::cos(E));
    if (std::fabs(residual) <= 1.745e-8) break;
  }
  eccentricAnomaly = E;
  trueAnomaly = 2 * std::atan(std::sqrt((1 + e) / (1 - e)) * std::tan(E / 2));
}

void getSunLocation(double& longitude, double& radius, double jd) {
  const double T = (jd - 2415020.0) / 36525.0;
  const double T2 = T * T;
  const double M = 358.47583 + 360 * frac(99.99736042 * T) - (0.00015 + 0.0000033 * T) * T2;
  const double e = 0.016751 - 0.0000418 * T - 0.000000126 * T2;
  const double Mrad = M / kDegreesPerRadian;
  double v = 0, E = 0;
  solveKeplerEquation(v, E, Mrad, e);

  const double A = 153.23 + 360 * frac(62.55209472000015 * T);
  const double B = 216.57 + 360 * frac(125.1041894 * T);
  const double C = 312.69 + 360 * frac(91.56766028 * T);
  const double D = 350.74 + 360 * frac(1236.853095 * T) - 0.00144 * T2;
  const double E2 = 231.19 + 20.2 * T;
  const double H = 353.4 + 360 * frac(183.1353208 * T);
  const double L = 279.69668 + 360 * frac(100.0021359 * T) + 0.0003025 * T2;

  const double lon = (L + 0.00134 * cosDeg(A) + 0.00154 * cosDeg(B) + 0.002 * cosDeg(C) + 0.00179 * sinDeg(D) +
                      0.00178 * sinDeg(E2)) / kDegreesPerRadian +
                     v - Mrad + 3.141592654;
  longitude = reduceTurns(lon);
  radius = 1.0000002 * (1 - e * std::cos(E)) + 0.00000543 * sinDeg(A) + 0.00001575 * sinDeg(B) +
           0.00001627 * sinDeg(C) + 0.00003076 * cosDeg(D) + 0.00000927 * sinDeg(H);
}

void getNutation(double& nutationInObliquity, double& nutationInLongitude, double T) {
  const double T2 = T * T;
  const double L = 279.697 + 360 * frac(100.0021358 * T) + 0.000303 * T2;
  const double Lm = 270.434 + 360 * frac(1336.855231 * T) - 0.001133 * T2;
  const double M = 358.476 + 360 * frac(99.99736056000026 * T) - 0.00015 * T2;
  const double Mm = 296.105 + 360 * frac(36525 * T / 27.55455094) + 0.009192 * T2;
  const double Om = 259.183 - 360 * frac(5.372616667 * T) + 0.002078 * T2;

  const double dpsi = -(17.2327 + 0.01737 * T) * sinDeg(Om) - (1.2729 + 0.00013 * T) * sinDeg(2 * L) +
                      0.2088 * sinDeg(2 * Om) - 0.2037 * sinDeg(2 * Lm) + (0.1261 - 0.00031 * T) * sinDeg(M) +
                      0.0675 * sinDeg(Mm) - (0.0497 - 0.00012 * T) * sinDeg(2 * L + M) -
                      0.0342 * sinDeg(2 * Lm - Om) - 0.0261 * sinDeg(2 * Lm + Mm) + 0.0214 * sinDeg(2 * L - M) -
                      0.0149 * sinDeg(2 * L - 2 * Lm + Mm) + 0.0124 * sinDeg(2 * L - Om) +
                      0.0114 * sinDeg(2 * Lm - Mm);
  const double deps = (9.21 + 0.00091 * T) * cosDeg(Om) + (0.5522 - 0.00029 * T) * cosDeg(2 * L) -
                      0.0904 * cosDeg(2 * Om) + 0.0884 * cosDeg(2 * Lm) + 0.0216 * cosDeg(2 * L + M) +
                      0.0183 * cosDeg(2 * Lm - Om) + 0.0113 * cosDeg(2 * Lm + Mm) - 0.0093 * cosDeg(2 * L - M) -
                      0.0066 * cosDeg(2 * L - Om);
  nutationInLongitude = dpsi / 3600 / kDegreesPerRadian;
  nutationInObliquity = deps / 3600 / kDegreesPerRadian;
}

double eclipticObliquity(double jd) {
  const double t = (jd - 2451545.0) / 36525.0;
  return (23.439291 - 0.0130042 * t - 0.00000016 * t * t + 0.000000504 * t * t * t) * 0.01745329252;
}
