#include "astro/OVAstroLib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "AstroOracle.h"
#include "astro/OVSolarSystemQueries.h"
#include "astro/OVSunMoon.h"
#include "core/CoreFixture.h"

using astrotest::separationArcmin;

namespace {

class AstroLib : public CoreTest {
 protected:
  void TearDown() override {
    OVSolarSystemQueries::registerProvider(nullptr);
    setJulianDate(2452841.54);
    CoreTest::TearDown();
  }
};

// A scene that holds the bodies a test puts into it.
class FakeScene : public OVSolarSystemQueries {
 public:
  std::map<std::string, Vec3D> bodies;
  bool hasScene() const override { return true; }
  bool getWorldPosition(const std::string& name, float position[3]) const override {
    if (name.empty()) return false;
    for (const auto& [body, p] : bodies) {
      if (body.rfind(name, 0) != 0) continue;
      position[0] = static_cast<float>(p.x);
      position[1] = static_cast<float>(p.y);
      position[2] = static_cast<float>(p.z);
      return true;
    }
    return false;
  }
};

}  // namespace

// Geocentric directions against the reference (geometric, true equator of
// date). The heliocentric tolerances of the series grow by r / distance from
// the Earth: Venus near inferior conjunction and Mars at opposition see the
// series' 1' about 2.5 times larger. The theory leaves out the nutation in
// longitude (up to 17"). Distances follow the radius series (Mars 3.6e-4,
// Pluto 2.4e-3 relative), a little more near the Earth.
TEST_F(AstroLib, GeocentricDirectionsMatchReferenceEphemeris) {
  const std::map<std::string, double> tolerance = {{"sun", 1.0},    {"mercury", 2.0}, {"venus", 3.0},
                                                   {"mars", 2.5},   {"jupiter", 1.0}, {"saturn", 1.0},
                                                   {"uranus", 1.0}, {"neptune", 1.6}, {"pluto", 25.0}};
  int checked = 0;
  for (const auto& row : astrotest::oracleRows("geo")) {
    setJulianDate(row.jd);
    double ra = -1, dec = -1;
    ASSERT_TRUE(getEquLocation(row.name, "", ra, dec, getAstroJulianDate(), currentObserver()));
    SCOPED_TRACE(row.name + " at JD " + std::to_string(row.jd));
    EXPECT_GE(ra, 0);
    EXPECT_LT(ra, 2 * M_PI);
    EXPECT_LE(separationArcmin(ra * kDegreesPerRadian, dec * kDegreesPerRadian, row.value(0) * 15, row.value(1)),
              tolerance.at(row.name));
    double ra2 = 0, dec2 = 0, distance = 0;
    ASSERT_TRUE(getGeocentricLocation(row.name, "", ra2, dec2, distance, getAstroJulianDate(), currentObserver()));
    EXPECT_EQ(ra2, ra);
    EXPECT_NEAR(distance / row.value(2), 1.0, row.name == "pluto" ? 3e-3 : 6e-4);
    ++checked;
  }
  EXPECT_EQ(checked, 90);
}

TEST_F(AstroLib, SunEarthAndMoonInTheScene) {
  setJulianDate(2451545.0);
  Vec3D p;
  double lon = 0, lat = 0, dist = 0, rot = 0;
  ASSERT_TRUE(getHelioLocation("sun", "", p, lon, lat, dist, rot, getAstroJulianDate(), currentObserver()));
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 0);
  EXPECT_EQ(p.z, 0);
  EXPECT_NE(rot, 0);  // the Sun still turns

  getHelioLocation("earth", "<none>", p, lon, lat, dist, rot, getAstroJulianDate(), currentObserver());
  EXPECT_NEAR(dist, 147.1, 0.3);  // near perihelion
  EXPECT_NEAR(p.x, dist * std::cos(lon), 1e-9);
  EXPECT_EQ(p.y, 0);
  EXPECT_NEAR(p.z, -dist * std::sin(lon), 1e-9);
  // The Earth's turn at J2000 as the 3-D scene receives it.
  EXPECT_NEAR(rot, 108.71, 0.01);

  getHelioLocation("moon", "earth", p, lon, lat, dist, rot, getAstroJulianDate(), currentObserver());
  EXPECT_GT(dist, 0.356);
  EXPECT_LT(dist, 0.407);

  // The Sun is seen opposite the Earth's heliocentric longitude.
  double earthLon = 0, r = 0, ra = 0, dec = 0;
  getSunLocation(earthLon, r, 2451545.0);
  getEquLocation("sun", "", ra, dec, getAstroJulianDate(), currentObserver());
  EXPECT_NEAR(std::remainder(ra - (earthLon - M_PI), 2 * M_PI), 0, 2.0 / kDegreesPerRadian);
}

TEST_F(AstroLib, UnknownBodiesAndParents) {
  double lon = 9, lat = 9, dist = 9, rot = 9;
  EXPECT_FALSE(getPlanetLocation("vulcan", lon, lat, dist, rot, getAstroJulianDate()));
  EXPECT_EQ(lon, 0);
  EXPECT_EQ(lat, 0);
  EXPECT_EQ(rot, 0);

  Vec3D p{1, 2, 3};
  EXPECT_TRUE(getHelioLocation("vulcan", "", p, lon, lat, dist, rot, getAstroJulianDate(), currentObserver()));
  EXPECT_EQ(dist, 0);
  EXPECT_EQ(p.x, 0);
  // An unknown satellite or parent: the zero vector, distance 0.0001.
  for (const auto& [name, parent] : {std::pair{"bob", "saturn"}, std::pair{"io", "vulcan"}}) {
    p = Vec3D{1, 2, 3};
    getHelioLocation(name, parent, p, lon, lat, dist, rot, getAstroJulianDate(), currentObserver());
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    EXPECT_EQ(p.z, 0);
    EXPECT_DOUBLE_EQ(dist, 0.0001);
  }
  double ra = 7, dec = 7;
  EXPECT_FALSE(getEquLocation("io", "vulcan", ra, dec, getAstroJulianDate(), currentObserver()));
  EXPECT_TRUE(getEquLocation("earth", "", ra, dec, getAstroJulianDate(), currentObserver()));
  EXPECT_EQ(ra, 7);  // nothing written for the Earth
  EXPECT_EQ(dec, 7);
}

TEST_F(AstroLib, SatelliteDirectionIsGeocentric) {
  // A satellite is seen next to its planet: its planet-centred offset is not
  // taken for a heliocentric position.
  struct Case {
    const char* name;
    const char* parent;
    double maxArcmin;  // the largest elongation from the planet
  };
  const Case cases[] = {{"io", "jupiter", 3.5},     {"callisto", "jupiter", 12}, {"titan", "saturn", 4},
                        {"phoebe", "saturn", 45},   {"phobos", "mars", 0.5},     {"oberon", "uranus", 1},
                        {"triton", "neptune", 0.5}, {"charon", "pluto", 0.05}};
  for (double jd : {2451545.0, 2460389.5}) {
    setJulianDate(jd);
    for (const Case& c : cases) {
      double pra = 0, pdec = 0, sra = 0, sdec = 0;
      ASSERT_TRUE(getEquLocation(c.parent, "", pra, pdec, getAstroJulianDate(), currentObserver()));
      ASSERT_TRUE(getEquLocation(c.name, c.parent, sra, sdec, getAstroJulianDate(), currentObserver()));
      const double sep = separationArcmin(sra * kDegreesPerRadian, sdec * kDegreesPerRadian, pra * kDegreesPerRadian,
                                          pdec * kDegreesPerRadian);
      EXPECT_LT(sep, c.maxArcmin) << c.name;
      EXPECT_GT(sep, 0) << c.name;
    }
  }
}

// Where a Galilean satellite stands beside Jupiter, seen from the Earth,
// against the reference. The offset from the planet is judged against the
// size of the satellite's orbit as seen from the Earth (Callisto's is 10'):
// the satellite theory and the turn into the ecliptic by Jupiter's pole are
// good to about 4 degrees of orbit, 7% of its radius; the test allows 8%.
// (Taken as Sun-centred, or left unturned, the offset is off by about its
// whole size.)
TEST_F(AstroLib, GalileanSatellitesBesideJupiterMatchReference) {
  struct Place {
    double ra, dec, dist;  // degrees, AU
  };
  std::map<double, Place> jupiter;
  for (const auto& row : astrotest::oracleRows("geo")) {
    if (row.name == "jupiter") jupiter[row.jd] = {row.value(0) * 15, row.value(1), row.value(2)};
  }
  const std::map<std::string, double> orbitAU = {
      {"io", 0.002819347}, {"europa", 0.004485872}, {"ganymede", 0.007155352}, {"callisto", 0.012585436}};
  int checked = 0;
  for (const auto& row : astrotest::oracleRows("geosat")) {
    setJulianDate(row.jd);
    double jra, jdec, sra, sdec;
    getEquLocation("jupiter", "", jra, jdec, getAstroJulianDate(), currentObserver());
    ASSERT_TRUE(getEquLocation(row.name, "jupiter", sra, sdec, getAstroJulianDate(), currentObserver()));
    // Offsets east and north of the planet, arcminutes.
    const auto [rjra, rjdec, dist] = jupiter.at(row.jd);
    const double orbitArcmin = orbitAU.at(row.name) / dist * kDegreesPerRadian * 60;
    const double cosd = std::cos(rjdec / kDegreesPerRadian);
    const double mineE = std::remainder((sra - jra) * kDegreesPerRadian, 360) * cosd * 60,
                 mineN = (sdec - jdec) * kDegreesPerRadian * 60;
    const double refE = std::remainder(row.value(0) * 15 - rjra, 360) * cosd * 60, refN = (row.value(1) - rjdec) * 60;
    const double error = std::hypot(mineE - refE, mineN - refN);
    SCOPED_TRACE(row.name + " at JD " + std::to_string(row.jd));
    EXPECT_LE(error, 0.08 * orbitArcmin);
    ++checked;
  }
  EXPECT_EQ(checked, 40);
}

// Saturn's eight major satellites beside the planet, seen from the Earth,
// against a second, independent theory of their motion (which includes the
// light time: the engine is asked for the moment the light left). Errors are
// judged against the size of each orbit as seen from the Earth: 2 to 5% (a few
// degrees of orbit) for most, up to 9% for Mimas, whose large libration the
// two theories model differently.
TEST_F(AstroLib, SaturnianSatellitesBesideSaturnMatchReference) {
  const std::map<std::string, std::pair<double, double>> orbit = {
      // semi-major axis (AU), allowed error as a share of it
      {"mimas", {0.00124171, 0.12}},  {"enceladus", {0.00158935, 0.07}}, {"tethys", {0.00197069, 0.07}},
      {"dione", {0.00252413, 0.07}},  {"rhea", {0.003524, 0.07}},        {"titan", {0.00816765, 0.07}},
      {"hyperion", {0.009904, 0.07}}, {"iapetus", {0.02380984, 0.07}}};
  int checked = 0;
  double worst = 0;
  for (const auto& row : astrotest::oracleRows("satsat")) {
    const double dist = row.value(2);
    setJulianDate(row.jd - dist * 0.0057755183);
    double pra, pdec, sra, sdec;
    getEquLocation("saturn", "", pra, pdec, getAstroJulianDate(), currentObserver());
    ASSERT_TRUE(getEquLocation(row.name, "saturn", sra, sdec, getAstroJulianDate(), currentObserver()));
    const double east = std::remainder(sra - pra, 2 * M_PI) * std::cos(pdec) * kDegreesPerRadian * 60;
    const double north = (sdec - pdec) * kDegreesPerRadian * 60;
    const auto [a, share] = orbit.at(row.name);
    const double orbitArcmin = a / dist * kDegreesPerRadian * 60;
    const double error = std::hypot(east - row.value(0), north - row.value(1)) / orbitArcmin;
    SCOPED_TRACE(row.name + " at JD " + std::to_string(row.jd));
    EXPECT_LE(error, share);
    worst = std::max(worst, error);
    ++checked;
  }
  EXPECT_EQ(checked, 80);
  EXPECT_GT(worst, 0.01);  // the two theories are independent
}

TEST_F(AstroLib, SceneBodyDirectionWithAndWithoutScene) {
  setJulianDate(2460389.5);
  double ra = 5, dec = 5;
  // No scene yet: nothing is written.
  EXPECT_FALSE(getEquLocationOfSceneBody("mars", ra, dec, getAstroJulianDate()));
  EXPECT_EQ(ra, 5);
  EXPECT_EQ(dec, 5);

  auto scene = std::make_shared<FakeScene>();
  Vec3D mars;
  double lon, lat, dist, rot;
  getHelioLocation("mars", "", mars, lon, lat, dist, rot, getAstroJulianDate(), currentObserver());
  scene->bodies["marsVR"] = mars;
  OVSolarSystemQueries::registerProvider(scene);

  EXPECT_FALSE(getEquLocationOfSceneBody("jupiter", ra, dec, getAstroJulianDate()));  // no such node
  EXPECT_FALSE(getEquLocationOfSceneBody("", ra, dec, getAstroJulianDate()));
  EXPECT_EQ(ra, 5);
  ASSERT_TRUE(getEquLocationOfSceneBody("mars", ra, dec, getAstroJulianDate()));
  double ra2 = 0, dec2 = 0;
  getEquLocation("mars", "", ra2, dec2, getAstroJulianDate(), currentObserver());
  // The scene holds single-precision positions.
  EXPECT_LT(separationArcmin(ra * kDegreesPerRadian, dec * kDegreesPerRadian, ra2 * kDegreesPerRadian,
                             dec2 * kDegreesPerRadian),
            0.01);
}

TEST_F(AstroLib, JulianDateIsTheEnginesState) {
  EXPECT_DOUBLE_EQ(getAstroJulianDate(), 2452841.54);
  double ra1, dec1, ra2, dec2;
  setJulianDate(2451545.0);
  getEquLocation("mars", "", ra1, dec1, getAstroJulianDate(), currentObserver());
  setJulianDate(2451645.0);
  getEquLocation("mars", "", ra2, dec2, getAstroJulianDate(), currentObserver());
  EXPECT_GT(std::fabs(ra2 - ra1), 0.1);
  setJulianDate(2e8);  // far, but accepted
  EXPECT_DOUBLE_EQ(getAstroJulianDate(), 2e8);
}

TEST_F(AstroLib, JulianDateBeyondTheLimitStops) { EXPECT_DEATH(setJulianDate(3.1e8), "setJulianDate"); }

TEST(KeplerOrbit, CircleGivesThePeriapsisDistanceAndBadInputEnds) {
  for (double M = -7; M < 7; M += 0.9) {
    double v = 0, r = 0;
    solveKepler(v, r, M, 0.0, 2.5);
    EXPECT_DOUBLE_EQ(r, 2.5);
  }
  double v = 0, r = 0;
  solveKepler(v, r, 1.0, 0.5, 0.0);
  EXPECT_EQ(r, 0);
  // Ellipse: r = a (1 - e cos E) with a = q / (1 - e).
  solveKepler(v, r, 1.0, 0.5, 1.0);
  EXPECT_NEAR(r, 2.0 * (1 - 0.5 * std::cos(std::acos((0.5 + std::cos(v)) / (1 + 0.5 * std::cos(v))))), 1e-9);
  // NaN and hyperbolic input end after the bounded iteration.
  solveKepler(v, r, std::nan(""), 0.3, 1.0);
  EXPECT_TRUE(std::isnan(v));
  solveKepler(v, r, 1.0, 5.0, 1.0);
  solveKepler(v, r, 1.0, 1e300, 1.0);
  SUCCEED();
}

TEST(KeplerOrbit, OrbitToXYZTiltsByTheInclination) {
  double x, y, z;
  // At the ascending node (u = 0) the point lies on the node line.
  orbitToXYZ(x, y, z, 1.0, 0.0, 0.5, 0.0, 0.3, 0.0);
  EXPECT_NEAR(x, std::cos(0.3), 1e-12);
  EXPECT_NEAR(y, std::sin(0.3), 1e-12);
  EXPECT_NEAR(z, 0, 1e-12);
  // A quarter turn later it is at the highest point, sin i above the plane.
  orbitToXYZ(x, y, z, 1.0, 0.0, 0.5, M_PI / 2, 0.3, 0.0);
  EXPECT_NEAR(z, std::sin(0.5), 1e-12);
}
