/*
 * Computes heliocentric longitude, latitude and distance of eight planets by summing trigonometric
 * series from one shared term table. Each planet's function lists its fundamental arguments and
 * hands them, with a layout naming its rows, to position, which evaluates the arguments for the
 * date and calls evaluatePlanetSeries once per coordinate. The argument places, the layout and the
 * multiplier columns of the table must agree, since nothing but the place number ties them
 * together. No state is kept between calls.
 */
#include "astro/OVPlanetSeries.h"

#include <cmath>

namespace {

constexpr double kTwoPi = 6.283185307;
constexpr double kArcsecondsPerRadian = 206264.8062;

// One fundamental argument, growing linearly with time; `place` is its index in the eight-element
// argument array and so the multiplier column it is paired with.
struct ArgumentPlace {
  int place;
  double a;  // revolutions at J2000
  double b;  // revolutions per day
};

// Where each planet's stretch of the shared table starts, its row ranges
// within the stretch (inclusive) and the place of its mean longitude.
struct PlanetLayout {
  // Row in the whole table; the last-row numbers below count from it. Latitude starts right after
  // lastLongitude, and radius right after lastLatitude.
  int firstRow;
  int lastLongitude, lastLatitude, lastRadius;
  int meanLongitudePlace;
};

// Mercury has longitude in rows 0 to 14, latitude in 15 to 25 and radius in 26 to 30, 31 rows in
// all, so Venus starts at 31. Adding a row to one planet moves firstRow of those after it.
constexpr PlanetLayout kMercury{0, 14, 25, 30, 4};
constexpr PlanetLayout kVenus{31, 5, 8, 10, 4};
constexpr PlanetLayout kMars{42, 22, 26, 30, 4};
constexpr PlanetLayout kJupiter{73, 53, 65, 83, 3};
constexpr PlanetLayout kSaturn{157, 77, 105, 130, 4};
constexpr PlanetLayout kUranus{288, 37, 40, 53, 2};
constexpr PlanetLayout kNeptune{342, 13, 17, 25, 4};
constexpr PlanetLayout kPluto{368, 11, 21, 27, 0};
// Compares the end of Pluto's stretch with the table size; the boundaries between the other
// planets are not checked.
static_assert(kPluto.firstRow + kPluto.lastRadius + 1 == kPlanetSeriesTermCount);

template <size_t N>
void position(const PlanetLayout& layout, const ArgumentPlace (&places)[N], double jd, double& longitude,
              double& latitude, double& radius) {
  // Days from J2000, negative for earlier dates.
  const double d = jd - 2451545.0;
  double args[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  // Whole revolutions are dropped before scaling: Mercury's place 4 at d = 100 is 1.8374664
  // revolutions, leaving 0.8374664, or 5.262 radians. fmod keeps the sign, so early dates can give
  // negative arguments. Places not listed stay 0.
  for (const ArgumentPlace& p : places) args[p.place] = std::fmod(p.a + p.b * d, 1.0) * kTwoPi;
  // Julian centuries from 1900.0, which makes T exactly 1 at J2000.
  const double T = d / 36525.0 + 1.0;
  const PlanetSeriesTerm* rows = planetSeriesTerms + layout.firstRow;
  const double sLon = evaluatePlanetSeries(args, rows, 0, layout.lastLongitude, T);
  const double sLat = evaluatePlanetSeries(args, rows, layout.lastLongitude + 1, layout.lastLatitude, T);
  const double sRad = evaluatePlanetSeries(args, rows, layout.lastLatitude + 1, layout.lastRadius, T);
  // The longitude series is a correction in arcseconds to the mean longitude. The result can be
  // negative, as fmod does not move it into 0 to 2 pi.
  longitude = std::fmod(args[layout.meanLongitudePlace] + sLon / kArcsecondsPerRadian, kTwoPi);
  latitude = sLat / kArcsecondsPerRadian;
  // Already in astronomical units; getPlanetLocation scales it to millions of km.
  radius = sRad;
}

// Mean anomalies shared between the blocks.
constexpr double kSunG[2] = {0.993126, 0.0027377785};
constexpr double kVenusG[2] = {0.140023, 0.00445036173};
constexpr double kJupiterG[2] = {0.056531, 0.00023080893};
constexpr double kSaturnG[2] = {0.882987, 9.294371e-05};
constexpr double kUranusG[2] = {0.400589, 3.269438e-05};
// Not an anomaly: it is Uranus's mean longitude, with the same daily rate as kUranusG but another
// starting phase. Neptune's series uses it as a perturbation argument.
constexpr double kUranusL[2] = {0.870169, 3.269438e-05};
constexpr double kNeptuneG[2] = {0.725368, 1.672092e-05};

}  // namespace

// Sums rows first to last inclusive, counted from `table`; an empty range gives 0. Each term is a
// sine or cosine of a whole-number combination of the arguments.
double evaluatePlanetSeries(const double arguments[8], const PlanetSeriesTerm* table, int first, int last, double T) {
  double sum = 0;
  for (int row = first; row <= last; ++row) {
    const PlanetSeriesTerm& term = table[row];
    double angle = 0;
    for (int j = 0; j < 8; ++j) {
      if (term.multipliers[j] != 0) angle += term.multipliers[j] * arguments[j];
    }
    double value = term.coefficient * (term.function == 1 ? std::sin(angle) : std::cos(angle));
    // Secular terms grow with T: power 0 leaves the amplitude constant, power 2 multiplies it by T
    // twice.
    for (int p = 0; p < term.power; ++p) value *= T;
    sum += value;
  }
  return sum;
}

// Place 4 holds the mean longitude named by kMercury; its rate of 0.011367714 revolutions a day is
// one orbit in about 87.97 days. Place 7 brings in the pull of Venus.
void mercuryPosition(double& longitude, double& latitude, double& radius, double jd) {
  static constexpr ArgumentPlace places[] = {{4, 0.700695, 0.011367714},
                                             {5, 0.485541, 0.01136759566},
                                             {6, 0.566441, 0.01136762384},
                                             {7, kVenusG[0], kVenusG[1]}};
  position(kMercury, places, jd, longitude, latitude, radius);
}

void venusPosition(double& longitude, double& latitude, double& radius, double jd) {
  static constexpr ArgumentPlace places[] = {
      {3, kSunG[0], kSunG[1]}, {4, 0.505498, 0.00445046867}, {5, kVenusG[0], kVenusG[1]}, {6, 0.292498, 0.00445040017}};
  position(kVenus, places, jd, longitude, latitude, radius);
}

void marsPosition(double& longitude, double& latitude, double& radius, double jd) {
  static constexpr ArgumentPlace places[] = {{2, kSunG[0], kSunG[1]},      {3, kVenusG[0], kVenusG[1]},
                                             {4, 0.987353, 0.00145575328}, {5, 0.053856, 0.00145561327},
                                             {6, 0.849694, 0.00145569465}, {7, kJupiterG[0], kJupiterG[1]}};
  position(kMars, places, jd, longitude, latitude, radius);
}

// The mean longitude sits at place 3 here, not 4. A place number has no fixed meaning across
// planets: in Saturn's list, place 3 is Jupiter's anomaly.
void jupiterPosition(double& longitude, double& latitude, double& radius, double jd) {
  static constexpr ArgumentPlace places[] = {{3, 0.089608, 0.00023080893},
                                             {4, kJupiterG[0], kJupiterG[1]},
                                             {5, kSaturnG[0], kSaturnG[1]},
                                             {6, kUranusG[0], kUranusG[1]}};
  position(kJupiter, places, jd, longitude, latitude, radius);
}

// Place 6 is left out and stays 0, so a multiplier in that column would add nothing.
void saturnPosition(double& longitude, double& latitude, double& radius, double jd) {
  static constexpr ArgumentPlace places[] = {{3, kJupiterG[0], kJupiterG[1]},
                                             {4, 0.133295, 9.294371e-05},
                                             {5, kSaturnG[0], kSaturnG[1]},
                                             {7, kUranusG[0], kUranusG[1]}};
  position(kSaturn, places, jd, longitude, latitude, radius);
}

void uranusPosition(double& longitude, double& latitude, double& radius, double jd) {
  static constexpr ArgumentPlace places[] = {{0, kJupiterG[0], kJupiterG[1]}, {1, kSaturnG[0], kSaturnG[1]},
                                             {2, kUranusL[0], kUranusL[1]},   {3, kUranusG[0], kUranusG[1]},
                                             {4, 0.664614, 3.265562e-05},     {5, kNeptuneG[0], kNeptuneG[1]}};
  position(kUranus, places, jd, longitude, latitude, radius);
}

// Places 0 to 3 and 5 match Uranus's list, but the mean longitude is at place 4 instead of 2.
void neptunePosition(double& longitude, double& latitude, double& radius, double jd) {
  static constexpr ArgumentPlace places[] = {{0, kJupiterG[0], kJupiterG[1]}, {1, kSaturnG[0], kSaturnG[1]},
                                             {2, kUranusL[0], kUranusL[1]},   {3, kUranusG[0], kUranusG[1]},
                                             {4, 0.846912, 1.672092e-05},     {5, kNeptuneG[0], kNeptuneG[1]},
                                             {6, 0.480856, 1.663715e-05}};
  position(kNeptune, places, jd, longitude, latitude, radius);
}

// Three arguments suffice, with the mean longitude at place 0 and no other planet's argument among
// them.
void plutoPosition(double& longitude, double& latitude, double& radius, double jd) {
  static constexpr ArgumentPlace places[] = {
      {0, 0.663854, 1.115482e-05}, {1, 0.04102, 1.104864e-05}, {2, 0.357355, 1.104864e-05}};
  position(kPluto, places, jd, longitude, latitude, radius);
}
