#include "astro/OVPlanetSeries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "AstroOracle.h"
#include "astro/OVSunMoon.h"

using astrotest::angleDiffDeg;

namespace {

using PositionFn = void (*)(double&, double&, double&, double);

struct PlanetCase {
  PositionFn fn;
  double lonArcsec;  // tolerance in longitude
  double latArcsec;  // tolerance in latitude
  double radiusRel;  // tolerance in distance, relative
};

// What the 1979 series can do from 1900 to 2100: about 1' for the planets.
// Neptune's longitude drifts to about 1.5' in mid-century, Pluto's to 15'
// at the turn of the centuries and 24' around 2070 (their orbits were poorly
// known when the series were fitted); the
// radius series of Mars and Saturn reach 3.6e-4, Pluto's 2.4e-3.
const std::map<std::string, PlanetCase>& planetCases() {
  static const std::map<std::string, PlanetCase> cases = {
      {"mercury", {mercuryPosition, 60, 60, 4e-4}}, {"venus", {venusPosition, 60, 60, 4e-4}},
      {"mars", {marsPosition, 60, 60, 4e-4}},       {"jupiter", {jupiterPosition, 60, 60, 4e-4}},
      {"saturn", {saturnPosition, 60, 60, 4e-4}},   {"uranus", {uranusPosition, 60, 60, 4e-4}},
      {"neptune", {neptunePosition, 95, 60, 4e-4}}, {"pluto", {plutoPosition, 1500, 400, 3e-3}},
  };
  return cases;
}

}  // namespace

TEST(PlanetSeries, MatchesReferenceEphemerisFrom1900To2100) {
  int checked = 0;
  for (const auto& row : astrotest::oracleRows("helio")) {
    auto it = planetCases().find(row.name);
    if (it == planetCases().end()) continue;
    double lon = 0, lat = 0, r = 0;
    it->second.fn(lon, lat, r, row.jd);
    SCOPED_TRACE(row.name + " at JD " + std::to_string(row.jd));
    EXPECT_LE(std::fabs(angleDiffDeg(lon * kDegreesPerRadian, row.value(0))) * 3600, it->second.lonArcsec);
    EXPECT_LE(std::fabs(lat * kDegreesPerRadian - row.value(1)) * 3600, it->second.latArcsec);
    EXPECT_LE(std::fabs(r / row.value(2) - 1), it->second.radiusRel);
    ++checked;
  }
  EXPECT_EQ(checked, 80);
}

TEST(PlanetSeries, EvaluatorSumsInclusiveRowsWithPowersOfT) {
  const PlanetSeriesTerm rows[] = {
      {2.0f, 0, 1, {1, 0, 0, 0, 0, 0, 0, 0}},   // 2 sin a0
      {3.0f, 2, 0, {0, 1, 0, 0, 0, 0, 0, 0}},   // 3 T^2 cos a1
      {5.0f, 1, 0, {0, 0, 0, 0, 0, 0, 0, 0}},   // 5 T
      {7.0f, 0, 1, {1, -2, 0, 0, 0, 0, 0, 3}},  // 7 sin(a0 - 2 a1 + 3 a7)
  };
  const double args[8] = {0.3, 1.1, 9, 9, 9, 9, 9, -0.4};
  const double T = 1.7;
  EXPECT_DOUBLE_EQ(evaluatePlanetSeries(args, rows, 0, 0, T), 2 * std::sin(0.3));
  EXPECT_DOUBLE_EQ(evaluatePlanetSeries(args, rows, 1, 1, T), 3 * T * T * std::cos(1.1));
  EXPECT_DOUBLE_EQ(evaluatePlanetSeries(args, rows, 2, 2, T), 5 * T);
  EXPECT_NEAR(evaluatePlanetSeries(args, rows, 3, 3, T), 7 * std::sin(0.3 - 2.2 - 1.2), 1e-12);
  EXPECT_NEAR(evaluatePlanetSeries(args, rows, 0, 3, T),
              2 * std::sin(0.3) + 3 * T * T * std::cos(1.1) + 5 * T + 7 * std::sin(0.3 - 2.2 - 1.2), 1e-12);
  EXPECT_EQ(evaluatePlanetSeries(args, rows, 2, 1, T), 0.0);
}

TEST(PlanetSeries, TableHoldsThePublishedLeadingTerms) {
  // First row of each planet's stretch and the constant radius terms.
  struct Expect {
    int row;
    float coefficient;
  };
  const Expect expected[] = {{0, 84378.f},   {26, 0.39528f},   {31, 2814.f},    {40, 0.72335f},
                             {42, 38451.f},  {69, 1.53031f},   {73, 19934.f},   {139, 5.20883f},
                             {157, 23045.f}, {263, 9.55774f},  {288, 19397.f},  {329, 19.21216f},
                             {342, 3523.f},  {360, 30.07175f}, {368, 101577.f}, {390, 40.74638f}};
  for (const Expect& e : expected) EXPECT_FLOAT_EQ(planetSeriesTerms[e.row].coefficient, e.coefficient) << e.row;
  // Mercury's last longitude row: 7 cos(2G - 5 G2), G at place 5, G2 at place 7.
  const PlanetSeriesTerm& t = planetSeriesTerms[14];
  EXPECT_EQ(t.function, 0);
  EXPECT_EQ(t.multipliers[5], 2);
  EXPECT_EQ(t.multipliers[7], -5);
}

TEST(PlanetSeries, MercuryAtJ2000AndNegativeLongitudeBeforeIt) {
  double lon = 0, lat = 0, r = 0;
  mercuryPosition(lon, lat, r, 2451545.0);
  EXPECT_GT(r, 0.3075);
  EXPECT_LT(r, 0.4667);
  EXPECT_LT(std::fabs(lat), 7 / kDegreesPerRadian);
  // Before J2000 the arguments are reduced toward zero and may be negative.
  bool sawNegative = false;
  for (double jd = 2415020.5; jd < 2451545.0; jd += 97.3) {
    mercuryPosition(lon, lat, r, jd);
    EXPECT_GT(lon, -6.283185307);
    EXPECT_LT(lon, 6.283185307);
    sawNegative = sawNegative || lon < 0;
  }
  EXPECT_TRUE(sawNegative);
}
