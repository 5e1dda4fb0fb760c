#include <GLES3/gl3.h>

#include "platform/gl/GLSurface.h"
#include "platform/kit/KitFixture.h"
#include "platform/kit/View.h"

using namespace ov::kit;

namespace {

class Compositing : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    m_Surface = ov::GLSurface::createHeadless(128, 96);
    if (!m_Surface) GTEST_SKIP() << "no EGL surface";
  }
  void TearDown() override {
    if (m_Surface) {
      m_Surface->makeCurrent();
      screen().releaseGraphics();
    }
    KitTest::TearDown();
  }
  // A blue sky, then the interface at 2 pixels a point over it.
  ov::Image frame() {
    m_Surface->makeCurrent();
    glBindFramebuffer(GL_FRAMEBUFFER, m_Surface->framebuffer());
    glViewport(0, 0, 128, 96);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    screen().composite(m_Surface->framebuffer(), 128, 96, 2.0f);
    return m_Surface->readPixels();
  }
  static void expectPixel(const ov::Image& img, int x, int y, int r, int g, int b, const char* what) {
    const uint8_t* p = img.pixel(x, y);
    EXPECT_NEAR(p[0], r, 3) << what;
    EXPECT_NEAR(p[1], g, 3) << what;
    EXPECT_NEAR(p[2], b, 3) << what;
  }
  std::unique_ptr<ov::GLSurface> m_Surface;
};

}  // namespace

TEST_F(Compositing, ViewsLandWherePointsSayBlendedByAlphaAndClipped) {
  auto panel = View::make(Rect{4, 4, 20, 20});
  panel->setBackgroundColor(Color::rgba(1, 0, 0));
  panel->setClipsToBounds(true);
  auto child = View::make(Rect{10, 10, 30, 5});  // reaches out of the panel
  child->setBackgroundColor(Color::rgba(0, 1, 0));
  panel->addSubview(child);
  auto glass = View::make(Rect{40, 4, 10, 10});
  glass->setBackgroundColor(Color::rgba(1, 1, 1));
  glass->setAlpha(0.5f);
  root().addSubview(panel);
  root().addSubview(glass);

  ov::Image img = frame();
  EXPECT_EQ(screen().size(), (Size{64, 48})) << "the root follows the framebuffer";
  expectPixel(img, 2 * 6, 2 * 6, 255, 0, 0, "panel");
  expectPixel(img, 2 * 20, 2 * 16, 0, 255, 0, "child inside the panel");
  expectPixel(img, 2 * 30, 2 * 16, 0, 0, 255, "child clipped at the panel's edge");
  expectPixel(img, 2 * 2, 2 * 2, 0, 0, 255, "sky");
  expectPixel(img, 2 * 45, 2 * 9, 128, 128, 255, "half-transparent white over blue");
}

TEST_F(Compositing, MovingAndFadingReuseTheTextureAContentChangeRedraws) {
  auto box = View::make(Rect{0, 0, 10, 10});
  box->setBackgroundColor(Color::rgba(1, 0, 0));
  root().addSubview(box);
  frame();
  const auto rasters = screen().rasterCount();
  EXPECT_EQ(rasters, 1u);
  box->setOrigin({30, 20});
  box->setAlpha(0.8f);
  ov::Image moved = frame();
  EXPECT_EQ(screen().rasterCount(), rasters);
  expectPixel(moved, 2 * 35, 2 * 25, 204, 0, 51, "moved and faded");
  expectPixel(moved, 2 * 5, 2 * 5, 0, 0, 255, "gone from the old place");
  box->setBackgroundColor(Color::rgba(0, 1, 0));
  box->setAlpha(1);
  ov::Image recoloured = frame();
  EXPECT_EQ(screen().rasterCount(), rasters + 1);
  expectPixel(recoloured, 2 * 35, 2 * 25, 0, 255, 0, "recoloured");
}

TEST_F(Compositing, AScaledViewShrinksAboutItsCentre) {
  auto box = View::make(Rect{12, 4, 40, 40});  // centre (32, 24)
  box->setBackgroundColor(Color::rgba(1, 1, 0));
  box->setScale(0.5f);                         // covers 22..42 x 14..34
  root().addSubview(box);
  ov::Image img = frame();
  expectPixel(img, 2 * 32, 2 * 24, 255, 255, 0, "centre");
  expectPixel(img, 2 * 24, 2 * 16, 255, 255, 0, "inside the shrunk box");
  expectPixel(img, 2 * 16, 2 * 8, 0, 0, 255, "outside it");
}

TEST_F(Compositing, TheSoftwareSnapshotAgreesWithTheCompositedFrame) {
  auto box = View::make(Rect{10, 10, 20, 10});
  box->setBackgroundColor(Color::rgba(1, 0, 0));
  box->setCornerRadius(3);
  root().addSubview(box);
  screen().setSize({64, 48});
  ov::Image shot = screen().snapshot(2.0f);
  ASSERT_EQ(shot.width, 128);
  EXPECT_EQ(shot.pixel(40, 30)[0], 255);
  EXPECT_EQ(shot.pixel(40, 30)[3], 255);
  EXPECT_EQ(shot.pixel(4, 4)[3], 0) << "transparent where no view is";
  EXPECT_LT(shot.pixel(20, 20)[3], 128) << "the rounded corner is cut";
  ov::Image blurred = shot;
  boxBlur(blurred, 3);
  EXPECT_GT(blurred.pixel(18, 30)[3], 0) << "spread beyond the edge";
  EXPECT_LT(blurred.pixel(22, 30)[3], 255);
}
