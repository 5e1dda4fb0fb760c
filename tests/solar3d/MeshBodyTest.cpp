// The bodies drawn from meshes: Phobos, Deimos and Hyperion are built from
// their shipped meshes; Hyperion drawn close up shows its ellipsoid's
// outline from the pole and from the side, lit on the Sun's side, dimmed in
// night vision; the camera vector of a hover.

#include <GLES3/gl3.h>

#include <cmath>
#include <vector>

#include "Mesh3DSBytes.h"
#include "SceneFixture.h"
#include "solar3d/CGLBodyMatrices.h"
#include "solar3d/CGLMeshVR.h"
#include "solar3d/CGLPlanet3DSVR.h"
#include "solar3d/CGLSceneFrame.h"

using namespace scenetest;

namespace {

// The lit pixels of the frame: their count, centre and the ratio of the
// principal axes of their spread (an ellipse's semi-axes ratio).
struct Outline {
  int count = 0;
  double x = 0, y = 0;
  double axisRatio = 0;
};

Outline outline(int threshold = 8) {
  std::vector<uint8_t> px(static_cast<size_t>(GLTest::kSize) * GLTest::kSize * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, GLTest::surface()->framebuffer());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, GLTest::kSize, GLTest::kSize, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  Outline o;
  double sxx = 0, syy = 0, sxy = 0;
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1 && o.count) o.x /= o.count, o.y /= o.count;
    for (int y = 0; y < GLTest::kSize; ++y)
      for (int x = 0; x < GLTest::kSize; ++x) {
        const uint8_t* p = &px[(static_cast<size_t>(y) * GLTest::kSize + x) * 4];
        if (std::max({p[0], p[1], p[2]}) <= threshold) continue;
        if (pass == 0) {
          ++o.count;
          o.x += x + 0.5, o.y += y + 0.5;
        } else {
          const double dx = x + 0.5 - o.x, dy = y + 0.5 - o.y;
          sxx += dx * dx, syy += dy * dy, sxy += dx * dy;
        }
      }
  }
  const double mean = (sxx + syy) / 2, d = std::sqrt((sxx - syy) * (sxx - syy) / 4 + sxy * sxy);
  o.axisRatio = mean - d > 0 ? std::sqrt((mean + d) / (mean - d)) : 0;
  return o;
}

// The sum of the pixels' brightest channels.
double brightness() {
  std::vector<uint8_t> px(static_cast<size_t>(GLTest::kSize) * GLTest::kSize * 4);
  glReadPixels(0, 0, GLTest::kSize, GLTest::kSize, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  double sum = 0;
  for (size_t i = 0; i < px.size(); i += 4) sum += std::max({px[i], px[i + 1], px[i + 2]});
  return sum;
}

Vec3D column(const MATRIXD& m, int c) { return {m.f[4 * c], m.f[4 * c + 1], m.f[4 * c + 2]}; }
Vec3D plus(const Vec3D& a, const Vec3D& b, double s) { return {a.x + b.x * s, a.y + b.y * s, a.z + b.z * s}; }

class MeshBody : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    prefs().turnOff(OVPrefFlag::PlanetNames);  // no names
  }

  // The body's axes in the scene: x the longest, y the pole, z the middle.
  MATRIXD orientation(const CGLSystem& body, const Visual& v) {
    MATRIXD m;
    CGLBodyMatrices::tiltAxisDiurnal(m, CGLSceneFrame::eclipticTilt(v), body.getAxisRA(), body.getAxisDec(), 180);
    return m;
  }

  // Places the body 10 scene units from the Sun along -`sunward` and looks at
  // it from `distance` along `from` (scene frame).
  Visual lookAt(CGLPlanet3DSVR& body, const Vec3D& sunward, const Vec3D& from, double distance, double fov) {
    const Vec3D p = plus(Vec3D{}, sunward, -10);
    body.setPosition(p);
    const Vec3D eye = plus(p, from, distance);
    body.measureDistances(eye);
    return look(eye, p, fov);
  }

  GLint uniformLocation(const CGLPlanet3DSVR& body, const char* name) {
    return glGetUniformLocation(body.getSurfaceProgram(), name);
  }
  float uniform(const CGLPlanet3DSVR& body, const char* name) {
    float v[4] = {0, 0, 0, 0};
    const GLint at = uniformLocation(body, name);
    EXPECT_GE(at, 0) << name;
    glGetUniformfv(body.getSurfaceProgram(), at, v);
    return v[0];
  }
};

}  // namespace

TEST_F(MeshBody, TheSmallMoonsAreDrawnFromTheirMeshes) {
  CGLSolarSystemVR* scene = CGLSolarSystemVR::getObject(true);
  for (const char* name : {"phobos", "deimos", "hyperion"}) {
    auto* body = dynamic_cast<CGLPlanet3DSVR*>(scene->getObjectByName(name));
    ASSERT_TRUE(body) << name;
    ASSERT_TRUE(body->getMesh()) << name;
    EXPECT_GT(body->getMesh()->getVertexCount(), 10000u) << name;
    EXPECT_FALSE(body->getCurrentModel()) << name << " builds no sphere";
    EXPECT_NE(body->getMeshVAO(), 0u);
  }
  EXPECT_FALSE(dynamic_cast<CGLPlanet3DSVR*>(scene->getObjectByName("rhea")));
}

// Hyperion (180.1 x 133.0 x 102.7 km) close up, with the Sun behind the
// camera: seen down its pole the outline's axes are 180.1 : 133.0, seen
// along its middle axis 180.1 : 102.7; a sphere, or a mesh turned the wrong
// way, gives other ratios. Two radii across (longest side) fill the span the
// camera expects.
TEST_F(MeshBody, HyperionShowsItsEllipsoidFromThePoleAndFromTheSide) {
  CGLHyperionVR hyperion;
  struct View {
    const char* from;
    int axis;  // the body axis the camera looks along
    double ratio;
  };
  for (const View view : {View{"the pole", 1, 180.1 / 133.0}, View{"the middle axis", 2, 180.1 / 102.7}}) {
    SCOPED_TRACE(view.from);
    Visual probe = look({0, 0, 1}, {}, 1);
    const Vec3D along = column(orientation(hyperion, probe), view.axis);
    const double distance = 0.002;  // 2000 km
    Visual v = lookAt(hyperion, along, along, distance, 16 * kRadiansPerDegree);
    clearTo(0, 0, 0, 1);
    hyperion.draw(v, 0, 0);
    const Outline o = outline();
    EXPECT_NEAR(o.axisRatio, view.ratio, 0.06);
    EXPECT_NEAR(o.x, kSize / 2.0, 1.5);
    EXPECT_NEAR(o.y, kSize / 2.0, 1.5);
    // The ellipse's area: pi a b on the screen.
    const double pixelsPerKm = kSize / 2.0 / (std::tan(8 * kRadiansPerDegree) * (distance * 1e6));
    const double other = view.axis == 1 ? 133.0 : 102.7;
    EXPECT_NEAR(o.count, M_PI * 180.1 * other * pixelsPerKm * pixelsPerKm, 0.12 * o.count);
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// With the Sun to one side, the lit pixels lie on the Sun's side of the
// centre and only about half the outline is lit.
TEST_F(MeshBody, HyperionIsLitOnTheSunsSide) {
  CGLHyperionVR hyperion;
  Visual probe = look({0, 0, 1}, {}, 1);
  const MATRIXD axes = orientation(hyperion, probe);
  const Vec3D pole = column(axes, 1), x = column(axes, 0);
  // Seen down the pole, the Sun along the body's x axis.
  Visual v = lookAt(hyperion, x, pole, 0.002, 16 * kRadiansPerDegree);
  clearTo(0, 0, 0, 1);
  hyperion.draw(v, 0, 0);
  const Outline lit = outline(24);
  ASSERT_GT(lit.count, 100);
  CGLSystem marker("marker", 0);
  marker.setPosition(plus(hyperion.getPositionD(), x, 0.0002));
  const ScreenLocation sun = marker.getScreenLocation(v.eclipticToEquatorMVP, kSize, kSize);
  const ScreenLocation centre = hyperion.getScreenLocation(v.eclipticToEquatorMVP, kSize, kSize);
  // Screen locations count y down, the rows read back up.
  const double toSun = std::atan2(centre.y - sun.y, sun.x - centre.x);
  const double toLight = std::atan2(lit.y - (kSize - centre.y), lit.x - centre.x);
  EXPECT_LT(std::fabs(std::remainder(toLight - toSun, 2 * M_PI)), 20 * kRadiansPerDegree);
  const double full = M_PI * 180.1 * 133.0 * std::pow(kSize / 2.0 / (std::tan(8 * kRadiansPerDegree) * 2000), 2);
  EXPECT_LT(lit.count, 0.65 * full);
  EXPECT_GT(lit.count, 0.3 * full);
}

// A mesh of two triangles apart, facing the camera: each is a triangle of
// its own, nothing is drawn between them.
TEST_F(MeshBody, EveryThreeVerticesAreATriangleOfTheirOwn) {
  CGLHyperionVR hyperion;
  Visual probe = look({0, 0, 1}, {}, 1);
  const MATRIXD axes = orientation(hyperion, probe);
  const Vec3D pole = column(axes, 1);
  // Two small triangles in the plane y = 0 at x = -1 and x = +1 (z from
  // -0.1 to 0.1), seen from the pole with the Sun behind the camera.
  const mesh3dstest::TempFile file(
      "orvane_two_triangles.3ds",
      mesh3dstest::oneMeshFile(
          {{-1, 0, -0.1f}, {-0.8f, 0, 0}, {-1, 0, 0.1f}, {1, 0, -0.1f}, {1, 0, 0.1f}, {0.8f, 0, 0}},
          std::vector<std::array<float, 2>>(6, {0, 0}), {{0, 2, 1}, {3, 5, 4}}));
  hyperion.useMeshForTesting(file.path.string());
  ASSERT_EQ(hyperion.getMesh()->getVertexCount(), 6u);
  Visual v = lookAt(hyperion, pole, pole, 0.002, 16 * kRadiansPerDegree);
  clearTo(0, 0, 0, 1);
  hyperion.draw(v, 0, 0);
  const Outline o = outline();
  EXPECT_GT(o.count, 4) << "the triangles show";
  // The middle of the screen lies between them.
  std::vector<uint8_t> px(static_cast<size_t>(kSize) * kSize * 4);
  glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  int between = 0;
  for (int y = kSize / 2 - 3; y <= kSize / 2 + 3; ++y)
    for (int x = kSize / 2 - 3; x <= kSize / 2 + 3; ++x)
      between += px[(static_cast<size_t>(y) * kSize + x) * 4 + 1] > 8;
  EXPECT_EQ(between, 0);
}

TEST_F(MeshBody, NightVisionDimsItAndWithoutABumpMapTextureUnitTwoIsLeftAlone) {
  CGLHyperionVR hyperion;
  Visual probe = look({0, 0, 1}, {}, 1);
  const Vec3D pole = column(orientation(hyperion, probe), 1);
  Visual v = lookAt(hyperion, pole, pole, 0.002, 16 * kRadiansPerDegree);
  GLuint mine = 0;
  glGenTextures(1, &mine);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, mine);
  glActiveTexture(GL_TEXTURE0);
  hyperion.draw(v, 0, 0);  // the map is decoded at the first draw
  double day = 0;
  for (const bool night : {false, true}) {
    night ? prefs().turnOn(OVPrefFlag::NightVision) : prefs().turnOff(OVPrefFlag::NightVision);
    clearTo(0, 0, 0, 1);
    hyperion.draw(v, 0, 0);
    EXPECT_FLOAT_EQ(uniform(hyperion, "fOverallIntensity"), night ? 0.4f : 1.0f);
    const double light = brightness();
    if (!night)
      day = light;
    else
      EXPECT_NEAR(light / day, 0.4, 0.08);
  }
  glActiveTexture(GL_TEXTURE2);
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  glActiveTexture(GL_TEXTURE0);
  EXPECT_EQ(static_cast<GLuint>(bound), mine);
  glDeleteTextures(1, &mine);
}

// The camera as the body sees it: the viewer's place less the body's or,
// hovering over this body, straight above it at the camera's height
// whatever the viewer's place.
TEST(MeshBodyCamera, HoveringPutsTheCameraOnTheBodysZAxis) {
  const Vec3D viewer{3, 4, 5}, body{1, 1, 1};
  const Vec3D apart = CGLPlanet3DSVR::cameraVector(false, 0.25, viewer, body);
  EXPECT_EQ(apart.x, 2);
  EXPECT_EQ(apart.z, 4);
  const Vec3D above = CGLPlanet3DSVR::cameraVector(true, 0.25, viewer, body);
  EXPECT_EQ(above.x, 0);
  EXPECT_EQ(above.y, 0);
  EXPECT_EQ(above.z, 0.25);
}
