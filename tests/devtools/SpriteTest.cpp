// "testSomethingA" in GL: the comet, then the test sprite (the bar picture
// as a magenta flare element of size 16) at (100, 400) from the screen's
// centre, which lies outside the test surface: the sprite is checked where
// the lens flare's sprite sink receives it, and the draw itself for errors.

#include <gtest/gtest.h>

#include "devtools/OVTest.h"
#include "gfx/GLFixture.h"
#include "layers/CGLLensFlare.h"
#include "layers/DSOFixture.h"

namespace {

class SpriteTest : public GLTest {
 protected:
  void TearDown() override {
    CGLLensFlare::setSpriteSink(nullptr);
    OVTest::resetForTesting();  // its GL objects go while the context is current
    GLTest::TearDown();
  }
};

}  // namespace

TEST_F(SpriteTest, TheMagentaSpriteAtItsPlace) {
  std::vector<CGLFlareSprite> sprites;
  CGLLensFlare::setSpriteSink([&](const CGLFlareSprite& s) { sprites.push_back(s); });
  ASSERT_TRUE(OVTest::getObject().testCGTexture2D());
  ASSERT_EQ(sprites.size(), 1u);
  const CGLFlareSprite& s = sprites[0];
  EXPECT_FLOAT_EQ(s.point.x, 100);
  EXPECT_FLOAT_EQ(s.point.y, 400);
  EXPECT_FLOAT_EQ(s.size, 16);
  EXPECT_FLOAT_EQ(s.red, 1);
  EXPECT_FLOAT_EQ(s.green, 0);
  EXPECT_FLOAT_EQ(s.blue, 1);
  EXPECT_FLOAT_EQ(s.alpha, 1);
  EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));

  // Drawn for real: the picture loads (a missing one would be logged) and GL takes the draw.
  CGLLensFlare::setSpriteSink(nullptr);
  clearTo(0, 0, 0, 1);
  ASSERT_TRUE(OVTest::getObject().testCGTexture2D());
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_FALSE(logged("VerticalImage"));
}

TEST_F(SpriteTest, SkyImageDrawnMagentaAndMadeOnce) {
  // The picture's corners span RA 60..100 and Dec -16.5..22 degrees: a view
  // of 60 degrees aimed at RA 80, Dec 2 has it over its middle, its own
  // corners clear.
  MATRIXD modelview, projection;
  dsotest::lookAt(80 * kRadiansPerDegree, 2 * kRadiansPerDegree, 60 * kRadiansPerDegree, modelview, projection);
  glDisable(GL_DEPTH_TEST);
  CGLTexture3D* first = nullptr;
  for (int call = 0; call < 2; ++call) {
    clearTo(0, 0, 0, 1);
    ASSERT_TRUE(OVTest::getObject().testDrawSkyImage(modelview, projection));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    if (call == 0) first = OVTest::getObject().skyTestImage();
    EXPECT_EQ(OVTest::getObject().skyTestImage(), first);
    int tinted = 0, green = 0;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const std::vector<int> px = pixelAt(x, y);
        if (px[0] > 8) ++tinted;
        if (px[1] > 8) ++green;
      }
    EXPECT_GT(tinted, 200) << call;          // the picture's shape over the middle
    EXPECT_EQ(pixelAt(0, 0)[0], 0) << call;  // outside its corners the sky stays clear
    EXPECT_EQ(green, 0) << call;             // magenta: no green however bright the picture
  }
  EXPECT_FALSE(logged("testTint"));
}
