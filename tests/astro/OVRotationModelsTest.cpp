#include "astro/OVRotationModels.h"

#include <erfa.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "astro/Units.h"

namespace {

constexpr double kJ2000 = 2451545.0;

struct Model {
  std::string name;
  std::function<double(double)> w;
  double rateDegPerDay;  // published rate of W (IAU rotational elements)
  bool negated;          // returned as -W for the scene
};

const std::vector<Model>& models() {
  static const std::vector<Model> all = {
      {"sun", sunRotation, 14.1844, true},
      {"mercury", mercuryRotation, 6.1385025, false},
      {"venus", venusRotation, -1.4814205, true},
      {"earth", earthRotation, 360.9856123, true},
      {"mars", marsRotation, 350.891983, false},
      {"jupiter", [](double jd) { return jupiterRotation(2, jd); }, 870.27, false},
      {"saturn", [](double jd) { return saturnRotation(1, jd); }, 844.3, false},
      {"neptune", neptuneRotation, 534.06, false},
      {"pluto", plutoRotation, -56.364, true},
      {"moon", moonRotation, 13.1763581, true},
      {"io", ioRotation, 203.4889538, false},
      {"europa", europaRotation, 101.3747235, false},
      {"ganymede", ganymedeRotation, 50.3176081, false},
      {"callisto", callistoRotation, 21.5710715, false},
      {"mimas", mimasRotation, 381.994555, false},
      {"enceladus", enceladusRotation, 262.7318996, false},
      {"tethys", tethysRotation, 190.6979085, false},
      {"dione", dioneRotation, 131.5349316, false},
      {"rhea", rheaRotation, 79.6900478, false},
      {"titan", titanRotation, 22.5769768, false},
      {"iapetus", iapetusRotation, 4.5379572, false},
      {"phoebe", phoebeRotation, 930.833872, false},
      {"miranda", mirandaRotation, -254.6906892, false},
      {"ariel", arielRotation, -142.8356681, false},
      {"umbriel", umbrielRotation, -86.8688923, false},
      {"oberon", oberonRotation, -26.7394932, false},
      {"triton", tritonRotation, -61.2572637, false},
  };
  return all;
}

}  // namespace

// Each body turns at its rate and in its sense, and the angle stays within
// one turn on the side its sign gives it.
TEST(RotationModels, RatesSensesAndRanges) {
  for (const Model& m : models()) {
    for (double d : {-36500.0, -1000.5, 0.0, 0.25, 777.7, 9000.0, 36500.0}) {
      double jd = kJ2000 + d;
      double w = m.w(jd);
      if (m.negated) {
        EXPECT_LE(w, 0.0) << m.name;
        EXPECT_GT(w, -2 * M_PI) << m.name;
      } else {
        EXPECT_GE(w, 0.0) << m.name;
        EXPECT_LT(w, 2 * M_PI) << m.name;
      }
      const double step = 0.01;  // days; periodic terms barely move
      double advance = std::remainder(m.w(jd + step) - w, 2 * M_PI) * (m.negated ? -1 : 1);
      EXPECT_NEAR(advance, m.rateDegPerDay * step * kRadiansPerDegree,
                  2e-3 * std::fabs(m.rateDegPerDay * step * kRadiansPerDegree))
          << m.name << " " << d;
    }
  }
}

TEST(RotationModels, EarthAtJ2000AndAfterASiderealDay) {
  double w = earthRotation(kJ2000);
  EXPECT_NEAR(w, -3.3198, 1e-4);
  EXPECT_NEAR(-(w + 1.4224433403753785) * 57.29577951308232, 108.71, 0.01);
  for (double jd : {kJ2000, kJ2000 + 1234.5, kJ2000 - 20000.25})
    EXPECT_NEAR(std::remainder(earthRotation(jd + 1 / 1.002738) - earthRotation(jd), 2 * M_PI), 0.0, 1e-4);
}

// The Earth's prime meridian keeps a fixed offset from the oracle's Earth
// rotation angle (90.25 degrees) over a year either side of J2000.
TEST(RotationModels, EarthFollowsTheOracleRotationAngle) {
  const double offset = (190.21 - 280.46061) * kRadiansPerDegree;
  for (double d = -365; d <= 365; d += 7.3) {
    double jd = kJ2000 + d;
    EXPECT_NEAR(std::remainder(-earthRotation(jd) - eraEra00(jd, 0.0) - offset, 2 * M_PI), 0.0, 2.5e-4) << d;
  }
}

// The Moon turns at its mean motion give or take its periodic terms
// (3.8 degrees at most), which do show.
TEST(RotationModels, MoonKeepsItsFace) {
  double largest = 0;
  for (double d = 0; d < 7000; d += 13.7) {
    double mean = (38.314 + 13.1763581 * d) * kRadiansPerDegree;
    double dev = std::fabs(std::remainder(-moonRotation(kJ2000 + d) - mean, 2 * M_PI));
    EXPECT_LE(dev, 3.785 * kRadiansPerDegree) << d;
    largest = std::max(largest, dev);
  }
  EXPECT_GT(largest, 3.0 * kRadiansPerDegree);
}

TEST(RotationModels, CharonDoesNotTurn) {
  for (double jd : {kJ2000, kJ2000 + 6.387, 2400000.5}) EXPECT_DOUBLE_EQ(charonRotation(jd), 0.007115367021199947);
}
