// The stereo pair: eye targets half the landscape screen, the left eye
// 250 km beside the right, each eye's projection on half the drawable, and
// the eye frames that bind nothing.

#include <gtest/gtest.h>

#include <cmath>

#include "gfx/CGLFrameBufferObject.h"
#include "gfx/GLFixture.h"
#include "skyview/OVViewpointManager.h"
#include "solar3d/CGLStereoView.h"

TEST(StereoView, EachEyeTargetIsHalfTheLandscapeScreenInPixels) {
  struct Case {
    double w, h, scale, width, height;
  };
  // Portrait and landscape sizes give the same target, since the longer side counts as the width.
  // 390 x 844 points at scale 3 is a 2532 x 1170 pixel landscape screen, so one eye gets 1266 x
  // 1170.
  for (const Case& c : {Case{390, 844, 3, 1266, 1170}, Case{844, 390, 3, 1266, 1170}, Case{1024, 768, 1, 512, 768}}) {
    double width = 0, height = 0;
    CGLStereoView::eyeBufferSize(c.w, c.h, c.scale, width, height);
    EXPECT_EQ(width, c.width) << c.w << " x " << c.h;
    EXPECT_EQ(height, c.height) << c.w << " x " << c.h;
  }
}

TEST(StereoView, TheLeftEyeStandsTheSeparationBesideTheRight) {
  MATRIXD rotation;
  matrixRotateYD(rotation, 0.7);  // its first column is the view's x axis
  const Vec3D location{-3, 5, 7};
  // This is 250 km in scene units of millions of km, written as the double nearest the float
  // 0.00025f. A plain 0.00025 would fail the comparisons below, which allow only 4 units in the
  // last place.
  const double d = 0.0002500000118743628;
  struct Case {
    bool hover;
    int frame;
    double x, y, z;
  };
  // Hovering ignores the rotation and the location: the z distance stays -0.2 and frame 2 moves by
  // d along plain x. Otherwise the eye starts at the location, and frame 2 moves by d along the
  // rotation's first column.
  const Case cases[] = {
      {true, 1, 0, 0, -0.2},
      {true, 2, d, 0, -0.2},
      {false, 1, -3, 5, 7},
      {false, 2, -3 + d * rotation.f[0], 5 + d * rotation.f[1], 7 + d * rotation.f[2]},
  };
  for (const Case& c : cases) {
    MATRIXD t;
    CGLStereoView::eyeTranslation(t, c.hover, c.frame, -0.2, rotation, location);
    // Elements 12 to 14 hold the translation of a column-major matrix.
    EXPECT_DOUBLE_EQ(t.f[12], c.x) << c.hover << " frame " << c.frame;
    EXPECT_DOUBLE_EQ(t.f[13], c.y) << c.hover << " frame " << c.frame;
    EXPECT_DOUBLE_EQ(t.f[14], c.z) << c.hover << " frame " << c.frame;
    // Ones on the diagonal show that the rotation only steers the offset and isn't multiplied into
    // the result.
    EXPECT_EQ(t.f[0], 1);
    EXPECT_EQ(t.f[5], 1);
  }
}

class StereoViewGL : public GLTest {
 protected:
  // The stereo view is a shared object, so it is reset after each test. Two of the tests below
  // expect no eye targets when they begin.
  void TearDown() override {
    CGLStereoView::resetForTesting();
    GLTest::TearDown();
  }
};

TEST_F(StereoViewGL, EyeFramesBindTheirTargetsAndOtherFramesLeaveTheBoundOne) {
  CGLStereoView* stereo = CGLStereoView::getObject(true);
  GLint start = 0, bound = 0;
  // The binding is read rather than taken to be 0, so the test holds for whatever framebuffer the
  // fixture draws into.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &start);
  // None of these is an eye frame: 1 is the right eye and 2 the left.
  for (int frame : {0, 3, 5, 6}) {
    stereo->setFrameToUpdate(frame);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, start) << frame;
  }
  // Two screen-sized targets: made by the first eye frame, not before.
  EXPECT_FALSE(stereo->getRightEyeFBO());
  EXPECT_FALSE(stereo->getLeftEyeFBO());
  stereo->setFrameToUpdate(1);
  // These stop the test on failure, because the handles are read through both pointers next.
  ASSERT_TRUE(stereo->getRightEyeFBO());
  ASSERT_TRUE(stereo->getLeftEyeFBO());
  EXPECT_NE(stereo->getRightEyeFBO()->getHandle(), stereo->getLeftEyeFBO()->getHandle());
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  EXPECT_EQ(static_cast<uint32_t>(bound), stereo->getRightEyeFBO()->getHandle());
  stereo->setFrameToUpdate(2);
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  EXPECT_EQ(static_cast<uint32_t>(bound), stereo->getLeftEyeFBO()->getHandle());
  // An eye frame leaves its target bound, so the starting framebuffer is put back by hand.
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(start));
}

TEST_F(StereoViewGL, EachEyeProjectsOntoHalfTheDrawable) {
  CGLStereoView* stereo = CGLStereoView::getObject(true);
  OVViewpointManager& manager = OVViewpointManager::getObject();
  const double fov = manager.getFOV(manager.getCurrentViewpointID(0), 1);
  const double degrees = fov > 0 ? fov : 35;  // 35 degrees without a current viewpoint
  MATRIXD p;
  const OVViewportRect viewport = stereo->getProjectionMatrixD(p, 200, 80);
  // Half of the 200 pixel width goes to the one eye, at the full height of 80.
  EXPECT_EQ(viewport, (OVViewportRect{0, 0, 100, 80}));
  // For a symmetric perspective this element is the cotangent of half the vertical angle; 35
  // degrees gives about 3.17.
  EXPECT_NEAR(p.f[5], 1 / std::tan(degrees / 2 * 0.017453292519943295), 1e-9);
  // The ratio of the two scales is the aspect of one eye, 100 / 80 = 1.25. Using the whole
  // drawable would give 2.5.
  EXPECT_NEAR(p.f[5] / p.f[0], 100.0 / 80, 1e-9);
  GLint gl[4];
  // The call must also set the GL viewport, not just return the rectangle.
  glGetIntegerv(GL_VIEWPORT, gl);
  EXPECT_EQ(gl[2], 100);
  EXPECT_EQ(gl[3], 80);
}

// The two-matrix draw shows the right eye's image, as the per-eye draw of
// frame 1 does with the same matrices, and never the left eye's.
TEST_F(StereoViewGL, TheTwoMatrixDrawShowsTheRightEyesImage) {
  CGLStereoView* stereo = CGLStereoView::getObject(true);
  GLint screen = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &screen);
  MATRIXD modelview, ortho;
  matrixIdentityD(modelview);
  modelview.f[14] = 1;
  matrixOrthoD(ortho, -1, 1, 0, 1, -100, 100);
  // Draws one picture on the screen framebuffer and reads it back. Binding and viewport are set
  // each time because the eye frames before it leave an eye target bound, and the black clear
  // means that any lit pixel came from drawEye.
  auto picture = [&](auto drawEye) {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screen));
    glViewport(0, 0, kSize, kSize);
    clearTo(0, 0, 0, 1);
    drawEye();
    std::vector<uint8_t> pixels(kSize * kSize * 4);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
  };
  // This has to come before the first setFrameToUpdate of an eye frame, which creates the targets.
  const std::vector<uint8_t> none = picture([&] { stereo->draw(modelview, ortho); });
  stereo->setFrameToUpdate(1);
  // Each eye is filled with a colour of its own, red for the right and green for the left, so the
  // final picture tells which target was sampled.
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  stereo->setFrameToUpdate(2);
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  const std::vector<uint8_t> right = picture([&] { stereo->draw(modelview, ortho); });
  const std::vector<uint8_t> eye1 = picture([&] { stereo->draw(modelview, 1, ortho); });
  EXPECT_EQ(right, eye1);
  int red = 0, green = 0, lit = 0;
  for (size_t i = 0; i < right.size(); i += 4) {
    // The thresholds leave room for blending or filtering at the edges of the image.
    red += right[i] > 200 && right[i + 1] < 50;
    green += right[i + 1] > 200;
    lit += none[i] > 0 || none[i + 1] > 0;
  }
  // An eighth of the frame is a lower bound that rules out an empty picture, which would also pass
  // the equality and the green check.
  EXPECT_GT(red, kSize * kSize / 8);
  EXPECT_EQ(green, 0);
  EXPECT_EQ(lit, 0) << "nothing before the eye targets are made";
}
