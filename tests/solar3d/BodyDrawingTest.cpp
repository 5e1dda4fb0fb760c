// The bodies drawn into a small off-screen frame, seen from the Earth's
// centre: where the lit side of the Moon, Mercury and Venus faces and how
// much of the disc is lit, against the geometry of the scene.

#include <GLES3/gl3.h>
#include <erfa.h>

#include <cmath>
#include <vector>

#include "SceneFixture.h"
#include "astro/OVAstroLib.h"
#include "core/OVState.h"
#include "gfx/CGLSphereVR.h"
#include "solar3d/CGLBodyRoster.h"
#include "solar3d/CGLMoonVR.h"

using namespace scenetest;

namespace {

// What a frame shows of one disc.
struct DiscLight {
  double litFraction = 0;
  double litAngle = 0;  // direction from the disc's centre to the lit pixels' centroid, radians, y up
  int discPixels = 0;
  int litOutside = 0;  // lit pixels beyond the disc
};

DiscLight measure(const Frame& f, double cx, double cy, double radius, int threshold = 16) {
  DiscLight d;
  double sx = 0, sy = 0;
  int lit = 0;
  for (int y = 0; y < f.size; ++y)
    for (int x = 0; x < f.size; ++x) {
      const uint8_t* p = f.at(x, y);
      const bool on = std::max({p[0], p[1], p[2]}) > threshold;
      const double r = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      if (r > radius + 2) {
        d.litOutside += on;
        continue;
      }
      if (r > radius - 0.75) continue;  // the rim, partly covered
      ++d.discPixels;
      if (!on) continue;
      ++lit;
      sx += x + 0.5 - cx;
      sy += y + 0.5 - cy;
    }
  d.litFraction = d.discPixels ? static_cast<double>(lit) / d.discPixels : 0;
  d.litAngle = std::atan2(-sy, sx);
  return d;
}

double angleBetween(double a, double b) { return std::fabs(std::remainder(a - b, 2 * M_PI)); }

class BodyDrawing : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    prefs().turnOff(OVPrefFlag::PlanetNames);  // no names
    scene = CGLSolarSystemVR::getObject(true);
  }

  // Places every body at the date, with the main viewpoint at the Earth's
  // centre (draw state 2: the observer on the Earth).
  void placeAt(double jd) { earth = placeFromTheEarth(*scene, jd); }

  // Looks at the body so that its disc is about 48 pixels across, draws the
  // body through `draw`, and measures the lit part of the disc and where
  // the Sun lies from it on the screen.
  template <class Draw>
  DiscLight drawAndMeasure(const CGLSystem& body, double& sunAngle, double& expectedFraction, Draw&& draw,
                           int threshold = 16) {
    const Vec3D p = body.getPositionD();
    const double angular = body.getAngularSizeFrom(earth);
    const double fov = angular * kSize / 48;
    Visual v = look(earth, p, fov);
    scene->root().measureDistances(earth);
    clearTo(0, 0, 0, 1);
    draw(v);
    const Frame frame = readFrame(kSize);
    const ScreenLocation centre = body.getScreenLocation(v.eclipticToEquatorMVP, kSize, kSize);
    // The Sun's side: a point one radius from the centre toward the Sun.
    const Vec3D toSun = unit(sub(Vec3D{}, p));
    const double r = body.getDisplayRadius();
    const Vec3D limb{p.x + toSun.x * r, p.y + toSun.y * r, p.z + toSun.z * r};
    CGLSystem marker("marker", 0);
    marker.setPosition(limb);
    const ScreenLocation towardSun = marker.getScreenLocation(v.eclipticToEquatorMVP, kSize, kSize);
    sunAngle = std::atan2(-(towardSun.y - centre.y), towardSun.x - centre.x);
    const double cosI = dot(toSun, unit(sub(earth, p)));
    expectedFraction = (1 + cosI) / 2;
    const double radius = std::tan(angular / 2) / std::tan(fov / 2) * kSize / 2;
    return measure(frame, centre.x, centre.y, radius, threshold);
  }

  CGLSolarSystemVR* scene = nullptr;
  Vec3D earth;
};

}  // namespace

TEST_F(BodyDrawing, TheMoonIsLitFromTheSunsSideAtItsPhase) {
  struct Case {
    const char* phase;
    double jd;
    double minI, maxI;  // the phase angle this date must have, degrees
  };
  const Case cases[] = {{"crescent", 2460324.0, 100, 150},  // 2024-01-14
                        {"quarter", 2460327.667, 80, 100},  // 2024-01-18 04:00
                        {"gibbous", 2460332.0, 30, 80}};    // 2024-01-22
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase);
    placeAt(c.jd);
    CGLMoonVR& moon = *static_cast<CGLEarthVR*>(scene->m_Earth)->getMoon();
    double sunAngle = 0, expected = 0;
    const DiscLight d = drawAndMeasure(moon, sunAngle, expected, [&](const Visual& v) {
      scene->m_Earth->draw(v, 0, 2);  // the observer on the Earth: the Moon alone
    });
    const double i = std::acos(2 * expected - 1) / kRadiansPerDegree;
    EXPECT_GT(i, c.minI);
    EXPECT_LT(i, c.maxI);
    EXPECT_GT(d.discPixels, 1200);
    EXPECT_NEAR(d.litFraction, expected, 0.1);
    EXPECT_LT(angleBetween(d.litAngle, sunAngle), 15 * kRadiansPerDegree)
        << "lit side at " << d.litAngle / kRadiansPerDegree << ", the Sun at " << sunAngle / kRadiansPerDegree;
    EXPECT_EQ(d.litOutside, 0);  // no globe of the Earth around the camera
  }
}

TEST_F(BodyDrawing, MercuryAndVenusNearGreatestElongationAreHalfLitTowardTheSun) {
  struct Case {
    const char* name;
    double jd;
  };
  for (const Case& c : {Case{"venus", 2460099.5}, Case{"mercury", 2460393.5}}) {  // 2023-06-04, 2024-03-24
    SCOPED_TRACE(c.name);
    placeAt(c.jd);
    CGLSystem& body = *scene->getObjectByName(c.name);
    double sunAngle = 0, expected = 0;
    const DiscLight d = drawAndMeasure(body, sunAngle, expected, [&](const Visual& v) { body.draw(v, 0, 2); });
    EXPECT_NEAR(expected, 0.5, 0.1);
    EXPECT_GT(d.discPixels, 1200);
    EXPECT_NEAR(d.litFraction, expected, 0.1);
    EXPECT_LT(angleBetween(d.litAngle, sunAngle), 15 * kRadiansPerDegree)
        << "lit side at " << d.litAngle / kRadiansPerDegree << ", the Sun at " << sunAngle / kRadiansPerDegree;
  }
}

TEST_F(BodyDrawing, TheMoonsNearSideFacesTheEarth) {
  // A map whose colour tells the longitude: red = 0.63 u, green = 0.63 (1 - u),
  // so red / (red + green) is u whatever the lighting.
  constexpr int kWidth = 256;
  std::vector<uint8_t> pixels(kWidth * 4 * 2);
  for (int row = 0; row < 2; ++row)
    for (int x = 0; x < kWidth; ++x) {
      const double u = (x + 0.5) / kWidth;
      uint8_t* p = &pixels[(row * kWidth + x) * 4];
      p[0] = static_cast<uint8_t>(std::lround(u * 160));
      p[1] = static_cast<uint8_t>(std::lround((1 - u) * 160));
      p[2] = 0;
      p[3] = 255;
    }
  for (double jd : {2460332.0, 2451562.5, 2437003.5, 2469014.5}) {  // gibbous Moons of 2024, 2000, 1960, 2047
    SCOPED_TRACE(jd);
    placeAt(jd);
    CGLMoonVR& moon = *static_cast<CGLEarthVR*>(scene->m_Earth)->getMoon();
    moon.replaceSurfaceTexture(nearestTexture(kWidth, 2, pixels.data()));
    double sunAngle = 0, expected = 0;
    drawAndMeasure(moon, sunAngle, expected, [&](const Visual& v) { scene->m_Earth->draw(v, 0, 2); });
    ASSERT_GT(expected, 0.6) << "a date with the Moon's centre in sunlight";
    const Frame frame = readFrame(kSize);
    const uint8_t* centre = frame.at(kSize / 2, kSize / 2);
    ASSERT_GT(centre[0] + centre[1], 20);
    const double u = static_cast<double>(centre[0]) / (centre[0] + centre[1]);
    const double longitude = (u - 0.5) * 360;
    EXPECT_LT(std::fabs(longitude), 10) << "the Earth sees longitude " << longitude;
  }
}

namespace {

// A map whose colour tells the longitude (red / (red + green) = u) on every row.
GLuint longitudeCodedTexture() {
  constexpr int kWidth = 256;
  std::vector<uint8_t> pixels(kWidth * 4 * 2);
  for (int row = 0; row < 2; ++row)
    for (int x = 0; x < kWidth; ++x) {
      const double u = (x + 0.5) / kWidth;
      uint8_t* p = &pixels[(row * kWidth + x) * 4];
      p[0] = static_cast<uint8_t>(std::lround(u * 200));
      p[1] = static_cast<uint8_t>(std::lround((1 - u) * 200));
      p[2] = 0;
      p[3] = 255;
    }
  return nearestTexture(kWidth, 2, pixels.data());
}

GLuint plainTexture(uint8_t grey) {
  const uint8_t pixel[4] = {grey, grey, grey, 255};
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  return texture;
}

// The longitude under the Sun (degrees east) from ERFA: the Sun's right
// ascension of date less the Greenwich apparent sidereal time.
double subsolarLongitude(double jdUT) {
  const double tt = jdUT + 69.2 / 86400;
  double pvh[2][3], pvb[2][3], npb[3][3];
  eraEpv00(2400000.5, tt - 2400000.5, pvh, pvb);
  eraPnm06a(2400000.5, tt - 2400000.5, npb);
  double sun[3] = {-pvh[0][0], -pvh[0][1], -pvh[0][2]}, ofDate[3];
  eraRxp(npb, sun, ofDate);
  const double ra = std::atan2(ofDate[1], ofDate[0]);
  const double gast = eraGst06a(2400000.5, jdUT - 2400000.5, 2400000.5, tt - 2400000.5);
  return std::remainder(ra - gast, 2 * M_PI) / kRadiansPerDegree;
}

// An Earth whose night map a test may replace.
class TestEarth : public CGLEarthVR {
 public:
  void wearNight(uint32_t texture) {
    loadGlobeMaps();
    if (m_NightTexture) glDeleteTextures(1, &m_NightTexture);
    m_NightTexture = texture;
  }
};

}  // namespace

TEST_F(BodyDrawing, AtmosphericPlanetsAreLitFromTheSunsSideCloseUp) {
  placeAt(2460310.5);  // 2024-01-01
  for (const char* name : {"venus", "mars", "jupiter", "uranus", "neptune", "titan"}) {
    SCOPED_TRACE(name);
    CGLSystem& body = *scene->getObjectByName(name);
    const Vec3D p = body.getPositionD();
    const Vec3D toSun = unit(sub(Vec3D{}, p));
    const Vec3D side = unit(cross(toSun, Vec3D{0, 1, 0}));
    // Twelve radii out, a right angle from the Sun: half the disc lit.
    const double r = body.getDisplayRadius() * 12;
    earth = {p.x + side.x * r, p.y + side.y * r, p.z + side.z * r};
    CGLViewState::current().viewer = earth;
    double sunAngle = 0, expected = 0;
    const DiscLight d = drawAndMeasure(body, sunAngle, expected, [&](const Visual& v) { body.draw(v, 0, 2); });
    EXPECT_NEAR(expected, 0.5, 0.02);
    EXPECT_GT(d.discPixels, 1200);
    EXPECT_NEAR(d.litFraction, 0.5, 0.15);
    EXPECT_LT(angleBetween(d.litAngle, sunAngle), 15 * kRadiansPerDegree)
        << "lit side at " << d.litAngle / kRadiansPerDegree << ", the Sun at " << sunAngle / kRadiansPerDegree;
  }
}

TEST_F(BodyDrawing, AtNoonUniversalTimeTheSunStandsOverTheLongitudeErfaGives) {
  for (double jd : {2460352.0, 2460618.0}) {  // 2024-02-11 and 2024-11-03, 12:00 UT
    SCOPED_TRACE(jd);
    placeAt(jd);
    CGLPlanetVR& planet = static_cast<CGLPlanetVR&>(*scene->m_Earth);
    planet.setDrawState(kDrawStateShown);
    planet.replaceSurfaceTexture(longitudeCodedTexture());
    // From the Sun's side, far enough that the air adds nothing: the disc's
    // centre is the point under the Sun.
    const Vec3D p = planet.getPositionD();
    const Vec3D toSun = unit(sub(Vec3D{}, p));
    const double r = planet.getDisplayRadius() * 150;
    earth = {p.x + toSun.x * r, p.y + toSun.y * r, p.z + toSun.z * r};
    CGLViewState::current().viewer = earth;
    double sunAngle = 0, expected = 0;
    drawAndMeasure(planet, sunAngle, expected, [&](const Visual& v) { planet.draw(v, 0, 2); });
    const Frame frame = readFrame(kSize);
    const uint8_t* centre = frame.at(kSize / 2, kSize / 2);
    ASSERT_GT(centre[0] + centre[1], 40);
    const double u = static_cast<double>(centre[0]) / (centre[0] + centre[1]);
    const double longitude = (u - 0.5) * 360;
    EXPECT_LT(std::fabs(std::remainder(longitude - subsolarLongitude(jd), 360.0)), 5)
        << "drawn " << longitude << ", ERFA " << subsolarLongitude(jd);
  }
}

TEST_F(BodyDrawing, TheEarthsNightLightsShowOnlyOnItsNightSide) {
  placeAt(2460310.5);
  TestEarth planet;
  planet.updatePosition(Visual{});
  planet.replaceSurfaceTexture(plainTexture(0));
  planet.wearNight(plainTexture(255));
  const Vec3D p = planet.getPositionD();
  const Vec3D toSun = unit(sub(Vec3D{}, p));
  const Vec3D side = unit(cross(toSun, Vec3D{0, 1, 0}));
  for (double radii : {150.0, 6.0}) {  // without and with the air
    SCOPED_TRACE(radii);
    const double r = planet.getDisplayRadius() * radii;
    earth = {p.x + side.x * r, p.y + side.y * r, p.z + side.z * r};
    CGLViewState::current().viewer = earth;
    double sunAngle = 0, expected = 0;
    const DiscLight d = drawAndMeasure(
        planet, sunAngle, expected, [&](const Visual& v) { planet.draw(v, 0, 2); }, 128);
    EXPECT_NEAR(d.litFraction, 0.45, 0.1);
    EXPECT_GT(angleBetween(d.litAngle, sunAngle), 165 * kRadiansPerDegree)
        << "lights at " << d.litAngle / kRadiansPerDegree << ", the Sun at " << sunAngle / kRadiansPerDegree;
  }
}

// Seen from its own surface the Earth's globe is not drawn, and no sphere is
// built for it (it fills the view: the finest level); seen from outside, the
// level the view calls for is built at its first frame and drawn in it.
TEST_F(BodyDrawing, TheEarthBuildsItsGlobeOnlyWhenItIsSeenFromOutside) {
  placeAt(2460352.0);  // 2024-02-11 12:00 UT
  auto& planet = static_cast<CGLPlanetVR&>(*scene->m_Earth);
  const Vec3D p = planet.getPositionD();
  const Vec3D toSun = unit(sub(Vec3D{}, p));
  for (int frame = 0; frame < 3; ++frame) {
    const Visual v = look(earth, {earth.x + toSun.x, earth.y + toSun.y, earth.z + toSun.z}, 65 * kRadiansPerDegree);
    planet.draw(v, 0, 2);
  }
  ASSERT_TRUE(planet.getCurrentModel());
  EXPECT_FALSE(planet.getCurrentModel()->globe);

  planet.setDrawState(kDrawStateShown);
  const double r = planet.getDisplayRadius() * 150;
  earth = {p.x + toSun.x * r, p.y + toSun.y * r, p.z + toSun.z * r};
  CGLViewState::current().viewer = earth;
  double sunAngle = 0, expected = 0;
  const DiscLight d = drawAndMeasure(planet, sunAngle, expected, [&](const Visual& v) { planet.draw(v, 0, 2); });
  EXPECT_GT(d.litFraction, 0.9);  // the day side, whole
  ASSERT_TRUE(planet.getCurrentModel());
  EXPECT_TRUE(planet.getCurrentModel()->globe);
}

// A level of detail's sphere is built the first time the view calls for it
// and kept: finer levels have more vertices, and a level chosen again is the
// same mesh, with its program's vertex array.
TEST_F(BodyDrawing, ALevelOfDetailIsBuiltWhenTheViewFirstCallsForItAndKept) {
  placeAt(2460310.5);
  auto* mercury = dynamic_cast<CGLPlanetVR*>(scene->getObjectByName("mercury"));
  ASSERT_TRUE(mercury);
  ASSERT_EQ(mercury->getSkyProgram(), 0u);  // the thresholds of a body without air
  const double angular = mercury->getAngularSizeFrom(earth);
  struct Case {
    double fieldOverSize;  // the field of view in apparent sizes of the body
    int level;
  };
  const GlobeLevel* models[3] = {};
  for (const Case& c : {Case{100, 2}, Case{2, 0}, Case{10, 1}, Case{100, 2}, Case{2, 0}}) {
    SCOPED_TRACE(c.fieldOverSize);
    look(earth, mercury->getPositionD(), angular * c.fieldOverSize);
    mercury->chooseLevelOfDetail();
    ASSERT_EQ(mercury->currentLevel(), c.level);
    const GlobeLevel* model = mercury->getCurrentModel();
    ASSERT_TRUE(model && model->globe);
    EXPECT_NE(model->globeVAO, 0u);
    if (models[c.level]) {
      EXPECT_EQ(models[c.level]->globe.get(), model->globe.get());
    }
    models[c.level] = model;
  }
  EXPECT_GT(models[0]->globe->getVertexCount(), models[1]->globe->getVertexCount());
  EXPECT_GT(models[1]->globe->getVertexCount(), models[2]->globe->getVertexCount());
}
