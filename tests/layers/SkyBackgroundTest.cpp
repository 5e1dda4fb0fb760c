// The Milky Way against the sky's own coordinates, and what the ground, the
// airglow and night vision do to the sky below them (their gates are the sky
// view's: tests/app/SkyLayersEndToEndTest.cpp).

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>

#include "LayerFixture.h"
#include "layers/BackgroundReads.h"
#include "layers/CGLAirGlow.h"
#include "layers/CGLGround.h"
#include "layers/CGLMilkyWay.h"
#include "layers/CGLSkyPassSteps.h"
#include "layers/CGLStarEngine.h"
#include "layers/OVNightVision.h"
#include "support/ViewSize.h"

using namespace layertest;

namespace {

class MilkyWay : public LayerTest {
 protected:
  // The picture, decoded in the background, is in for every pass looked at.
  void SetUp() override {
    LayerTest::SetUp();
    BackgroundReads::setWait(BackgroundReads::Wait::EveryPass);
  }
  void TearDown() override {
    BackgroundReads::setWait(BackgroundReads::Wait::Never);
    LayerTest::TearDown();
  }
  // Mean brightness (0..765) of the frame with the view aimed at a J2000 place.
  double meanAt(CGLMilkyWay& milkyWay, double ra, double dec, double fov) {
    Visual visual;
    aimRADec(visual, ra, dec, fov);
    clearTo(0, 0, 0, 1);
    milkyWay.draw(&visual);
    return brightness() / (kSize * kSize);
  }
};

TEST_F(MilkyWay, BrightTowardsTheGalacticCentreDarkAtThePolesAndTheCloudsInPlace) {
  prefs().turnOn(OVPrefFlag::EnhancedMilkyWay);
  prefs().turnOff(OVPrefFlag::NightVision);
  CGLMilkyWay milkyWay;
  ASSERT_NE(milkyWay.sphere().program(), 0u);
  EXPECT_EQ(milkyWay.sphere().vertexCount(), 72);

  const double centre = meanAt(milkyWay, 266.405, -28.936, 30);
  const double north = meanAt(milkyWay, 192.859, 27.128, 30);
  const double south = meanAt(milkyWay, 12.859, -27.128, 30);
  EXPECT_GT(centre, 60);
  EXPECT_GT(centre, 6 * north);
  EXPECT_GT(centre, 6 * south);

  // The Large Magellanic Cloud: the light of the frame's brightest pixels
  // gathers within 2 degrees of its catalogue place.
  Visual visual;
  aimRADec(visual, 80.894, -69.756, 24);
  clearTo(0, 0, 0, 1);
  milkyWay.draw(&visual);
  const std::vector<uint8_t> f = frame();
  int top = 0;
  for (size_t i = 0; i < f.size(); i += 4) top = std::max(top, f[i] + f[i + 1] + f[i + 2]);
  double sx = 0, sy = 0, sw = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const uint8_t* p = &f[(static_cast<size_t>(y) * kSize + x) * 4];
      const double w = p[0] + p[1] + p[2] - 0.4 * top;
      if (w <= 0) continue;
      sx += w * (x + 0.5);
      sy += w * (y + 0.5);
      sw += w;
    }
  ASSERT_GT(sw, 0);
  const double degreesPerPixel = 24.0 / kSize;
  const double offset = std::hypot(sx / sw - kSize / 2.0, sy / sw - kSize / 2.0) * degreesPerPixel;
  EXPECT_LT(offset, 2.0);
  // And the cloud itself lies there: the disc of 2 degrees around the place
  // is bright (a picture turned upside down puts dark sky there).
  double core = 0;
  int n = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      if (std::hypot(x + 0.5 - kSize / 2.0, y + 0.5 - kSize / 2.0) * degreesPerPixel < 2) {
        const uint8_t* p = &f[(static_cast<size_t>(y) * kSize + x) * 4];
        core += p[0] + p[1] + p[2];
        ++n;
      }
  EXPECT_GT(core / n, 100);
}

// Off-screen the first pass goes without the Milky Way (its texture is not
// made yet) and the second waits for the whole picture.
TEST_F(MilkyWay, OffScreenTheFirstPassGoesWithoutItAndTheSecondShowsItWhole) {
  BackgroundReads::setWait(BackgroundReads::Wait::AfterTheFirstPass);
  prefs().turnOn(OVPrefFlag::EnhancedMilkyWay);
  prefs().turnOff(OVPrefFlag::NightVision);
  CGLMilkyWay milkyWay;
  EXPECT_EQ(meanAt(milkyWay, 266.405, -28.936, 30), 0);
  EXPECT_GT(meanAt(milkyWay, 266.405, -28.936, 30), 60);
}

TEST_F(MilkyWay, IntensityFollowsTheEnhancedSettingAndNightVision) {
  CGLMilkyWay milkyWay;
  const struct {
    bool enhanced, night;
    float intensity;
  } cases[] = {{true, false, 1.0f}, {false, false, 0.35f}, {true, true, 0.3f}, {false, true, 0.105f}};
  Visual visual;
  aimAzEl(visual, 0, 30, 60);
  for (const auto& c : cases) {
    if (c.enhanced)
      prefs().turnOn(OVPrefFlag::EnhancedMilkyWay);
    else
      prefs().turnOff(OVPrefFlag::EnhancedMilkyWay);
    if (c.night)
      prefs().turnOn(OVPrefFlag::NightVision);
    else
      prefs().turnOff(OVPrefFlag::NightVision);
    milkyWay.draw(&visual);
    GLfloat sent = -1;
    glGetUniformfv(milkyWay.sphere().program(), milkyWay.sphere().uniforms().Intensity, &sent);
    EXPECT_NEAR(sent, c.intensity, 1e-6) << c.enhanced << c.night;
  }
  // It paints the background: no blending, no depth test, vertex array 0 left bound.
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  GLint vao = -1;
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
  EXPECT_EQ(vao, 0);
}

TEST_F(MilkyWay, TheStarEngineDrawsItFirstOnceAttached) {
  prefs().turnOn(OVPrefFlag::EnhancedMilkyWay);
  prefs().turnOff(OVPrefFlag::NightVision);
  prefs().setStarLimitingMagnitude(-2);  // next to no stars: the background shows
  CGLStarEngine& stars = *CGLStarEngine::getObject(true);
  Visual visual;
  aimRADec(visual, 266.405, -28.936, 30);
  clearTo(0, 0, 0, 1);
  stars.draw(visual);
  const double starsOnly = brightness();
  CGLSkyPassSteps::attachToStarEngine(stars.engine());
  clearTo(0, 0, 0, 1);
  stars.draw(visual);
  const double attached = brightness();
  EXPECT_GT(attached / (kSize * kSize), starsOnly / (kSize * kSize) + 60);
  // Attached again, the engine keeps the Milky Way it has.
  CGLSkyPassSteps::attachToStarEngine(stars.engine());
  clearTo(0, 0, 0, 1);
  stars.draw(visual);
  EXPECT_EQ(brightness(), attached);
  CGLStarEngine::resetForTesting();
  CGLAirGlow::resetForTesting();
}

class GroundLayers : public LayerTest {
 protected:
  void TearDown() override {
    CGLGround::resetForTesting();
    CGLAirGlow::resetForTesting();
    OVNightVision::resetForTesting();
    LayerTest::TearDown();
  }
  // The middle pixel after the ground (and the airglow) over a grey sky.
  std::vector<int> afterGround(double az, double el, float grey, bool airglow = false) {
    Visual visual;
    aimAzEl(visual, az, el, 40);
    clearTo(grey, grey, grey, 1);
    CGLGround::getObject().draw(&visual);
    if (airglow) CGLAirGlow::getObject().draw(&visual);
    return pixelAt(kSize / 2, kSize / 2);
  }
};

TEST_F(GroundLayers, TheGroundTintsBelowTheHorizon) {
  // 2 x (0.3, 0.4, 0.66) x 0.7 x 0.5: the grey sky below the horizon.
  EXPECT_PIXEL_NEAR(afterGround(0, -30, 0.5f), 54, 71, 118, 255, 2);
  EXPECT_PIXEL_NEAR(afterGround(200, -80, 0.5f), 54, 71, 118, 255, 2);
  EXPECT_PIXEL_NEAR(afterGround(0, 30, 0.5f), 128, 128, 128, 255, 1);
}

TEST_F(GroundLayers, TheAirglowBrightensJustAboveTheHorizon) {
  ASSERT_GT(CGLAirGlow::getObject().textureName(), 0);
  const std::vector<int> low = afterGround(90, 3, 0, true), high = afterGround(90, 60, 0, true),
                         below = afterGround(90, -20, 0, true);
  EXPECT_GT(low[2], 40);
  EXPECT_GT(low[2], low[0]);  // blue
  EXPECT_LT(high[2], low[2] / 4);
  EXPECT_EQ(below[2], 0);
}

// The airglow's picture is black below the horizon, so its bowl leaves out
// the sphere below (a pass over the ground for nothing) but for the sliver
// that linear filtering still lights: it adds the light the whole sphere
// added, in both window shapes, at the horizon (at 5 degrees the sliver is
// 30 pixels high), above and below it, and spends no pass looking down.
TEST_F(GroundLayers, TheAirglowAddsTheWholeSpheresLightWithoutDrawingBelowTheHorizon) {
  CGLAirGlow& airglow = CGLAirGlow::getObject();
  ASSERT_GT(airglow.textureName(), 0);
  // What the sphere's every cell drew: the same program, picture and blend.
  CGLSphereLayer sphere(std::make_unique<CGLSphereVR>(1, 45 * kRadiansPerDegree), "airglowShader", "airglow");
  ASSERT_NE(sphere.program(), 0u);
  struct View {
    double az, el, fov;
    bool drawsSomething;
  };
  const View views[] = {{90, 0, 65, true},   {200, 10, 30, true}, {0, -20, 65, true},   {45, 0.5, 5, true},
                        {300, 60, 90, true}, {0, -90, 60, false}, {120, -45, 40, false}};
  for (ovtest::Size shape : {ovtest::kLandscape, ovtest::kPortrait}) {
    ovtest::ViewSize size(*surface(), shape);
    for (const View& v : views) {
      SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height() << ", azimuth " << v.az
                                      << ", elevation " << v.el << ", field " << v.fov);
      vm().setFOV(0, 2, v.fov);
      vm().setLookangles(0, v.az * kRadiansPerDegree, v.el * kRadiansPerDegree);
      Visual visual;
      m_Builder.buildVisual(visual, 0, 1, 0, size.width(), size.height());
      size.read();  // bound and sized

      glClearColor(0.1f, 0.1f, 0.1f, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      GLuint query = 0;
      glGenQueries(1, &query);
      glBeginQuery(GL_ANY_SAMPLES_PASSED, query);
      airglow.draw(&visual);
      glEndQuery(GL_ANY_SAMPLES_PASSED);
      GLuint drew = 0;
      glGetQueryObjectuiv(query, GL_QUERY_RESULT, &drew);
      glDeleteQueries(1, &query);
      EXPECT_EQ(drew != 0, v.drawsSomething);
      const ov::Image bowl = size.read();

      glClear(GL_COLOR_BUFFER_BIT);
      sphere.bind(visual.azElRotation, visual.projection);
      glUniform1i(sphere.uniforms().Texture, CGLAirGlow::kTextureUnit);
      glActiveTexture(GL_TEXTURE0 + CGLAirGlow::kTextureUnit);
      glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(airglow.textureName()));
      glEnable(GL_BLEND);
      glBlendFunc(GL_ONE, GL_ONE);
      sphere.drawStrip();
      glActiveTexture(GL_TEXTURE0);
      const ov::Image whole = size.read();

      int worst = 0, lit = 0;
      for (int y = 0; y < bowl.height; ++y)
        for (int x = 0; x < bowl.width; ++x)
          for (int c = 0; c < 3; ++c) {
            worst = std::max(worst, std::abs(bowl.pixel(x, y)[c] - whole.pixel(x, y)[c]));
            lit += c == 2 && whole.pixel(x, y)[c] > 26;
          }
      EXPECT_LE(worst, 1);
      if (v.drawsSomething && v.el < 30) {
        EXPECT_GT(lit, 1000) << "the glow shows";
      }
    }
  }
}

TEST_F(GroundLayers, NightVisionKeepsOnlyTheRedDoubled) {
  Visual visual;
  aimAzEl(visual, 0, 30, 60);
  const struct {
    float r, g, b;
    int red;
  } cases[] = {{1, 1, 1, 255}, {0.3f, 0.6f, 0.9f, 153}, {0, 1, 1, 0}};
  for (const auto& c : cases) {
    clearTo(c.r, c.g, c.b, 1);
    OVNightVision::getObject().draw(&visual);
    EXPECT_PIXEL_NEAR(pixelAt(kSize / 2, 3), c.red, 0, 0, 255, 1);
    EXPECT_PIXEL_NEAR(pixelAt(2, kSize - 3), c.red, 0, 0, 255, 1);
  }
  // The globe covers the view in every frame of reference.
  prefs().turnOn(OVPrefFlag::ChartMode);
  aimAzEl(visual, 0, 30, 60);
  clearTo(1, 1, 1, 1);
  OVNightVision::getObject().draw(&visual);
  EXPECT_PIXEL_NEAR(pixelAt(kSize / 2, kSize / 2), 255, 0, 0, 255, 1);
}

}  // namespace
