// The rules the bodies and the controller draw by, as tables: the point
// sprite's size, the level of detail, the phase of a planet's reflected
// light, the Sun's coverage, the lens flare's scale and source, the order
// in which a planet and its moons are drawn, and the descriptions that stop
// the program.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "astro/Units.h"
#include "skyview/Visual.h"
#include "solar3d/CGLBodyRoster.h"
#include "solar3d/CGLMoonVR.h"
#include "solar3d/CGLSolarSystemVR.h"
#include "support/TestSupport.h"

namespace {

CGLPlanetDescription spriteLimits(int64_t type) {
  CGLPlanetDescription d;
  d.type = type;
  d.pointTopSizeFOV = 10;
  d.pointBottomSizeFOV = 1;
  d.pointMaxSize = 2;
  d.pointMinSize = 0.5;
  return d;
}

}  // namespace

TEST(BodyRules, PointSpriteSize) {
  struct Case {
    const char* what;
    int64_t type;
    double textureWidth;
    bool spaceflight;
    double pixels, fovDegrees;
    double size;  // -1: no sprite
  };
  const Case cases[] = {
      {"spaceflight, small", kBodyTypeMoon, 32, true, 15.9, 30, 0.5},
      {"spaceflight, 20 px", kBodyTypeMoon, 32, true, 20, 30, 20.0 / 32},
      {"spaceflight, large enough to see", kBodyTypeMoon, 32, true, 32, 30, -1},
      {"spaceflight, a moon too small", kBodyTypeMoon, 32, true, 0.005, 30, -1},
      {"spaceflight, a planet that small", kBodyTypePlanet, 32, true, 0.005, 30, 0.5},
      {"spaceflight, no sprite image", kBodyTypePlanet, 0, true, 20, 30, -1},
      {"planetarium, at the bottom limit", kBodyTypeMoon, 32, false, 0.005, 1, 2},
      {"planetarium, below the bottom limit", kBodyTypeMoon, 32, false, 500, 0.5, 2},
      {"planetarium, at the top limit", kBodyTypeMoon, 32, false, 0, 10, 0.5},
      {"planetarium, above the top limit", kBodyTypePlanet, 32, false, 0, 60, 0.5},
      {"planetarium, half way in angle", kBodyTypePlanet, 32, false, 0, 5.5, (1 - std::sin(M_PI / 4)) * 1.5 + 0.5},
      {"planetarium, no sprite image", kBodyTypePlanet, 0, false, 0, 5.5, -1},
  };
  for (const Case& c : cases) {
    const auto size = CGLPlanetVR::pointSpriteSize(spriteLimits(c.type), c.textureWidth, c.spaceflight, c.pixels,
                                                   c.fovDegrees * kRadiansPerDegree);
    if (c.size < 0) {
      EXPECT_FALSE(size) << c.what;
    } else {
      ASSERT_TRUE(size) << c.what;
      EXPECT_NEAR(*size, c.size, 1e-12) << c.what;
    }
  }
  CGLPlanetDescription scaled = spriteLimits(kBodyTypePlanet);
  scaled.pointScale = 3;
  EXPECT_NEAR(*CGLPlanetVR::pointSpriteSize(scaled, 32, false, 0, 60 * kRadiansPerDegree), 1.5, 1e-12);
}

TEST(BodyRules, LevelOfDetailByApparentSize) {
  struct Case {
    double r;
    bool shell;
    int level;
  };
  const Case cases[] = {{0.16, false, 0}, {0.15, false, 1}, {0.076, false, 1}, {0.075, false, 2}, {0, false, 2},
                        {0.076, true, 0}, {0.075, true, 1}, {0.0376, true, 1}, {0.0375, true, 2}};
  for (const Case& c : cases)
    EXPECT_EQ(CGLPlanetVR::levelForApparentSize(c.r, c.shell), c.level) << c.r << " " << c.shell;
}

TEST(BodyRules, PhaseOfThePlanetsReflectedLight) {
  struct Case {
    Vec3D toParent, toSun;
    double phase;
  };
  const Case cases[] = {
      {{1, 0, 0}, {-5, 0, 0}, 2},  // the planet opposite the Sun: its lit face toward the moon
      {{1, 0, 0}, {7, 0, 0}, 0},   // the planet between moon and Sun: its night side
      {{0, 0, 2}, {3, 0, 0}, 1},   // at quadrature
      {{1, 1, 0}, {-1, 0, 0}, 1 + std::sqrt(0.5)},
  };
  for (const Case& c : cases) EXPECT_NEAR(CGLPlanetVR::reflectedPhase(c.toParent, c.toSun), c.phase, 1e-12);
}

TEST(BodyRules, SunCoverage) {
  // Angular sizes in radians: the Sun 0.0093 wide, the body u wide with a
  // radius r, d from the line to the Sun's centre (u / 2r turns d into an angle).
  const double a = 0.0093, u = 0.0095, r = 0.0017;
  const double edge = u / 2;  // the limb reaches the Sun's centre at this angle
  struct Case {
    double offsetAngle;  // the body's centre from the Sun's centre
    double coverage;
  };
  const Case cases[] = {{edge, 0.5},         {0, 1}, {edge + a / 2, 0}, {edge + a, 0}, {edge + a / 4, 0.25},
                        {edge - a / 4, 0.75}};
  for (const Case& c : cases) {
    const double d = c.offsetAngle * 2 * r / u;
    EXPECT_NEAR(CGLSolarSystemVR::coverage(u, r, d, a), c.coverage, 1e-9) << c.offsetAngle;
  }
  EXPECT_EQ(CGLSolarSystemVR::coverage(u, 0, 1, a), 0);  // no size, no cover
}

TEST(BodyRules, LensFlareScaleAndSource) {
  // 25 degrees over the field, five times that with large Sun and Moon, but
  // never more than at 25 degrees: a larger flare floods the view.
  EXPECT_FLOAT_EQ(CGLSolarSystemVR::lensFlareScale(25 * kRadiansPerDegree, false), 1);
  EXPECT_FLOAT_EQ(CGLSolarSystemVR::lensFlareScale(50 * kRadiansPerDegree, false), 0.5f);
  EXPECT_FLOAT_EQ(CGLSolarSystemVR::lensFlareScale(250 * kRadiansPerDegree, true), 0.5f);
  EXPECT_FLOAT_EQ(CGLSolarSystemVR::lensFlareScale(25 * kRadiansPerDegree, true), 1);
  EXPECT_FLOAT_EQ(CGLSolarSystemVR::lensFlareScale(2 * kRadiansPerDegree, false), 1);
  // All of the flare for a Sun on the view, fading out over the 80 points beside it.
  struct Reach {
    double x, y, fade;
  };
  for (const Reach& r : {Reach{0, 0, 1}, Reach{200, 100, 1}, Reach{100, 50, 1}, Reach{-40, 50, 0.5},
                         Reach{240, 50, 0.5}, Reach{100, 120, 0.75}, Reach{100, -80, 0}, Reach{-1000, 5000, 0}})
    EXPECT_DOUBLE_EQ(CGLSolarSystemVR::lensFlareReachFade(r.x, r.y, 200, 100), r.fade) << r.x << ", " << r.y;
  MATRIXD pv{};
  pv.f[0] = pv.f[5] = 1;
  pv.f[12] = 0.5, pv.f[13] = -0.5, pv.f[14] = 1, pv.f[15] = 1;  // the origin at ndc (0.5, -0.5), z 1
  const auto source = CGLSolarSystemVR::lensFlareSource(pv, 200, 100);
  ASSERT_TRUE(source);
  EXPECT_DOUBLE_EQ(source->first, 150);
  EXPECT_DOUBLE_EQ(source->second, 75);
  pv.f[14] = -1;  // behind the viewer
  EXPECT_FALSE(CGLSolarSystemVR::lensFlareSource(pv, 200, 100));
}

namespace {

// A node that notes when it is drawn.
class Recorder : public CGLSystem {
 public:
  Recorder(const char* name, double distance, std::vector<std::string>& log) : CGLSystem(name, 1), m_Log(log) {
    setDistance(distance);
  }
  void setDistance(double d) { setDistanceToViewer(d); }
  void draw(const Visual&, int, int flags) override {
    m_Log.push_back(std::string(getName()) + (flags == 2 ? "" : "!"));
  }

 private:
  std::vector<std::string>& m_Log;
};

}  // namespace

TEST(BodyRules, APlanetIsDrawnJustBeforeTheFirstMoonNearerThanIt) {
  struct Case {
    double planet;
    std::vector<std::string> order;
  };
  // Moons at 3, 5 and 7 from the viewer.
  const Case cases[] = {{1, {"m7", "m5", "m3", "planet"}},
                        {9, {"planet", "m7", "m5", "m3"}},
                        {4, {"m7", "m5", "planet", "m3"}},
                        {5, {"m7", "m5", "planet", "m3"}}};  // an equal distance is not nearer
  for (const Case& c : cases) {
    std::vector<std::string> log;
    Recorder planet("planet", c.planet, log);
    for (double d : {5.0, 3.0, 7.0})
      planet.addChild(std::make_unique<Recorder>(("m" + std::to_string(int(d))).c_str(), d, log));
    const Visual none;
    drawPlanetAndMoons(planet, none, 0, [&] { log.push_back("planet"); });
    EXPECT_EQ(log, c.order) << "planet at " << c.planet;
  }
}

TEST(BodyRules, ADescriptionThatCannotMakeABodyStopsNamingItsFile) {
  const std::string dir = ovtest::makeTempDir("descriptions");
  struct Case {
    const char* name;
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"noRadius", "<planet name='ghost'/>", "noRadius.xml.*no radius"},
      {"noName", "<planet radius='0.001'/>", "noName.xml.*no name"},
      {"broken", "<planet radius='0.001' name='cut", "broken.xml.*does not parse"},
      {"missing", nullptr, "missing.xml.*missing"},
  };
  for (const Case& c : cases) {
    if (c.text) std::ofstream(dir + "/" + c.name + ".xml") << c.text;
    EXPECT_EXIT(
        {
          setenv("ORVANE_RESOURCES", dir.c_str(), 1);
          CGLRockyPlanetVR body(c.name);
        },
        ::testing::ExitedWithCode(1), c.message);
  }
}

TEST(BodyRules, SurfaceBrightness) {
  struct Case {
    bool enhancedMoon, nightVision;
    double moon;
  };
  for (const Case& c :
       {Case{false, false, 1.4}, Case{true, false, 2.2}, Case{false, true, 1.4 * 0.3}, Case{true, true, 0.66}})
    EXPECT_NEAR(CGLMoonVR::surfaceBrightness(c.enhancedMoon, c.nightVision), c.moon, 1e-12);
  // The Moon placed from the Earth: the geocentric vector turned from the
  // equator into the ecliptic: the celestial pole lies 23.44 degrees from the
  // ecliptic pole toward ecliptic longitude 90 degrees (scene z is minus
  // ecliptic y).
  const Vec3D p = CGLMoonVR::placeFromEarth(Vec3D{100, 0, 0}, Vec3D{0, 1, 0});
  EXPECT_NEAR(p.x, 100, 1e-12);
  EXPECT_NEAR(p.y, std::cos(0.40913805867057845), 1e-12);
  EXPECT_NEAR(p.z, -std::sin(0.40913805867057845), 1e-12);
}
