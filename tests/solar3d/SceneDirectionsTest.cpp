// Where the scene puts the bodies, seen from the Earth: the direction the
// engine reads back from the scene (what the planets table shows for the
// moons) against the engine's own direction of each body.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "SceneFixture.h"
#include "astro/OVAstroLib.h"
#include "core/OVState.h"

using namespace scenetest;

namespace {

double separationArcmin(double ra1, double dec1, double ra2, double dec2) {
  const double c = std::sin(dec1) * std::sin(dec2) + std::cos(dec1) * std::cos(dec2) * std::cos(ra1 - ra2);
  return std::acos(std::clamp(c, -1.0, 1.0)) / kRadiansPerDegree * 60;
}

class SceneDirections : public SceneTest {};

}  // namespace

TEST_F(SceneDirections, EveryBodyStandsWhereTheEngineSeesIt) {
  CGLSolarSystemVR* scene = CGLSolarSystemVR::getObject(true);
  const char* const planets[] = {"sun",     "moon",   "mercury", "venus",   "mars",
                                 "jupiter", "saturn", "uranus",  "neptune", "pluto"};
  // A satellite's scene offset is the engine's, turned by its planet's pole
  // from the description: any other pole moves it by a share of its orbit.
  const std::map<std::string, std::string> satellites = {
      {"phobos", "mars"},      {"deimos", "mars"},      {"io", "jupiter"},    {"europa", "jupiter"},
      {"ganymede", "jupiter"}, {"callisto", "jupiter"}, {"mimas", "saturn"},  {"enceladus", "saturn"},
      {"tethys", "saturn"},    {"dione", "saturn"},     {"rhea", "saturn"},   {"titan", "saturn"},
      {"hyperion", "saturn"},  {"iapetus", "saturn"},   {"phoebe", "saturn"}, {"ariel", "uranus"},
      {"umbriel", "uranus"},   {"titania", "uranus"},   {"oberon", "uranus"}, {"miranda", "uranus"},
      {"triton", "neptune"},   {"nereid", "neptune"},   {"charon", "pluto"}};
  for (double jd : {2433282.5, 2442413.5, 2451545.0, 2460676.5, 2469807.5}) {  // 1950, 1975, 2000, 2025, 2050
    setJulianDate(jd);
    Visual none;
    scene->updateHeliocentricLocations(none);
    for (const char* name : planets) {
      SCOPED_TRACE(std::string(name) + " at JD " + std::to_string(jd));
      double ra = 0, dec = 0, sceneRA = 0, sceneDec = 0;
      ASSERT_TRUE(getEquLocation(name, "", ra, dec, getAstroJulianDate(), currentObserver()));
      ASSERT_TRUE(getEquLocationOfSceneBody(name, sceneRA, sceneDec, getAstroJulianDate()));
      EXPECT_LT(separationArcmin(ra, dec, sceneRA, sceneDec), 1.0);
    }
    for (const auto& [name, parent] : satellites) {
      SCOPED_TRACE(name + " at JD " + std::to_string(jd));
      double ra = 0, dec = 0, sceneRA = 0, sceneDec = 0, pra = 0, pdec = 0;
      ASSERT_TRUE(getEquLocation(name, parent, ra, dec, getAstroJulianDate(), currentObserver()));
      ASSERT_TRUE(getEquLocation(parent, "", pra, pdec, getAstroJulianDate(), currentObserver()));
      ASSERT_TRUE(getEquLocationOfSceneBody(name, sceneRA, sceneDec, getAstroJulianDate()));
      // Within 0.3% of the satellite's distance from its planet on the sky (the
      const double elongation = separationArcmin(ra, dec, pra, pdec);
      // scene keeps single-precision positions): a pole off by 0.2 degrees fails.
      EXPECT_LT(separationArcmin(ra, dec, sceneRA, sceneDec), std::max(0.003 * elongation, 0.002))
          << "elongation " << elongation << "'";
    }
  }
}
