// "testSomethingA" in GL: the comet, then the test sprite (the bar picture
// as a magenta flare element of size 16) at (100, 400) from the screen's
// centre, which lies outside the test surface: the sprite is checked where
// the lens flare's sprite sink receives it, and the draw itself for errors.

#include <gtest/gtest.h>

#include "devtools/OVTest.h"
#include "gfx/GLFixture.h"
#include "layers/CGLLensFlare.h"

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
