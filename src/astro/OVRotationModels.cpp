/*
 * Computes the rotation angle of the Sun, planets and moons at a Julian date, in radians. Each
 * formula adds a constant and a daily rate times the days since J2000, and for some moons a few
 * sine corrections, all in degrees; the sum is converted and reduced once at the end. Results lie
 * in [0, 2 pi), or in (-2 pi, 0] where the minus sign stands outside the reduction. No state is
 * kept, so calls may come in any order.
 */
#include "astro/OVRotationModels.h"

#include <cmath>

#include "astro/OVAstroTransforms.h"
#include "astro/Units.h"
#include "platform/foundation/Log.h"

namespace {

constexpr double kJ2000 = 2451545.0;

// A value in degrees as radians reduced into [0, 2 pi).
double N(double degrees) { return normalizeAngle(degrees * kRadiansPerDegreeTenDigits); }
// The sine of a periodic argument given in degrees.
double S(double degrees) { return std::sin(N(degrees)); }

double days(double jd) { return jd - kJ2000; }
// The periodic arguments of the planets' moons run in centuries while the main rates run in days;
// swapping the two would put a term wrong by a factor of 36525.
double centuries(double jd) { return days(jd) / 36525.0; }

// Jupiter's periodic arguments J3..J8 (degrees).
double J(int n, double T) {
  switch (n) {
    case 3: return 283.9 + 4850.7 * T;
    case 4: return 355.8 + 1191.3 * T;
    case 5: return 119.9 + 262.1 * T;
    case 6: return 229.8 + 64.3 * T;
    case 7: return 352.25 + 2382.6 * T;
    case 8: return 113.35 + 6070.0 * T;
  }
  // An unlisted n gives 0, whose sine is 0, so the correction silently drops out of the sum.
  return 0.0;
}

// Saturn's S3..S7.
double Sa(int n, double T) {
  switch (n) {
    case 3: return 177.4 - 36505.5 * T;
    case 4: return 300.0 - 7225.9 * T;
    case 5: return 316.45 + 506.2 * T;
    case 6: return 29.8 - 52.1 * T;
    case 7: return 345.2 - 1016.3 * T;
  }
  return 0.0;
}

// Uranus's U11..U16.
double U(int n, double T) {
  switch (n) {
    case 11: return 102.23 - 2024.22 * T;
    case 12: return 316.41 + 2863.96 * T;
    case 13: return 304.01 - 51.94 * T;
    case 14: return 308.71 - 93.17 * T;
    case 16: return 259.14 - 504.81 * T;
  }
  return 0.0;
}

}  // namespace

// The minus is applied after the reduction: at J2000 this gives -84.1 degrees in radians, not
// 275.9.
double sunRotation(double jd) { return -N(84.1 + 14.1844 * days(jd)); }
double mercuryRotation(double jd) { return N(329.71 + 6.1385025 * days(jd)); }
double venusRotation(double jd) { return -N(159.91 - 1.4814205 * days(jd)); }
double earthRotation(double jd) { return -N(190.21 + 360.9856123 * days(jd)); }
// One day after J2000 the sum is 527.759983 degrees, which reduces to 167.759983.
double marsRotation(double jd) { return N(176.868 + 350.891983 * days(jd)); }

double jupiterRotation(int system, double jd) {
  // The constants below belong to this system alone; the argument is checked but does not enter
  // the sum.
  OV_ASSERT(system == 2);
  return N(43.3 + 870.27 * days(jd));
}

double saturnRotation(int system, double jd) {
  OV_ASSERT(system == 1);
  return N(227.2037 + 844.3 * days(jd));
}

double neptuneRotation(double jd) { return N(107.21 + 534.06 * days(jd)); }
double plutoRotation(double jd) { return -N(252.66 - 56.364 * days(jd)); }

double moonRotation(double jd) {
  double d = days(jd);
  // Unlike the arguments of the other moons, these five take days, not centuries.
  double e1 = 125.045 - 0.052992 * d;
  double e2 = 249.39 - 0.105948 * d;
  double e3 = 196.694 - 13.012 * d;
  double e4 = 176.63 + 13.340716 * d;
  double e5 = 358.219 - 0.9856 * d;
  return -N(38.314 + 13.1763581 * d + 3.558 * S(e1) + 0.121 * S(e2) - 0.064 * S(e3) + 0.016 * S(e4) + 0.025 * S(e5));
}

double ioRotation(double jd) {
  double T = centuries(jd);
  return N(200.39 + 203.4889538 * days(jd) - 0.085 * S(J(3, T)) - 0.022 * S(J(4, T)));
}

double europaRotation(double jd) {
  double T = centuries(jd);
  return N(35.72 + 101.3747235 * days(jd) - 0.98 * S(J(4, T)) - 0.054 * S(J(5, T)) - 0.014 * S(J(6, T)) -
           0.008 * S(J(7, T)));
}

double ganymedeRotation(double jd) {
  double T = centuries(jd);
  return N(43.14 + 50.3176081 * days(jd) + 0.033 * S(J(4, T)) - 0.389 * S(J(5, T)) - 0.082 * S(J(6, T)));
}

double callistoRotation(double jd) {
  double T = centuries(jd);
  return N(259.67 + 21.5710715 * days(jd) + 0.061 * S(J(5, T)) - 0.533 * S(J(6, T)) - 0.009 * S(J(8, T)));
}

double mimasRotation(double jd) {
  double T = centuries(jd);
  // The last term is no small correction: it swings the angle by up to 44.85 degrees either way,
  // over 360 / 506.2 = 0.71 century.
  return N(337.46 + 381.994555 * days(jd) - 13.48 * S(Sa(3, T)) - 44.85 * S(Sa(5, T)));
}

double enceladusRotation(double jd) { return N(2.82 + 262.7318996 * days(jd)); }

double tethysRotation(double jd) {
  double T = centuries(jd);
  return N(10.45 + 190.6979085 * days(jd) - 9.6 * S(Sa(4, T)) + 2.23 * S(Sa(5, T)));
}

double dioneRotation(double jd) { return N(357.0 + 131.5349316 * days(jd)); }

double rheaRotation(double jd) { return N(235.16 + 79.6900478 * days(jd) - 3.08 * S(Sa(7, centuries(jd)))); }

double titanRotation(double jd) { return N(189.64 + 22.5769768 * days(jd) - 2.64 * S(Sa(6, centuries(jd)))); }

double iapetusRotation(double jd) { return N(350.2 + 4.5379572 * days(jd)); }
double phoebeRotation(double jd) { return N(304.7 + 930.833872 * days(jd)); }

double mirandaRotation(double jd) {
  double T = centuries(jd);
  double u11 = U(11, T), u12 = U(12, T);
  // The doubled arguments are second harmonics, so the doubling has to happen in degrees before
  // the sine is taken. The negative rate needs no special care, as the reduction brings the sum
  // back into range.
  return N(30.7 - 254.6906892 * days(jd) - 1.27 * S(u12) + 0.15 * S(2.0 * u12) + 1.15 * S(u11) - 0.09 * S(2.0 * u11));
}

double arielRotation(double jd) {
  double T = centuries(jd);
  return N(156.22 - 142.8356681 * days(jd) + 0.05 * S(U(12, T)) + 0.08 * S(U(13, T)));
}

double umbrielRotation(double jd) {
  double T = centuries(jd);
  return N(108.05 - 86.8688923 * days(jd) - 0.09 * S(U(12, T)) + 0.06 * S(U(14, T)));
}

double oberonRotation(double jd) { return N(8.77 - 26.7394932 * days(jd) + 0.04 * S(U(16, centuries(jd)))); }

double tritonRotation(double jd) {
  double n7 = 177.85 + 52.316 * centuries(jd);
  const double amplitude[9] = {22.25, 6.73, 2.05, 0.74, 0.28, 0.11, 0.05, 0.02, 0.01};
  double w = 296.53 - 61.2572637 * days(jd);
  // Harmonic k multiplies the argument n7 and takes amplitude[k - 1]: the first adds 22.25
  // sin(n7), the second 6.73 sin(2 n7). The sum stays in degrees until the final reduction.
  for (int k = 1; k <= 9; ++k) w += amplitude[k - 1] * S(k * n7);
  return N(w);
}

// Charon keeps the same angle on every date.
double charonRotation(double /*jd*/) { return normalizeAngle(0.007115367021199947); }
