#include <algorithm>
#include <cmath>

#include "GLFixture.h"
#include "gfx/CGLFrameBufferObject.h"
#include "gfx/CGLTexture2D.h"
#include "gfx/Texture2D.h"
#include "support/TestSupport.h"
#include "support/ViewSize.h"

namespace {

class Sprite : public GLTest {
 protected:
  // A white picture of the given size, written where the sprite can load it.
  std::string whitePicture(int w, int h) {
    ov::Image image;
    image.width = w;
    image.height = h;
    image.pixels.assign(static_cast<size_t>(w) * h * 4, 255);
    const std::string path = ovtest::makeTempDir("sprite") + "/white.png";
    EXPECT_TRUE(image.savePNG(path));
    return path;
  }
  // Columns and rows of the frame whose red channel is lit.
  void litExtent(int& left, int& right, int& top, int& bottom) {
    ov::Image frame = surface()->readPixels();
    left = top = kSize;
    right = bottom = -1;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        if (frame.pixel(x, y)[0] > 128) {
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
  }
};

}  // namespace

TEST_F(Sprite, FlaresKeepTheTextureShapeAndFollowTheSplitView) {
  auto flare = CGLTexture2D::initWithImageFile(whitePicture(64, 32));
  ASSERT_TRUE(flare);
  EXPECT_EQ(flare->getKeyName(), "lensFlare");
  clearTo(0, 0, 0, 1);
  // Size 5 on a 64 x 64 screen: (2 x 0.5 x 1, 0.5) of the unit square, that
  // is 1 x 0.5 in device coordinates, 32 x 16 pixels around the centre.
  flare->drawFlareAt(CGLPoint{0, 0}, 5, 1, 0, 0, 1, 0);
  int left, right, top, bottom;
  litExtent(left, right, top, bottom);
  EXPECT_NEAR(left, 16, 1);
  EXPECT_NEAR(right, 47, 1);
  EXPECT_NEAR(top, 24, 1);
  EXPECT_NEAR(bottom, 39, 1);
  // A quarter turn stands it upright.
  clearTo(0, 0, 0, 1);
  flare->drawFlareAt(CGLPoint{0, 0}, 5, 1, 0, 0, 1, 90);
  litExtent(left, right, top, bottom);
  EXPECT_NEAR(right - left, 15, 1);
  EXPECT_NEAR(bottom - top, 31, 1);

  // Split view: W is halved before every ratio, so x = W/2 is the right edge.
  prefs().turnOn(OVPrefFlag::VRSplitView);
  clearTo(0, 0, 0, 1);
  flare->drawFlareAt(CGLPoint{16, 0}, 2.5f, 1, 0, 0, 1, 0);
  litExtent(left, right, top, bottom);
  EXPECT_NEAR(left, 48, 1);
  EXPECT_EQ(right, 63);
  prefs().turnOff(OVPrefFlag::VRSplitView);
  glDisable(GL_BLEND);
}

TEST_F(Sprite, RectangleDrawsFillTheRectangleFromTheTopLeft) {
  auto sprite = CGLTexture2D::initWithImageFile(whitePicture(8, 8), 3);
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->getAlignment(), 3u);
  sprite->setColor(1, 0, 0, 1);
  clearTo(0, 0, 0, 1);
  sprite->drawInRect(CGLRect{8, 4, 16, 24});
  int left, right, top, bottom;
  litExtent(left, right, top, bottom);
  EXPECT_EQ(left, 8);
  EXPECT_EQ(right, 23);
  EXPECT_EQ(top, 4);
  EXPECT_EQ(bottom, 27);

  // Index 7 behaves like 3.
  auto seven = CGLTexture2D::initWithImageFile(whitePicture(8, 8), 7);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(seven->getSquareVertexData()[i], sprite->getSquareVertexData()[i]);

  // The split view draws into the left half and leaves the viewport so.
  prefs().turnOn(OVPrefFlag::VRSplitView);
  sprite->drawInRect(CGLRect{0, 0, 8, 8});
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], kSize / 2);
  EXPECT_EQ(viewport[3], kSize);
  prefs().turnOff(OVPrefFlag::VRSplitView);

  // A sprite without its picture draws nothing and does not fail.
  auto missing = CGLTexture2D::initWithImageFile("noSuchSprite.png");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->getSize().width, 0);
  clearTo(0, 0, 0, 1);
  missing->drawFlareAt(CGLPoint{0, 0}, 1, 1, 1, 1, 1, 0);
  missing->draw(CGLPoint{10, 10}, 1, 1, 1, 1, 1, 0);
  MATRIXD projection;
  matrixIdentityD(projection);
  missing->draw(0.0, 1.0, false, projection, 10.0, 10.0, 0.5);
  EXPECT_PIXEL_NEAR(pixelAt(32, 32), 0, 0, 0, 255, 0);
  glDisable(GL_BLEND);
}

using FrameBuffer = GLTest;

TEST_F(FrameBuffer, DrawIntoTheTargetAndShowItOnTheScreen) {
  auto target = CGLFrameBufferObject::init(0, "defaultShader", 32, 32);
  ASSERT_TRUE(target);
  EXPECT_NE(target->getHandle(), 0u);
  EXPECT_TRUE(glIsTexture(target->getName(0)));

  // Into the target: cleared, then a red quad over its left half.
  target->drawIntoPreamble(0, -1, true);
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 32);
  auto red = CGLDisplayable::initWithKey("defaultShader", 1);
  red->alignGeometry(3);
  red->setColor(1, 0, 0, 1);
  const std::vector<uint8_t> white(16, 255);
  auto whiteTexture = Texture2D::initWithData(white.data(), 1, 2, 2, CGLSize{2, 2});
  MATRIXD modelview, projection;
  matrixIdentityD(modelview);
  matrixOrthoD(projection, 0, 2, 0, 1, -1, 1);
  red->draw(modelview, projection, static_cast<int32_t>(whiteTexture->name()));

  // Without clearing, the contents stay.
  target->drawIntoPreamble(0, -1, false);
  auto texels = readTexture(target->getName(0), 32, 32);
  ASSERT_EQ(texels.size(), 32u * 32 * 4);
  EXPECT_EQ(texels[(16 * 32 + 4) * 4], 255);
  EXPECT_EQ(texels[(16 * 32 + 28) * 4], 0);

  // Onto the screen, over blue, in the top-right quarter.
  clearTo(0, 0, 1, 1);
  target->alignGeometry(3);
  target->drawToScreen(CGLRect{32, 0, 32, 32});
  EXPECT_PIXEL_NEAR(pixelAt(36, 16), 255, 0, 255, 255, 2);  // red over blue, added
  EXPECT_PIXEL_NEAR(pixelAt(60, 16), 0, 0, 255, 255, 2);    // black leaves blue
  EXPECT_PIXEL_NEAR(pixelAt(36, 48), 0, 0, 255, 255, 0);    // outside the rectangle
  EXPECT_PIXEL_NEAR(pixelAt(10, 16), 0, 0, 255, 255, 0);
  glDisable(GL_BLEND);

  // A framebuffer that is not complete is no target.
  EXPECT_FALSE(CGLFrameBufferObject::init(0, "defaultShader", 0, 0));
  EXPECT_TRUE(logged("is not complete"));
  surface()->bindDrawable();
}

// In a window that is not square a turned sprite keeps its shape: a 2:1
// picture turned by q fills the box of a 2:1 rectangle turned by q, in pixels
// (the turn came after the stretch to the window's shape and sheared it:
// the chroma ring of the lens flare was drawn as a tilted ellipse).
TEST_F(Sprite, TurnedSpritesKeepTheirShapeInWideAndTallWindows) {
  auto flare = CGLTexture2D::initWithImageFile(whitePicture(64, 32));
  ASSERT_TRUE(flare);
  for (const ovtest::Size shape : {ovtest::kLandscape, ovtest::kPortrait}) {
    ovtest::ViewSize size(*surface(), shape);
    for (const float degrees : {0.0f, 30.0f, 90.0f, 135.0f}) {
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      flare->drawFlareAt(CGLPoint{0, 0}, 5, 1, 0, 0, 1, degrees);
      const ov::Image frame = size.read();
      int left = frame.width, right = -1, top = frame.height, bottom = -1;
      for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
          if (frame.pixel(x, y)[0] > 128) {
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
          }
      // Size 5: the picture is a quarter of the window's height high and
      // twice that wide, whatever the window's width.
      const double h = shape.height / 4.0, w = 2 * h, q = degrees * M_PI / 180;
      const double boxW = w * std::abs(std::cos(q)) + h * std::abs(std::sin(q));
      const double boxH = w * std::abs(std::sin(q)) + h * std::abs(std::cos(q));
      EXPECT_NEAR(right - left + 1, boxW, 3) << shape.width << "x" << shape.height << " turned " << degrees;
      EXPECT_NEAR(bottom - top + 1, boxH, 3) << shape.width << "x" << shape.height << " turned " << degrees;
      EXPECT_NEAR((left + right) / 2.0, shape.width / 2.0, 2);
      EXPECT_NEAR((top + bottom) / 2.0, shape.height / 2.0, 2);
    }
  }
}
