// The lens flare: the style kept in the user defaults and changed by
// "lensFlareChanged", the elements each style builds, and how the elements
// of each kind are placed, sized and faded.

#include <GLES3/gl3.h>

#include <set>
#include <string>
#include <vector>

#include "LayerFixture.h"
#include "layers/CGLLensFlare.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"

using namespace layertest;

namespace {

class LensFlare : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    CGLLensFlare::resetForTesting();
    CGLLensFlare::setSpriteSink([this](const CGLFlareSprite& s) { m_Sprites.push_back(s); });
    // Screen and viewport of 64 x 64 points.
    setScreenSize(2, kSize, kSize);
  }
  void TearDown() override {
    CGLLensFlare::setSpriteSink(nullptr);
    CGLLensFlare::setRandomSource(nullptr);
    CGLLensFlare::resetForTesting();
    LayerTest::TearDown();
  }
  // The sprites of one draw of the flare with the Sun at `source` (points
  // from the top left), scale 1.
  std::vector<CGLFlareSprite> drawn(CGLLensFlare& flare, CGLPoint source, float alpha) {
    m_Sprites.clear();
    flare.draw(CGLRect{0, 0, kSize, kSize}, source, 1, alpha);
    return m_Sprites;
  }
  std::vector<CGLFlareSprite> m_Sprites;
};

// Elements a style builds: its rows, a run counting as its elements.
size_t elementsOf(int style) {
  size_t n = 0;
  for (const CGLLensFlare::Row& row : CGLLensFlare::styleRows(style))
    n += row.kind == CGLLensFlare::Row::kElement ? 1 : static_cast<size_t>(row.count);
  return n;
}

TEST_F(LensFlare, TheStoredStyleOrTheSolarFlareByDefault) {
  EXPECT_EQ(CGLLensFlare::getObject().getCurrentLensFlareStyle(), 3);
  for (int64_t stored : {0, 6}) {
    CGLLensFlare::resetForTesting();
    ov::UserDefaults::standard().set(CGLLensFlare::kStyleDefault, stored);
    EXPECT_EQ(CGLLensFlare::getObject().getCurrentLensFlareStyle(), stored == 0 ? 3 : 6) << stored;
  }
  // The first draw with some strength builds the style.
  CGLLensFlare& flare = CGLLensFlare::getObject();
  EXPECT_TRUE(flare.flares().empty());
  EXPECT_EQ(drawn(flare, {32, 32}, 1).size(), elementsOf(6));
}

TEST_F(LensFlare, AChosenStyleIsStoredAndShownAtOnce) {
  CGLLensFlare& flare = CGLLensFlare::getObject();
  ov::NotificationCenter::defaultCenter().post("lensFlareChanged", ov::Dict{{"id", 5}, {"name", "Photon halo"}});
  EXPECT_EQ(flare.getCurrentLensFlareStyle(), 5);
  ASSERT_EQ(flare.flares().size(), elementsOf(5));
  EXPECT_EQ(flare.flares().front()->getNameString(), "primeCenter.png");
  ov::UserDefaults::standard().reload();
  EXPECT_EQ(ov::UserDefaults::standard().getInt(CGLLensFlare::kStyleDefault), 5);

  // A row without an id changes nothing; an unknown style leaves the flare
  // empty, drawing nothing on every draw.
  ov::NotificationCenter::defaultCenter().post("lensFlareChanged", ov::Dict{{"name", "none"}});
  EXPECT_EQ(flare.getCurrentLensFlareStyle(), 5);
  ov::NotificationCenter::defaultCenter().post("lensFlareChanged", ov::Dict{{"id", 9}});
  EXPECT_TRUE(flare.flares().empty());
  EXPECT_TRUE(drawn(flare, {32, 32}, 1).empty());
  EXPECT_TRUE(drawn(flare, {32, 32}, 1).empty());
}

TEST_F(LensFlare, EveryStyleFindsAllItsImagesAndSharesTheirTextures) {
  CGLLensFlare& flare = CGLLensFlare::getObject();
  std::set<std::string> images;
  for (int style = 1; style <= 7; ++style) {
    SCOPED_TRACE(style);
    for (const CGLLensFlare::Row& row : CGLLensFlare::styleRows(style)) {
      EXPECT_FALSE(ov::Paths::resourcePath(row.image).empty()) << row.image;
      images.insert(row.image);
    }
    flare.createFlares(style);
    EXPECT_EQ(flare.flares().size(), elementsOf(style));
  }
  EXPECT_EQ(flare.cachedTextureCount(), images.size());
  EXPECT_FALSE(logged("Unable to load"));

  // The standard style: 29 elements from 11 pictures.
  CGLLensFlare::resetForTesting();
  CGLLensFlare::getObject().createFlares(1);
  EXPECT_EQ(CGLLensFlare::getObject().flares().size(), 29u);
  EXPECT_EQ(CGLLensFlare::getObject().cachedTextureCount(), 11u);
  EXPECT_TRUE(CGLLensFlare::styleRows(8).empty());
}

TEST_F(LensFlare, RunsStepByTheRandomSource) {
  CGLLensFlare& flare = CGLLensFlare::getObject();
  for (uint32_t value : {0u, 100u, 202u}) {  // r = 0, 1 and 0 again (modulo 101)
    SCOPED_TRACE(value);
    CGLLensFlare::setRandomSource([value] { return value; });
    flare.createFlares(0);
    flare.createPolySpread2("whiteDisc3.png", 0.5f, 1.0f, 0, 4, 1.8f, 0.7f, 1);
    const double r = (value % 101) / 100.0;
    ASSERT_EQ(flare.flares().size(), 4u);
    double position = 0.7;
    for (size_t k = 0; k < 4; ++k) {
      EXPECT_NEAR(flare.flares()[k]->getVectorPosition(), position, 1e-5);
      EXPECT_NEAR(flare.flares()[k]->getSize(), k == 0 ? 1 : 1 - 0.1 - 0.3 * r, 1e-5);
      position -= 1.8 / 4 + 0.2 * r - 0.1;
    }
  }
}

TEST_F(LensFlare, NightVisionCapsTheStrengthButNotTheEdgeAndCentreFades) {
  CGLLensFlare& flare = CGLLensFlare::getObject();
  flare.createFlares(0);
  flare.createWithFile("glow.png", 0.5f, 1, 1, 1, 1, 1, 1);       // plain
  flare.createWithFile("glow.png", 0, 1, 1, 6, 1, 1, 1);          // centre, at the centre
  flare.createWithFile("edgeRainbowX.png", 1, 1, 1, 5, 1, 1, 1);  // edge, with the Sun
  const CGLPoint sunOffLeft{-50, 32};
  struct Case {
    bool night;
    float strength, plain;
  } cases[] = {{false, 1, 1}, {true, 1, 0.1f}, {true, 0.05f, 0.05f}};
  for (const Case& c : cases) {
    if (c.night)
      prefs().turnOn(OVPrefFlag::NightVision);
    else
      prefs().turnOff(OVPrefFlag::NightVision);
    const std::vector<CGLFlareSprite> s = drawn(flare, sunOffLeft, c.strength);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_FLOAT_EQ(s[0].alpha, c.plain);
    EXPECT_FLOAT_EQ(s[1].alpha, 1);  // the centre fade at the centre
    // 50 points beyond the left edge: 1 - 50 / 80.
    EXPECT_FLOAT_EQ(s[2].alpha, 0.375f);
    EXPECT_FLOAT_EQ(s[2].size, 0.5f + 0.5f * 0.375f);
  }
}

TEST_F(LensFlare, KindsPlaceTheirSpritesAlongTheLineThroughTheCentre) {
  CGLLensFlare& flare = CGLLensFlare::getObject();
  flare.createFlares(0);
  for (int type = 1; type <= 8; ++type) flare.createWithFile("glow.png", -0.5f, 1, 2, type, 1, 1, 1);
  ASSERT_EQ(flare.flares().size(), 8u);

  // With the Sun in the middle everything sits there; rings and caustics are
  // at their smallest, the centre elements at their largest.
  std::vector<CGLFlareSprite> s = drawn(flare, {32, 32}, 1);
  for (int k = 0; k < 7; ++k) {
    EXPECT_NEAR(s[k].point.x, 0, 1e-9);
    EXPECT_NEAR(s[k].point.y, 0, 1e-9);
  }
  EXPECT_LT(s[1].size, 1e-3);        // caustic
  EXPECT_LT(s[2].size, 1e-3);        // chroma ring
  EXPECT_NEAR(s[5].size, 10, 1e-3);  // centre: 5 x 2
  EXPECT_FLOAT_EQ(s[5].alpha, 1);

  // The Sun up and right of the centre: elements at -0.5 lie down and left.
  const double D = std::hypot(32.0, 32.0);
  s = drawn(flare, {52, 12}, 1);  // 20 right, 20 up
  const double d = std::hypot(10.0, 10.0);
  EXPECT_NEAR(s[0].point.x, -10, 1e-9);
  EXPECT_NEAR(s[0].point.y, -10, 1e-9);
  EXPECT_NEAR(s[1].size, 2 * 2.5 * d / D, 1e-5);
  EXPECT_NEAR(s[1].alpha, std::max(0.4, 1 - 5 * d / D), 1e-6);
  EXPECT_NEAR(s[1].rotation, 90 - (-135), 1e-4);
  EXPECT_NEAR(s[2].size, 2 * 5 * d / D, 1e-5);
  EXPECT_NEAR(s[2].alpha, std::clamp(1 - 2 * d / D, 0.4, 1.0), 1e-6);
  EXPECT_NEAR(s[3].alpha, std::clamp(1 - 2 * d / D, 0.0, 1.0), 1e-6);
  EXPECT_NEAR(s[3].rotation, -135 - 90, 1e-4);
  EXPECT_FLOAT_EQ(s[4].alpha, 0);      // edge: far from every edge
  EXPECT_NEAR(s[5].alpha, 0.9, 1e-6);  // centre: 10 points off on both axes
  // The dash keeps to the Sun's height: x = (sx - W/2) k - px.
  EXPECT_NEAR(s[7].point.x, 20 + 10, 1e-9);
  EXPECT_NEAR(s[7].point.y, 20, 1e-9);
  EXPECT_NEAR(s[7].alpha, (32 - 30) * 0.2 / 32, 1e-6);
}

TEST_F(LensFlare, HiddenUntilTheStrengthIsSetAgain) {
  CGLLensFlare& flare = CGLLensFlare::getObject();
  flare.setFrame({0, 0, kSize, kSize}, {40, 20}, 1);
  flare.setAlpha(1);
  m_Sprites.clear();
  flare.draw();
  EXPECT_EQ(m_Sprites.size(), elementsOf(3));
  m_Sprites.clear();
  flare.hide();
  flare.draw();
  flare.draw();
  EXPECT_TRUE(m_Sprites.empty());
  flare.setAlpha(0.5f);
  flare.draw();
  EXPECT_EQ(m_Sprites.size(), elementsOf(3));
}

TEST_F(LensFlare, TheSolarFlareLightsTheViewAndNightVisionDimsIt) {
  CGLLensFlare::setSpriteSink(nullptr);
  // A view of 640 x 640 points with the Sun near its upper right corner:
  // no element is near an edge or the centre, so the strength rules them all.
  setScreenSize(2, 640, 640);
  CGLLensFlare& flare = CGLLensFlare::getObject();
  glEnable(GL_CULL_FACE);  // as the Milky Way leaves it, first in the frame
  auto lit = [&](bool night) {
    if (night)
      prefs().turnOn(OVPrefFlag::NightVision);
    else
      prefs().turnOff(OVPrefFlag::NightVision);
    clearTo(0, 0, 0, 1);
    flare.draw(CGLRect{0, 0, 640, 640}, {560, 120}, 0.4f, 1);
    return brightness();
  };
  const double day = lit(false), night = lit(true);
  EXPECT_GT(night, 0);
  EXPECT_LT(night, day / 4);
  GLint vao = -1;
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
  EXPECT_EQ(vao, 0);
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
}

}  // namespace
