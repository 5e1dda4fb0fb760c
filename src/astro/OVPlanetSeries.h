#pragma once
// Heliocentric ecliptic positions (mean equinox of date) of the planets from
// Mercury to Pluto by the low-precision trigonometric series of Van Flandern
// and Pulkkinen (1979). One evaluator walks the shared term table; each planet
// fills its block of eight fundamental arguments and sums its longitude,
// latitude and radius stretches.

#include <cstdint>

struct PlanetSeriesTerm {
  float coefficient;      // arcseconds (longitude, latitude) or astronomical units (radius)
  int8_t power;           // power of T multiplying the term
  uint8_t function;       // 1 sine, anything else cosine
  int8_t multipliers[8];  // of the planet's eight arguments
};

inline constexpr int kPlanetSeriesTermCount = 396;
// Generated from the published series by tools/make_planet_series.py.
extern const PlanetSeriesTerm planetSeriesTerms[kPlanetSeriesTermCount];

// Sum over rows first..last (inclusive; 0 when last < first) of
// coefficient * (sin or cos)(sum of multiplier_j * argument_j) * T^power.
double evaluatePlanetSeries(const double arguments[8], const PlanetSeriesTerm* table, int first, int last, double T);

// Longitude and latitude in radians, radius in astronomical units. Before
// J2000 the longitude may come out negative (it is reduced toward zero).
void mercuryPosition(double& longitude, double& latitude, double& radius, double jd);
void venusPosition(double& longitude, double& latitude, double& radius, double jd);
void marsPosition(double& longitude, double& latitude, double& radius, double jd);
void jupiterPosition(double& longitude, double& latitude, double& radius, double jd);
void saturnPosition(double& longitude, double& latitude, double& radius, double jd);
void uranusPosition(double& longitude, double& latitude, double& radius, double jd);
void neptunePosition(double& longitude, double& latitude, double& radius, double jd);
void plutoPosition(double& longitude, double& latitude, double& radius, double jd);
