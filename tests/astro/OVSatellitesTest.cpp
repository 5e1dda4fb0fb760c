#include "astro/OVSatellites.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "AstroOracle.h"
#include "astro/OVAstroLib.h"

namespace {

class Satellites : public ::testing::Test {
 protected:
  void TearDown() override { setJulianDate(2452841.54); }
};

struct Vec {
  double x, y, z;
  double norm() const { return std::sqrt(x * x + y * y + z * z); }
};

double angleBetweenDeg(const Vec& a, const Vec& b) {
  const double c = (a.x * b.x + a.y * b.y + a.z * b.z) / (a.norm() * b.norm());
  return std::acos(std::fmax(-1.0, std::fmin(1.0, c))) * kDegreesPerRadian;
}

// A satellite's planet-centred position in the scene (millions of km) at `jd`.
Vec scenePosition(const std::string& name, const std::string& parent, double jd) {
  setJulianDate(jd);
  Vec3D p;
  double lon, lat, dist, rot;
  getHelioLocation(name, parent, p, lon, lat, dist, rot, getAstroJulianDate(), currentObserver());
  return {p.x, p.y, p.z};
}

// Angle of the position about the axis `pole` (unit vector), radians.
double phaseAbout(const Vec& v, const Vec& pole) {
  // Two axes perpendicular to the pole.
  Vec u = std::fabs(pole.x) < 0.9 ? Vec{1, 0, 0} : Vec{0, 1, 0};
  const double d = u.x * pole.x + u.y * pole.y + u.z * pole.z;
  u = {u.x - d * pole.x, u.y - d * pole.y, u.z - d * pole.z};
  const double n = u.norm();
  u = {u.x / n, u.y / n, u.z / n};
  const Vec w{pole.y * u.z - pole.z * u.y, pole.z * u.x - pole.x * u.z, pole.x * u.y - pole.y * u.x};
  return std::atan2(v.x * w.x + v.y * w.y + v.z * w.z, v.x * u.x + v.y * u.y + v.z * u.z);
}

// The orbit's pole from two positions a small step apart.
Vec orbitPole(const std::string& name, const std::string& parent, double jd, double step) {
  const Vec a = scenePosition(name, parent, jd), b = scenePosition(name, parent, jd + step);
  Vec n{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  const double len = n.norm();
  return {n.x / len, n.y / len, n.z / len};
}

// Days for one turn about the orbit's pole, from the phase advance over `span`.
double measuredPeriod(const std::string& name, const std::string& parent, double jd, double span) {
  const Vec pole = orbitPole(name, parent, jd, span / 50);
  double total = 0;
  double last = phaseAbout(scenePosition(name, parent, jd), pole);
  const int steps = 2000;
  for (int i = 1; i <= steps; ++i) {
    const double now = phaseAbout(scenePosition(name, parent, jd + span * i / steps), pole);
    total += std::remainder(now - last, 2 * M_PI);
    last = now;
  }
  return span * 2 * M_PI / std::fabs(total);
}

}  // namespace

// The Galilean satellites against the reference ephemeris (its own theory of
// their motion), compared as seen from Jupiter in the 1950 ecliptic frame of
// the theory: the dispatcher hands the 3-D scene (-kY, kZ, -kX) of that
// frame, which the scene turns further by Jupiter's pole. The shortened
// theory keeps only the leading perturbations: within about half a degree of
// orbital angle (the test allows 1) and 1% of distance.
TEST_F(Satellites, GalileanMatchReferenceEphemeris) {
  int checked = 0;
  for (const auto& row : astrotest::oracleRows("jupsat")) {
    const Vec s = scenePosition(row.name, "jupiter", row.jd);
    const Vec mine{-s.z / kKmPerAU, -s.x / kKmPerAU, s.y / kKmPerAU};  // undoes (-kY, kZ, -kX)
    const Vec ref{row.value(0), row.value(1), row.value(2)};
    SCOPED_TRACE(row.name + " at JD " + std::to_string(row.jd));
    EXPECT_LT(angleBetweenDeg(mine, ref), 1.0);
    EXPECT_NEAR(mine.norm() / ref.norm(), 1.0, 0.01);
    ++checked;
  }
  EXPECT_EQ(checked, 40);
}

// No package we may use carries theories of the other satellites, so they are
// held to what their orbits must do: the distance from the planet stays
// between periapsis and apoapsis, and one turn takes the satellite's known
// period.
TEST_F(Satellites, OrbitsKeepTheirSizeAndPeriod) {
  struct Case {
    const char* name;
    const char* parent;
    double a;       // semi-major axis, AU
    double e;       // largest eccentricity to allow for
    double period;  // sidereal period, days
  };
  const Case cases[] = {
      {"phobos", "mars", 0.0000626974, 0.016, 0.31891},     {"deimos", "mars", 0.000156828, 0.002, 1.26244},
      {"io", "jupiter", 0.002819347, 0.006, 1.769138},      {"europa", "jupiter", 0.004485872, 0.012, 3.551181},
      {"ganymede", "jupiter", 0.007155352, 0.004, 7.15455}, {"callisto", "jupiter", 0.012585436, 0.009, 16.6890},
      {"mimas", "saturn", 0.00124171, 0.021, 0.942422},     {"enceladus", "saturn", 0.00158935, 0.006, 1.370218},
      {"tethys", "saturn", 0.00197069, 0.001, 1.887802},    {"dione", "saturn", 0.00252413, 0.003, 2.736915},
      {"rhea", "saturn", 0.003524, 0.0015, 4.517500},       {"titan", "saturn", 0.00816765, 0.03, 15.945421},
      {"hyperion", "saturn", 0.009904, 0.14, 21.276609},    {"iapetus", "saturn", 0.02380984, 0.035, 79.330183},
      {"phoebe", "saturn", 0.0865752, 0.164, 550.31},       {"miranda", "uranus", 0.00086492, 0.002, 1.413479},
      {"ariel", "uranus", 0.00127689, 0.003, 2.520379},     {"umbriel", "uranus", 0.00170811, 0.005, 4.144177},
      {"titania", "uranus", 0.00291388, 0.003, 8.705872},   {"oberon", "uranus", 0.00390059, 0.003, 13.463239},
      {"triton", "neptune", 0.002368266, 0.0001, 5.876854}, {"nereid", "neptune", 0.036868, 0.746, 360.13},
      {"charon", "pluto", 0.00012788, 0.0001, 6.387230},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (double jd = 2415020.5; jd < 2488070; jd += 7305.37) {
      const double d = scenePosition(c.name, c.parent, jd).norm() / kKmPerAU;
      EXPECT_GE(d, c.a * (1 - c.e) * 0.985);
      EXPECT_LE(d, c.a * (1 + c.e) * 1.015);
    }
    // Over whole turns, so that an eccentric orbit's uneven pace cancels;
    // Hyperion's mean longitude librates by 9 degrees over 640 days, which
    // shows in a span this short.
    const double span = c.period * 4;
    const double tolerance = std::string(c.name) == "hyperion" ? 0.03 : 0.01;
    EXPECT_NEAR(measuredPeriod(c.name, c.parent, 2451545.0, span) / c.period, 1.0, tolerance);
  }
}

// The 3-D scene turns each satellite's vector by its planet's pole before
// placing it; after that turn an equatorial satellite's orbit must lie in its
// planet's equator, and Iapetus's about 15 degrees from it.
TEST_F(Satellites, OrbitPlanesFollowTheirPlanetsPoles) {
  struct Pole {
    const char* planet;
    double ra, dec;  // degrees
  };
  const Pole poles[] = {{"mars", 317.681, 52.887},
                        {"jupiter", 268.057, 64.495},
                        {"saturn", 40.589, 83.537},
                        {"uranus", 257.311, -15.175},
                        {"neptune", 299.36, 43.46}};
  auto turned = [](const Pole& p, Vec v) {
    // The scene's turn: Rx(obliquity) Ry(360 - ra) Rz(90 - dec), rightmost first,
    // with the double-matrix builders' sense of rotation.
    const double c = (90 - p.dec) / kDegreesPerRadian, b = (360 - p.ra) / kDegreesPerRadian, a = 0.40913805867057845;
    v = {std::cos(c) * v.x + std::sin(c) * v.y, -std::sin(c) * v.x + std::cos(c) * v.y, v.z};
    v = {std::cos(b) * v.x - std::sin(b) * v.z, v.y, std::sin(b) * v.x + std::cos(b) * v.z};
    return Vec{v.x, std::cos(a) * v.y + std::sin(a) * v.z, -std::sin(a) * v.y + std::cos(a) * v.z};
  };
  struct Case {
    const char* name;
    const char* parent;
    double step;     // days between the two positions that span the orbit plane
    double tiltDeg;  // the orbit's tilt from the planet's equator
    double tolDeg;
  };
  // Uranus's and Triton's satellites circle against their planet's north pole.
  const Case cases[] = {
      {"phobos", "mars", 0.02, 1, 2},           {"deimos", "mars", 0.1, 1.8, 2},   {"io", "jupiter", 0.1, 0, 3},
      {"mimas", "saturn", 0.05, 1.6, 2},        {"tethys", "saturn", 0.1, 1.1, 2}, {"dione", "saturn", 0.1, 0, 2},
      {"rhea", "saturn", 0.2, 0.3, 2},          {"titan", "saturn", 1, 0.3, 2},    {"iapetus", "saturn", 5, 15.5, 2.5},
      {"miranda", "uranus", 0.1, 180 - 4.3, 2}, {"oberon", "uranus", 1, 180, 2},   {"triton", "neptune", 0.3, 157, 3}};
  for (const Case& c : cases) {
    const Pole* pole = nullptr;
    for (const Pole& p : poles) {
      if (std::string(p.planet) == c.parent) pole = &p;
    }
    const double ra = pole->ra / kDegreesPerRadian, dec = pole->dec / kDegreesPerRadian,
                 eps = 23.4392911 / kDegreesPerRadian;
    const double xq = std::cos(dec) * std::cos(ra), yq = std::cos(dec) * std::sin(ra), zq = std::sin(dec);
    const double ye = std::cos(eps) * yq + std::sin(eps) * zq, ze = -std::sin(eps) * yq + std::cos(eps) * zq;
    const Vec planetPole{xq, ze, -ye};  // scene frame
    const Vec a = turned(*pole, scenePosition(c.name, c.parent, 2451545.0));
    const Vec b = turned(*pole, scenePosition(c.name, c.parent, 2451545.0 + c.step));
    const Vec n{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    EXPECT_NEAR(angleBetweenDeg(n, planetPole), c.tiltDeg, c.tolDeg) << c.name;
  }
}

TEST_F(Satellites, IapetusOrbitStaysInclinedAsObserved) {
  // Iapetus's orbit is tilted about 15 to 19 degrees from the ecliptic; its
  // secular terms run over centuries, so the tilt changes slowly.
  for (double jd = 2415020.5; jd < 2488070; jd += 3652.5) {
    OrbitalElements el;
    iapetusElements(el, jd);
    EXPECT_GT(el.i * kDegreesPerRadian, 14.0) << jd;
    EXPECT_LT(el.i * kDegreesPerRadian, 20.0) << jd;
    EXPECT_GT(el.e, 0.02);
    EXPECT_LT(el.e, 0.04);
  }
}

TEST_F(Satellites, UnknownNamesGiveTheZeroVector) {
  setJulianDate(2451545.0);
  using Fn = std::function<void(const std::string&, double, double&, double&, double&, double&)>;
  const Fn dispatchers[] = {getGalileanMoonLocation, getSaturnMoonLocation, getUranusMoonLocation,
                            getNeptuneMoonLocation,
                            [](const std::string& n, double jd, double& x, double& y, double& z, double& r) {
                              r = 0;
                              getMarsMoonLocation(n, jd, x, y, z);
                            }};
  for (const Fn& fn : dispatchers) {
    double x = 1, y = 1, z = 1, r = 1;
    fn("nobody", getAstroJulianDate(), x, y, z, r);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(z, 0);
    EXPECT_EQ(r, 0);
  }
}

TEST_F(Satellites, RotationFollowsTheRotationModel) {
  // Satellites with a model turn; Hyperion, Titania, Nereid, Phobos have none.
  setJulianDate(2451545.3);
  Vec3D p;
  double lon, lat, dist, rot;
  for (const auto& [name, parent] : {std::pair{"titan", "saturn"}, std::pair{"io", "jupiter"},
                                     std::pair{"triton", "neptune"}, std::pair{"charon", "pluto"}}) {
    getHelioLocation(name, parent, p, lon, lat, dist, rot, getAstroJulianDate(), currentObserver());
    EXPECT_NE(rot, 0) << name;
  }
  for (const auto& [name, parent] : {std::pair{"hyperion", "saturn"}, std::pair{"titania", "uranus"},
                                     std::pair{"nereid", "neptune"}, std::pair{"phobos", "mars"}}) {
    getHelioLocation(name, parent, p, lon, lat, dist, rot, getAstroJulianDate(), currentObserver());
    EXPECT_EQ(rot, 0) << name;
  }
}
