#include <functional>

#include "SkyLabelFixture.h"
#include "gfx/CGLSkyLabel.h"
#include "gfx/CGLTexture2D.h"

using labeltest::LabelTest;

TEST_F(LabelTest, TextScaleFollowsTheFieldOfViewOrTheGivenScale) {
  struct Case {
    double fov;         // degrees
    double givenScale;  // 0: the FOV scale
    double sizeFactor;
    float fontScale;
  };
  const Case cases[] = {
      {50, 0, 1, 0.5f},    {25, 0, 1, 1.0f},  {12.5, 0, 1, 2.0f},
      {6, 0, 1, 2.0f},     {100, 0, 1, 0.5f}, {25, 0, 2, 2.0f},  // the size factor multiplies the FOV scale
      {25, 1.5, 2, 3.0f},  // a given scale replaces the FOV scale; the size factor still applies
      {100, 1.5, 1, 1.5f},
  };
  for (const Case& c : cases) {
    viewWithFOV(c.fov);
    CGLSkyLabel label("AA", m_Font, false, 0, 0, 0, 1, 1, 1, c.sizeFactor);
    label.setFadeRange(0, 0, 0);  // no fading, so every FOV draws
    font().setScale(9);
    label.drawAtPoint(nullptr, false, 0, 10, 40, 1, c.givenScale);
    EXPECT_NEAR(font().getScale(), c.fontScale, 1e-5) << c.fov << " degrees, given " << c.givenScale;
  }

  // The scale given to drawAtPointWithScale is used alone, in the label's
  // full colour and unfaded (mode 3 has faded the text out at 6 degrees).
  viewWithFOV(6);
  CGLSkyLabel surface("AA", m_Font, false, 0, 0, 0, 0.25f, 0.5f, 0.75f, 2);
  surface.setColor(0.25f, 0.5f, 0.75f, 0.4f);
  EXPECT_EQ(surface.getFadeFactor(6 * kRadiansPerDegree), 0);
  surface.drawAtPointWithScale(nullptr, 0, 10, 40, 1.5);
  EXPECT_FLOAT_EQ(font().getScale(), 1.5f);
  const float* c = font().getColorFilter();
  EXPECT_EQ(std::vector<float>(c, c + 4), (std::vector<float>{0.25f, 0.5f, 0.75f, 0.4f}));

  // Without a viewpoint the label's reference FOV stands in: the minimum
  // scale, and fully shown.
  OVViewpointQueries::registerProvider(nullptr);
  m_View.reset();
  for (double reference : {50.0, 10.0}) {
    CGLSkyLabel label("AA", m_Font, false, 0, 0, 0, 1, 1, 1, 1);
    label.setScaleRange(0, reference * kRadiansPerDegree, 0.8, 4);
    label.drawAtPoint(nullptr, false, 0, 10, 40, 1, 0);
    EXPECT_FLOAT_EQ(font().getScale(), 0.8f) << reference;
    EXPECT_FLOAT_EQ(font().getColorFilter()[3], 1.0f) << reference;
  }
}

TEST_F(LabelTest, FadeModesAndTheirLimits) {
  using Set = std::function<void(CGLSkyLabel&)>;
  const Set mode3 = [](CGLSkyLabel&) {};  // the defaults: mode 3 between 25 and 15 degrees
  const Set mode2 = [](CGLSkyLabel& l) { l.setFadeRange(2, 90 * kRadiansPerDegree, 70 * kRadiansPerDegree); };
  const Set mode1 = [](CGLSkyLabel& l) {
    l.setFadeLimits(1, 90 * kRadiansPerDegree, 70 * kRadiansPerDegree, 25 * kRadiansPerDegree, 15 * kRadiansPerDegree);
  };
  struct Case {
    const char* what;
    Set set;
    double fov;  // degrees
    double fade;
  };
  const Case cases[] = {
      {"mode 3", mode3, 20, 0.5},
      {"mode 3", mode3, 10, 0},
      {"mode 3", mode3, 30, 1},
      {"mode 2", mode2, 80, 0.5},
      {"mode 2", mode2, 95, 0},
      {"mode 2", mode2, 60, 1},
      {"mode 1", mode1, 20, 0.7071},
      {"mode 1", mode1, 80, 0.7071},
      {"mode 1", mode1, 50, 1},
      {"mode 1", mode1, 14, 0},
      {"mode 1", mode1, 91, 0},
      {"another mode", [](CGLSkyLabel& l) { l.setFadeLimits(7, 0, 0, 0, 0); }, 1, 1},
      // Mode 3's range sets C and D only; mode 1's limits only in mode 1.
      {"mode 3 range, then mode 2",
       [](CGLSkyLabel& l) {
         l.setFadeRange(3, 40 * kRadiansPerDegree, 20 * kRadiansPerDegree);
         l.setFadeLimits(2, 0, 0, 0, 0);
       },
       80, 0.5},
      {"mode 2 range, then mode 3",
       [](CGLSkyLabel& l) {
         l.setFadeRange(2, 60 * kRadiansPerDegree, 40 * kRadiansPerDegree);
         l.setFadeLimits(3, 0, 0, 0, 0);
       },
       20, 0.5},
      {"mode 2 range, then mode 1",
       [](CGLSkyLabel& l) {
         l.setFadeRange(2, 60 * kRadiansPerDegree, 40 * kRadiansPerDegree);
         l.setFadeRange(1, 0, 0);
       },
       50, 0.7071},
      // Equal limits switch at the limit instead of dividing by zero.
      {"mode 3 at equal limits",
       [](CGLSkyLabel& l) { l.setFadeRange(3, 20 * kRadiansPerDegree, 20 * kRadiansPerDegree); }, 20, 0},
      {"mode 2 at equal limits",
       [](CGLSkyLabel& l) { l.setFadeRange(2, 20 * kRadiansPerDegree, 20 * kRadiansPerDegree); }, 20, 0},
  };
  for (const Case& c : cases) {
    CGLSkyLabel label("A", 1.0f);
    c.set(label);
    EXPECT_NEAR(label.getFadeFactor(c.fov * kRadiansPerDegree), c.fade, 1e-4) << c.what << " at " << c.fov;
  }
}

TEST_F(LabelTest, OpacityIsTheFadeTimesTheAlphaAndAFadedLabelLeavesTheFontAlone) {
  CGLSkyLabel label("A", m_Font, false, 0, 0, 0, 0.2f, 0.4f, 0.6f, 1);
  label.setColor(0.2f, 0.4f, 0.6f, 0.1f);  // the label's own alpha is not used

  viewWithFOV(20);  // half faded
  label.drawAtPoint(nullptr, false, 0, 10, 40, 0.6f, 0);
  EXPECT_TRUE(labeltest::coloursNear(fontColour(), (std::vector<float>{0.2f, 0.4f, 0.6f, 0.3f})));
  label.drawAtPoint(nullptr, true, 0, 10, 40, 0.6f, 0);
  EXPECT_TRUE(labeltest::coloursNear(fontColour(), (std::vector<float>{0.2f, 0.4f, 0.6f, 1.0f})));

  viewWithFOV(10);  // fully faded
  label.drawAtPoint(nullptr, true, 0, 10, 40, 0.0f, 0);
  EXPECT_EQ(fontColour()[3], 1.0f);

  font().setColorFilterRed(0.9f, 0.8f, 0.7f, 0.5f);
  font().setScale(1.25f);
  clearTo(0, 0, 0, 1);
  label.drawAtPoint(nullptr, false, 0, 10, 40, 1, 0);
  EXPECT_TRUE(labeltest::coloursNear(fontColour(), (std::vector<float>{0.9f, 0.8f, 0.7f, 0.5f})));
  EXPECT_EQ(font().getScale(), 1.25f);
  EXPECT_TRUE(litBox().empty());
}

// Pixels of the "W" glyph, 6 x 8 at scale 1, hanging below the pen line.
TEST_F(LabelTest, CentringAlignmentAndOffsetMoveTheText) {
  struct Case {
    const char* what;
    bool centred;
    int alignment;
    double dx, dy;
    double sizeFactor;
    double fov;
    int left, top;  // pixels, rows from the top
  };
  const Case cases[] = {
      {"at the pen", false, 1, 0, 0, 1, 25, 40, 64 - 40},
      {"centred, hanging", true, 2, 0, 0, 1, 25, 40 - 20, 64 - 40},  // 41 wide: 20 to the left
      {"centred on the anchor", true, 1, 0, 0, 1, 25, 20, 64 - 44},
      {"centred, half lower", true, 0, 0, 0, 1, 25, 20, 64 - 36},
      // The offset grows with the FOV scale (2 at 12.5 degrees), not with the size factor.
      {"offset", false, 1, 4, -6, 0.5, 12.5, 40 + 8, 64 - (40 - 12)},
  };
  for (const Case& c : cases) {
    viewWithFOV(c.fov);
    CGLSkyLabel label("W", m_Font, c.centred, 0, 0, 0, 1, 1, 1, c.sizeFactor);
    label.setAlignment(c.alignment);
    label.setOffset(c.dx, c.dy);
    label.setFadeRange(0, 0, 0);
    clearTo(0, 0, 0, 1);
    label.drawAtPoint(nullptr, false, 0, 40, 40, 1, 0);
    const labeltest::LitBox box = litBox();
    EXPECT_NEAR(box.left, c.left, 1) << c.what;
    EXPECT_NEAR(box.right - box.left + 1, 6, 1) << c.what;
    EXPECT_NEAR(box.top, c.top, 1) << c.what;
    EXPECT_NEAR(box.bottom - box.top + 1, 8, 1) << c.what;
  }
  // drawAtPointWithScale: the offset as given, centring at the given scale.
  viewWithFOV(12.5);
  CGLSkyLabel feature("W", m_Font, true, 0, 0, 0, 1, 1, 1, 3);
  feature.setAlignment(2);
  feature.setOffset(4, -6);
  clearTo(0, 0, 0, 1);
  feature.drawAtPointWithScale(nullptr, 0, 40, 40, 1);
  const labeltest::LitBox box = litBox();
  EXPECT_NEAR(box.left, 40 - 20 + 4, 1);
  EXPECT_NEAR(box.top, 64 - (40 - 6), 1);

  CGLSkyLabel label("WA", m_Font);
  font().setScale(1);
  int width = 0, height = 0;
  label.getSizeOfText(width, height);
  EXPECT_EQ(width, 46);
  EXPECT_EQ(height, 8);
}

// The icon (a meteor radiant) grows as the view narrows, without an upper
// bound, and fades as the text does.
TEST_F(LabelTest, IconGrowsAndFadesWithTheFieldOfView) {
  ov::Image white;
  white.width = white.height = 8;
  white.pixels.assign(8 * 8 * 4, 255);
  const std::string path = ovtest::makeTempDir("icon") + "/icon.png";
  ASSERT_TRUE(white.savePNG(path));
  CGLSkyLabel label("A", m_Font);
  label.drawIcon(32, 32);  // no icon: nothing
  label.setIcon(CGLTexture2D::initWithImageFile(path), 1, 0, 0);
  label.setFadeRange(0, 0, 0);  // unfaded, for the sizes

  struct Case {
    double fov;
    int side;  // pixels: 0.1 x scale of the 64-pixel screen
  };
  // Scale max(1.5 x 0.5 x 50 / FOV, 0.5): 1.875 at 20 degrees, 3.75 at 10
  // degrees if it were not faded out, 0.5 at 100 degrees.
  for (const Case& c : {Case{20, 12}, Case{100, 3}}) {
    viewWithFOV(c.fov);
    clearTo(0, 0, 0, 1);
    label.drawIcon(32, 32);
    const labeltest::LitBox box = litBox();
    EXPECT_NEAR(box.right - box.left + 1, c.side, 1) << c.fov;
    EXPECT_NEAR(box.bottom - box.top + 1, c.side, 1) << c.fov;
    EXPECT_NEAR((box.left + box.right + 1) / 2.0, 32, 1) << c.fov;
    EXPECT_NEAR((box.top + box.bottom + 1) / 2.0, 32, 1) << c.fov;
    const auto centre = pixelAt(32, 32);
    EXPECT_EQ(centre[1], 0) << "tinted red";
  }
  label.setFadeRange(3, 40 * kRadiansPerDegree, 20 * kRadiansPerDegree);
  viewWithFOV(25);  // a quarter shown
  clearTo(0, 0, 0, 1);
  label.drawIcon(32, 32);
  const int quarter = pixelAt(32, 32)[0];
  viewWithFOV(40);
  clearTo(0, 0, 0, 1);
  label.drawIcon(32, 32);
  EXPECT_GT(pixelAt(32, 32)[0], quarter + 60);
  viewWithFOV(15);  // gone
  clearTo(0, 0, 0, 1);
  label.drawIcon(32, 32);
  EXPECT_TRUE(litBox().empty());
}

TEST(SkyLabelText, LongTextsAreCutOnACharacterBoundary) {
  struct Case {
    std::string text;
    size_t kept;
  };
  const std::string e = "\xC3\xA9", euro = "\xE2\x82\xAC";
  const Case cases[] = {
      {std::string(300, 'a'), 255},        {std::string(255, 'a'), 255},
      {std::string(254, 'a') + e, 254},  // "é" would end at byte 256
      {std::string(253, 'a') + e, 255},    {std::string(252, 'a') + euro + "b", 255},
      {std::string(253, 'a') + euro, 253}, {"BO\xC3\x96TES", 7},
  };
  for (const Case& c : cases) {
    CGLSkyLabel label(c.text, 1.0f);
    EXPECT_EQ(label.getText(), c.text.substr(0, c.kept)) << c.text.size();
  }
}

TEST(SkyLabelDeathTest, SettingAColourWithoutAFontStops) {
  EXPECT_DEATH(
      {
        CGLSkyLabel label("A", 1.0f);
        label.setColor(1, 1, 1, 1);
      },
      "m_Font");
}
