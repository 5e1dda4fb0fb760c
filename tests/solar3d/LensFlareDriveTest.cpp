// The controller drives the Sun's lens flare: after the bodies, with flag
// 84, scaled by the field of view and faded by how much of the Sun the
// bodies cover.

#include <gtest/gtest.h>

#include <vector>

#include "SceneFixture.h"
#include "astro/OVAstroLib.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "layers/CGLLensFlare.h"

using namespace scenetest;

namespace {

class LensFlareDrive : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    prefs().turnOff(OVPrefFlag::PlanetNames);
    prefs().turnOff(OVPrefFlag::LargeSunAndMoon);
    CGLLensFlare::resetForTesting();
    CGLLensFlare::getObject();
    ov::NotificationCenter::defaultCenter().post("lensFlareChanged", ov::Dict{{"id", 7}});
    CGLLensFlare::setSpriteSink([this](const CGLFlareSprite& s) { sprites.push_back(s); });
    scene = CGLSolarSystemVR::getObject(true);
    setJulianDate(2460676.5);
    scene->updateHeliocentricLocations(Visual{});
    earth = scene->m_Earth->getPositionD();
  }
  void TearDown() override {
    CGLLensFlare::setSpriteSink(nullptr);
    CGLLensFlare::resetForTesting();
    SceneTest::TearDown();
  }
  // One draw looking from the Earth at a point beside the Sun.
  void drawLooking(const Vec3D& target, double fovDegrees) {
    sprites.clear();
    const Visual v = look(earth, target, fovDegrees * kRadiansPerDegree);
    scene->draw(v, 0, nullptr, 0);
  }
  CGLSolarSystemVR* scene = nullptr;
  Vec3D earth;
  std::vector<CGLFlareSprite> sprites;
};

TEST_F(LensFlareDrive, TheSunInViewDrawsTheChosenFlare) {
  prefs().turnOn(OVPrefFlag::LensFlare);
  drawLooking(Vec3D{}, 25);  // the Sun in the middle
  ASSERT_EQ(sprites.size(), CGLLensFlare::getObject().flares().size());
  ASSERT_FALSE(sprites.empty());
  // The white-light style's first element: the Sun's centre, size 0.9 at a
  // 25-degree view (scale 1), full strength with nothing in front.
  EXPECT_EQ(sprites[0].flare->getNameString(), "whiteCenter.png");
  EXPECT_NEAR(sprites[0].size, 0.9, 1e-5);
  EXPECT_NEAR(sprites[0].alpha, 1, 1e-6);
  EXPECT_NEAR(sprites[0].point.x, 0, 0.5);
  EXPECT_NEAR(sprites[0].point.y, 0, 0.5);

  // A wider view scales it down; large Sun and Moon five times up, but never
  // beyond its size at 25 degrees, nor does a narrower view.
  drawLooking(Vec3D{}, 50);
  EXPECT_NEAR(sprites[0].size, 0.45, 1e-5);
  prefs().turnOn(OVPrefFlag::LargeSunAndMoon);
  drawLooking(Vec3D{}, 250);
  EXPECT_NEAR(sprites[0].size, 0.45, 1e-5);
  drawLooking(Vec3D{}, 50);
  EXPECT_NEAR(sprites[0].size, 0.9, 1e-5);
  prefs().turnOff(OVPrefFlag::LargeSunAndMoon);
  drawLooking(Vec3D{}, 12.5);
  EXPECT_NEAR(sprites[0].size, 0.9, 1e-5);

  // The Sun off to one side (about 15 degrees): its flare starts there.
  const double across = 40 / std::hypot(earth.x, earth.z);
  drawLooking(Vec3D{earth.z * across, 0, -earth.x * across}, 60);
  ASSERT_FALSE(sprites.empty());
  EXPECT_GT(std::hypot(sprites[0].point.x, sprites[0].point.y), 5);
}

TEST_F(LensFlareDrive, ABodyInFrontOfTheSunDimsItsFlare) {
  prefs().turnOn(OVPrefFlag::LensFlare);
  // Venus in front of the Sun, 2012 June 6.
  prefs().setLatLong(3, 0, 0, std::nullopt);
  const double jd = 2456084.5 + 1.5 / 24;
  setJulianDate(jd);
  scene->updateHeliocentricLocations(Visual{});
  earth = scene->m_Earth->getPositionD();
  CGLViewState::current().viewer = earth;
  drawLooking(Vec3D{}, 2);
  const double covered = scene->getSunCoveredFraction();
  EXPECT_GT(covered, 0.05);
  ASSERT_FALSE(sprites.empty());
  EXPECT_NEAR(sprites[0].alpha, 1 - covered, 1e-6);
}

TEST_F(LensFlareDrive, NoFlareWithoutTheFlagOrWithTheSunBehind) {
  prefs().turnOff(OVPrefFlag::LensFlare);
  drawLooking(Vec3D{}, 25);
  EXPECT_TRUE(sprites.empty());
  prefs().turnOn(OVPrefFlag::LensFlare);
  const Vec3D away{2 * earth.x, 2 * earth.y, 2 * earth.z};
  drawLooking(away, 25);
  EXPECT_TRUE(sprites.empty());
}

}  // namespace
