// Saturn's rings and the globe's shadow on them: the ring strip, the rings'
// brightness, their tilt seen from the Earth against astronomy-engine, and
// drawn: the rings beside the globe, darker where the shadow map puts the
// globe between them and the Sun.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "astro/OVAstroLib.h"
#include "core/OVState.h"
#include "platform/media/Image.h"
#include "solar3d/CGLBodyMatrices.h"
#include "solar3d/CGLBodyRoster.h"
#include "solar3d/CGLPlanetVR.h"
#include "solar3d/CGLRingFlicker.h"
#include "solar3d/CGLSceneFrame.h"
#include "solar3d/CGLShadowManager.h"

using namespace scenetest;

namespace {

struct TiltRow {
  double jd, tiltDegrees;
};

std::vector<TiltRow> ringTilts() {
  std::ifstream in(std::filesystem::path(OV_TEST_DATA_DIR).parent_path() / "solar3d" / "data" / "saturn_ring_tilt.tsv");
  std::vector<TiltRow> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream cells(line);
    TiltRow row{};
    cells >> row.jd >> row.tiltDegrees;
    rows.push_back(row);
  }
  return rows;
}

class RingsAndShadow : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    prefs().turnOff(OVPrefFlag::PlanetNames);  // no names
    scene = CGLSolarSystemVR::getObject(true);
    saturn = static_cast<CGLPlanetVR*>(scene->m_Saturn);
  }
  void TearDown() override {
    CGLShadowManager::resetForTesting();
    SceneTest::TearDown();
  }

  void placeAt(double jd) {
    setJulianDate(jd);
    Visual none;
    scene->updateHeliocentricLocations(none);
  }

  // The screen point of a scene point.
  ScreenLocation project(const Visual& v, const Vec3D& p) const {
    CGLSystem marker("marker", 0);
    marker.setPosition(p);
    return marker.getScreenLocation(v.eclipticToEquatorMVP, kSize, kSize);
  }

  int brightness(const ScreenLocation& s) {
    const std::vector<int> p = pixelAt(static_cast<int>(s.x), static_cast<int>(s.y));
    return p[0] + p[1] + p[2];
  }

  // Draws Saturn and its moons as the frame loop does: the shadow
  // map first when `withShadow`, then the planet.
  void drawSaturn(const Visual& v, bool withShadow) {
    clearTo(0, 0, 0, 1);
    if (withShadow) {
      CGLShadowManager::resetForTesting();
      ASSERT_TRUE(CGLShadowManager::getObject(true)->createShadowMapIfNeeded(scene));
    }
    saturn->draw(v, 0, 0);
  }

  // With ORVANE_TEST_PICTURES set, the drawable enlarged 8 times into that folder (to look at).
  void savePicture(const char* name) {
    const char* dir = std::getenv("ORVANE_TEST_PICTURES");
    if (!dir) return;
    const ov::Image small = surface()->readPixels();
    ov::Image big;
    big.width = small.width * 8, big.height = small.height * 8;
    big.pixels.resize(static_cast<size_t>(big.width) * big.height * 4);
    for (int y = 0; y < big.height; ++y)
      for (int x = 0; x < big.width; ++x)
        for (int c = 0; c < 4; ++c)
          big.pixels[(static_cast<size_t>(y) * big.width + x) * 4 + c] =
              small.pixels[(static_cast<size_t>(y / 8) * small.width + x / 8) * 4 + c];
    big.savePNG(std::string(dir) + "/" + name);
  }

  CGLSolarSystemVR* scene = nullptr;
  CGLPlanetVR* saturn = nullptr;
};

}  // namespace

TEST(Rings, TheStripIsClosedWithInnerAndOuterEdgesAndTheirTextureRows) {
  for (int n : {3, 4, 180}) {
    SCOPED_TRACE(n);
    std::vector<float> v;
    CGLPlanetVR::buildRingStrip(2, 5, n, v);
    ASSERT_EQ(v.size(), static_cast<size_t>(2 * n + 2) * 11);
    for (int k = 0; k <= n; ++k) {
      const float* in = &v[static_cast<size_t>(2 * k) * 11];
      const float* out = in + 11;
      EXPECT_NEAR(std::hypot(in[0], in[2]), 2, 1e-5);
      EXPECT_NEAR(std::hypot(out[0], out[2]), 5, 1e-5);
      EXPECT_EQ(in[1], 0);  // in the equatorial plane: y is the pole
      EXPECT_EQ(out[1], 0);
      EXPECT_NEAR(in[9], static_cast<double>(k) / n, 1e-6);
      EXPECT_EQ(in[10], 0);
      EXPECT_EQ(out[10], 1);
      for (int i = 3; i < 9; ++i) EXPECT_EQ(in[i], 0);  // no normal, no tangent
    }
    // The last pair lands exactly on the first: no crack where the strip closes.
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(v[static_cast<size_t>(2 * n) * 11 + i], v[i]);
      EXPECT_EQ(v[static_cast<size_t>(2 * n + 1) * 11 + i], v[11 + i]);
    }
  }
}

TEST(Rings, OnlySolidRingsWithThreeSegmentsAndAnEntryMakeStrips) {
  struct Case {
    uint64_t flags;
    int64_t segments;
    size_t entries, strips;
  };
  const Case cases[] = {
      {kSolidRings, 180, 1, 1}, {kSolidRings, 3, 2, 2},     {kSolidRings, 2, 1, 0}, {kSolidRings, 0, 1, 0},
      {kSolidRings, 180, 0, 0}, {kOutlineRings, 180, 1, 0}, {0, 180, 1, 0},         {kSolidRings, 180, 12, 10},
  };
  for (const Case& c : cases) {
    CGLPlanetDescription d;
    d.numringsegs = c.segments;
    d.rings.assign(c.entries, RingRecordData{1, 2, 1});
    EXPECT_EQ(CGLPlanetVR::ringStripsToBuild(d, c.flags), c.strips)
        << "flags " << c.flags << ", " << c.segments << " segments, " << c.entries << " entries";
  }
}

TEST(Rings, BrightnessFollowsTheSunsElevationOverTheRingPlane) {
  struct Case {
    double elevationDegrees, brightness;
  };
  // |sin e| / (20 degrees in radians), within 0.4 to 0.9.
  for (const Case& c :
       {Case{0, 0.4}, Case{5, 0.4}, Case{10, std::sin(10 * kRadiansPerDegree) / (20 * kRadiansPerDegree)},
        Case{-10, std::sin(10 * kRadiansPerDegree) / (20 * kRadiansPerDegree)}, Case{20, 0.9}, Case{90, 0.9}}) {
    const double e = c.elevationDegrees * kRadiansPerDegree;
    EXPECT_NEAR(CGLPlanetVR::ringBrightness({0, 3, 0}, {std::cos(e) * 7, std::sin(e) * 7, 0}), c.brightness, 1e-9)
        << c.elevationDegrees;
  }
}

TEST_F(RingsAndShadow, SaturnHasOneRingFromTheCRingToTheARing) {
  ASSERT_TRUE(saturn->isShadowCaster());
  ASSERT_TRUE(saturn->hasRingPass());
  ASSERT_EQ(saturn->getRingCount(), 1);
  const RingRecord& ring = saturn->getRing(0);
  EXPECT_NEAR(ring.inner, 0.074658, 1e-7);  // km / 1e6
  EXPECT_NEAR(ring.outer, 0.136775, 1e-7);
  EXPECT_EQ(ring.vertexCount, 2 * saturn->description().numringsegs + 2);
}

TEST_F(RingsAndShadow, TheRingsTiltTowardTheEarthAsAstronomyEngineHasIt) {
  const std::vector<TiltRow> rows = ringTilts();
  ASSERT_GE(rows.size(), 10u);
  for (const TiltRow& row : rows) {
    SCOPED_TRACE(row.jd);
    placeAt(row.jd);
    const Vec3D pole = saturn->getPoleInScene(makeVisual({1, 0, 0}, {0, 0, 0}, 1));
    const Vec3D toEarth = unit(sub(scene->m_Earth->getPositionD(), saturn->getPositionD()));
    const double b = std::asin(dot(unit(pole), toEarth)) / kRadiansPerDegree;
    // The engine reports the tilt of the Earth-to-Saturn line: the opposite
    // sign of the Earth's elevation over the ring plane (in 2017 the Earth
    // saw the north face, the engine reports -26.9).
    // The J2000 pole precessed to the date: within 0.06 degrees from 1950
    // to 2050 (unprecessed it was 0.34 degrees off at 1950).
    EXPECT_NEAR(b, -row.tiltDegrees, 0.06);
  }
}

TEST_F(RingsAndShadow, TheEarthsOwnPoleIsThePoleOfTheDateAndIsNotPrecessed) {
  placeAt(2433282.5);  // 1950
  MATRIXD earthTurn, plain;
  CGLBodyMatrices::tiltAxisDiurnal(earthTurn, CGLSceneFrame::eclipticTilt(makeVisual({1, 0, 0}, {0, 0, 0}, 1)),
                                   scene->m_Earth->getAxisRotationOfDate(), 0);
  const Vec3D pole = CGLBodyMatrices::rotate(earthTurn, {0, 1, 0});
  // The equator's pole of the date in the scene (ecliptic of the date, y up).
  EXPECT_NEAR(pole.x, 0, 1e-12);
  EXPECT_NEAR(pole.y, std::cos(kObliquity), 1e-12);
  EXPECT_NEAR(pole.z, -std::sin(kObliquity), 1e-12);
  // Saturn's J2000 pole moves by the precession since 2000 (about 0.3
  // degrees by 1950).
  CGLBodyMatrices::axisRotation(plain, saturn->getAxisRA(), saturn->getAxisDec());
  const Vec3D a = CGLBodyMatrices::rotate(plain, {0, 1, 0});
  const Vec3D b = CGLBodyMatrices::rotate(saturn->getAxisRotationOfDate(), {0, 1, 0});
  const double moved = std::acos(std::min(1.0, dot(a, b))) / kRadiansPerDegree;
  EXPECT_GT(moved, 0.2);
  EXPECT_LT(moved, 0.8);
}

TEST_F(RingsAndShadow, TheRingsShowBesideTheGlobeAndItsShadowDarkensThemOnTheFarSide) {
  placeAt(2458000.5);  // 2017: the rings open 27 degrees to the Earth
  const Vec3D s = saturn->getPositionD();
  const Vec3D pole = unit(saturn->getPoleInScene(makeVisual({1, 0, 0}, {0, 0, 0}, 1)));
  const Vec3D away = unit(s);  // from the Sun through Saturn
  // A camera off to the side of the Sun-Saturn line and above the ring
  // plane, so that the shadow behind the globe falls on rings it can see.
  Vec3D side = unit(cross(away, pole));
  const double r = saturn->getDisplayRadius();
  const Vec3D eye{s.x + (side.x * 0.8 + pole.x * 0.5 + away.x * 0.1) * 12 * r,
                  s.y + (side.y * 0.8 + pole.y * 0.5 + away.y * 0.1) * 12 * r,
                  s.z + (side.z * 0.8 + pole.z * 0.5 + away.z * 0.1) * 12 * r};
  Visual v = look(eye, s, 0.55);
  scene->root().measureDistances(eye);
  // Points of the B ring (1.75 radii out): behind the globe from the Sun,
  // and on the Sun's side.
  const Vec3D inPlaneAway =
      unit(sub(away, Vec3D{pole.x * dot(away, pole), pole.y * dot(away, pole), pole.z * dot(away, pole)}));
  const double k = 1.75 * r;
  const Vec3D behind{s.x + inPlaneAway.x * k, s.y + inPlaneAway.y * k, s.z + inPlaneAway.z * k};
  const Vec3D sunward{s.x - inPlaneAway.x * k, s.y - inPlaneAway.y * k, s.z - inPlaneAway.z * k};
  const Vec3D sideways{s.x + side.x * k * 1.2, s.y + side.y * k * 1.2, s.z + side.z * k * 1.2};

  drawSaturn(v, false);
  const int behindLit = brightness(project(v, behind)), sideLit = brightness(project(v, sideways));
  EXPECT_GT(behindLit, 60) << "the ring behind the globe shows without a shadow map";
  EXPECT_GT(sideLit, 60) << "the ring shows beside the globe";
  drawSaturn(v, true);
  savePicture("saturn_shadow.png");
  const int behindShadowed = brightness(project(v, behind)), sideShadowed = brightness(project(v, sideways));
  EXPECT_LT(behindShadowed, behindLit / 3) << "the globe's shadow darkens the ring behind it";
  EXPECT_NEAR(sideShadowed, sideLit, 6) << "the ring out of the shadow keeps its light";
  (void)sunward;
}

TEST_F(RingsAndShadow, TheShadowCameraLooksFromTheSunsSideAndMatchesTheCastersMatrix) {
  placeAt(2460389.5);
  const Vec3D s = saturn->getPositionD();
  const double r = saturn->getRadiusInUnits(kRadiusSceneUnits, true);
  const Vec3D camera = CGLShadowManager::shadowCameraLocation(s, r);
  // On the Sun-Saturn line, 1.3 x the distance at which Saturn fills 16 degrees, sunward.
  EXPECT_NEAR(length(sub(s, camera)), 1.3 * r / std::tan(8 * kRadiansPerDegree), 1e-9);
  EXPECT_NEAR(dot(unit(sub(s, camera)), unit(s)), 1, 1e-12);

  look(scene->m_Earth->getPositionD(), s, 0.0003);  // Saturn about 18 pixels across
  CGLShadowManager* manager = CGLShadowManager::getObject(true);
  ASSERT_TRUE(manager->createShadowMapIfNeeded(scene));
  // Saturn drew itself with the manager's camera: its centre at the map's
  // centre, its pole turn included.
  MATRIXD model, turn, expected;
  matrixIdentityD(model);
  model.f[12] = s.x, model.f[13] = s.y, model.f[14] = s.z;
  CGLBodyMatrices::tiltAxisDiurnal(turn, manager->getShadowVisual().equatorToEcliptic, saturn->getAxisRotationOfDate(),
                                   saturn->getRotationAngle());
  CGLBodyMatrices::product(expected, manager->getShadowMatrix(), model);
  CGLBodyMatrices::product(expected, expected, turn);
  const MATRIX& kept = saturn->getShadowMatrix();
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(kept.f[i], expected.f[i], 1e-3 * (1 + std::fabs(expected.f[i]))) << i;
  EXPECT_NEAR(kept.f[12] / kept.f[15], 0, 1e-6);
  EXPECT_NEAR(kept.f[13] / kept.f[15], 0, 1e-6);
  // The map holds the globe at its centre and nothing in its corner.
  const std::vector<uint8_t> map = readTexture(manager->getShadowFBOName(), kSize, kSize);
  EXPECT_GT(map[(kSize / 2 * kSize + kSize / 2) * 4], 200);
  EXPECT_EQ(map[0], 0);
}

TEST_F(RingsAndShadow, NoPassBelowTenPixelsNorWithoutSaturnAndTheDrawableStaysBound) {
  placeAt(2460389.5);
  const Vec3D s = saturn->getPositionD();
  const double r = saturn->getDisplayRadius();
  CGLShadowManager* manager = CGLShadowManager::getObject(true);
  struct Case {
    double pixels;
    bool pass;
  };
  // The target is made by the first pass, not with the manager.
  const auto targetMade = [&] { return manager->getShadowFBOName() != 0; };
  for (const Case& c : {Case{9.9, false}, Case{10.02, true}, Case{40, true}}) {
    // A field of view that shows Saturn `pixels` across on the 64-pixel screen.
    const double distance = 1;
    const Vec3D eye{s.x + distance, s.y, s.z};
    double fov = 2 * std::asin(r / distance) * kSize / c.pixels;
    for (int i = 0; i < 3; ++i) {
      look(eye, s, fov);
      fov *= saturn->getPixelSizeForMainViewpoint() / c.pixels;
    }
    look(eye, s, fov);
    ASSERT_NEAR(saturn->getPixelSizeForMainViewpoint(), c.pixels, 0.01);
    GLint before = -1, after = -2;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &before);
    const bool madeBefore = targetMade();
    EXPECT_EQ(manager->createShadowMapIfNeeded(scene), c.pass) << c.pixels;
    EXPECT_EQ(targetMade(), madeBefore || c.pass) << c.pixels;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &after);
    EXPECT_EQ(after, before);
  }
  EXPECT_FALSE(manager->createShadowMapIfNeeded(nullptr));
}

TEST(ShadowProjection, LandscapeGetsSixteenDegreesAndPortraitThirtyTwo) {
  struct Case {
    double w, h, fovDegrees;
  };
  for (const Case& c : {Case{1024, 768, 16}, Case{768, 1024, 32}, Case{500, 500, 32}, Case{501, 500, 16}}) {
    MATRIXD m;
    CGLShadowManager::getProjectionMatrixD(m, 16 * kRadiansPerDegree, c.w, c.h);
    EXPECT_NEAR(m.f[5], 1 / std::tan(c.fovDegrees / 2 * kRadiansPerDegree), 1e-9) << c.w << " x " << c.h;
    EXPECT_NEAR(m.f[0] * c.w / c.h, m.f[5], 1e-9);
  }
}

TEST_F(RingsAndShadow, TheRingsShadeTheGlobeWhereTheirMaterialStandsBetweenItAndTheSun) {
  placeAt(2458000.5);  // 2017: the Sun 27 degrees over the rings' north face
  const Vec3D s = saturn->getPositionD();
  const Vec3D pole = unit(saturn->getPoleInScene(makeVisual({1, 0, 0}, {0, 0, 0}, 1)));
  const Vec3D toSun = unit(sub(Vec3D{}, s));
  const double r = saturn->getDisplayRadius();
  // From the Sun's side and south of the rings: the lit southern globe, where
  // the rings' shadow falls, in full view.
  const Vec3D eye{s.x + (toSun.x - pole.x * 0.6) * 5 * r, s.y + (toSun.y - pole.y * 0.6) * 5 * r,
                  s.z + (toSun.z - pole.z * 0.6) * 5 * r};
  Visual v = look(eye, s, 0.6);
  scene->root().measureDistances(eye);
  const uint64_t flags = saturn->getFlags();
  const uint64_t noRings = flags & ~static_cast<uint64_t>(kSolidRings);
  // The globe alone (no ring in front hides it), under a shadow map made
  // with the rings or without them.
  auto drawGlobe = [&](bool ringsInMap) {
    saturn->setFlags(ringsInMap ? flags : noRings, false);
    CGLShadowManager::resetForTesting();
    ASSERT_TRUE(CGLShadowManager::getObject(true)->createShadowMapIfNeeded(scene));
    saturn->setFlags(noRings, false);
    clearTo(0, 0, 0, 1);
    saturn->draw(v, 0, 0);
    saturn->setFlags(flags, false);
  };

  // Points of the globe facing both the Sun and the camera, sorted by where
  // their ray to the Sun crosses the ring plane: through the B ring (1.6 to
  // 1.9 radii, nearly opaque) or clear of the rings (beyond 2.4 radii, or
  // never).
  struct Spot {
    ScreenLocation at;
    bool inShadow;
  };
  std::vector<Spot> spots;
  const Vec3D east = unit(cross(pole, toSun));
  const Vec3D north = cross(toSun, east);
  for (double a = -0.9; a <= 0.9; a += 0.05)
    for (double b = -0.9; b <= 0.9; b += 0.05) {
      const double c2 = 1 - a * a - b * b;
      if (c2 < 0.15) continue;  // well lit
      const double c = std::sqrt(c2);
      const Vec3D n{east.x * a + north.x * b + toSun.x * c, east.y * a + north.y * b + toSun.y * c,
                    east.z * a + north.z * b + toSun.z * c};
      const Vec3D p{s.x + n.x * r, s.y + n.y * r, s.z + n.z * r};
      if (dot(unit(sub(eye, p)), n) < 0.3) continue;
      const double t = -dot(n, pole) * r / dot(toSun, pole);  // to the ring plane along the Sun ray
      double crossing = 1e9;
      if (t > 0)
        crossing = length(Vec3D{p.x + toSun.x * t - s.x, p.y + toSun.y * t - s.y, p.z + toSun.z * t - s.z}) / r;
      const bool inShadow = crossing > 1.6 && crossing < 1.9;
      if (!inShadow && crossing < 2.4) continue;
      const ScreenLocation at = project(v, p);
      if (at.x < 1 || at.y < 1 || at.x > kSize - 2 || at.y > kSize - 2) continue;
      spots.push_back({at, inShadow});
    }
  std::vector<int> without;
  drawGlobe(false);
  for (const Spot& spot : spots) without.push_back(brightness(spot.at));
  drawGlobe(true);
  savePicture("saturn_ring_shadow_on_globe.png");
  int shadowed = 0, clear = 0;
  double shadowedRatio = 0, clearRatio = 0;
  for (size_t i = 0; i < spots.size(); ++i) {
    if (without[i] < 30) continue;
    const double ratio = static_cast<double>(brightness(spots[i].at)) / without[i];
    (spots[i].inShadow ? shadowedRatio : clearRatio) += ratio;
    ++(spots[i].inShadow ? shadowed : clear);
  }
  ASSERT_GT(shadowed, 5);
  ASSERT_GT(clear, 5);
  // The B ring lets a quarter of the light through; the test's 64-pixel
  // shadow map draws it under two pixels wide, blurred with its edges.
  EXPECT_LT(shadowedRatio / shadowed, 0.7) << "the B ring's shadow darkens the globe";
  EXPECT_NEAR(clearRatio / clear, 1, 0.05) << "out of the rings' shadow the globe keeps its light";
}

TEST_F(RingsAndShadow, TheRingFlickerTargetIsSixteenPixelsAndItsTestProgramDrawsIntoIt) {
  CGLShadowManager* manager = CGLShadowManager::getObject(true);
  CGLRingFlicker* flicker = manager->getFlickerObject();
  ASSERT_NE(flicker, nullptr);
  EXPECT_EQ(manager->getFlickerFBO(), flicker);
  EXPECT_EQ(flicker->getWidth(), 16);
  EXPECT_EQ(flicker->getHeight(), 16);
  ASSERT_NE(flicker->getTestProgram(), 0u);
  EXPECT_GE(flicker->attributes().Position, 0);
  EXPECT_GE(flicker->uniforms()[BodyUniform::ModelviewTransProjectionMatrix], 0);
  EXPECT_GE(flicker->textureUniform(), 0);
  // A full-target quad through the test program takes the middle colour of
  // the bound texture.
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  const uint8_t texel[4 * 4] = {200, 40, 90, 255, 200, 40, 90, 255, 200, 40, 90, 255, 200, 40, 90, 255};
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
  glBindFramebuffer(GL_FRAMEBUFFER, flicker->getHandle());
  glViewport(0, 0, 16, 16);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glUseProgram(flicker->getTestProgram());
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  glUniformMatrix4fv(flicker->uniforms()[BodyUniform::ModelviewTransProjectionMatrix], 1, GL_FALSE, identity);
  glUniform1i(flicker->textureUniform(), 0);
  const float quad[] = {-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0};
  GLuint vao = 0, buffer = 0;
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glGenBuffers(1, &buffer);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  const GLuint position = static_cast<GLuint>(flicker->attributes().Position);
  glEnableVertexAttribArray(position);
  glVertexAttribPointer(position, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glBindVertexArray(0);
  glDeleteBuffers(1, &buffer);
  glDeleteVertexArrays(1, &vao);
  glDeleteTextures(1, &texture);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
  glViewport(0, 0, kSize, kSize);
  const std::vector<uint8_t> target = readTexture(flicker->getName(0), 16, 16);
  EXPECT_NEAR(target[(8 * 16 + 8) * 4 + 0], 200, 2);
  EXPECT_NEAR(target[(8 * 16 + 8) * 4 + 1], 40, 2);
  EXPECT_NEAR(target[(8 * 16 + 8) * 4 + 2], 90, 2);
}
