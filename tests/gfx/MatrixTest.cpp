#include <cmath>

#include "GLFixture.h"
#include "core/CoreFixture.h"
#include "gfx/CGLOpenGLAdapters.h"
#include "gfx/MATRIX.h"

TEST(FloatMatrix, BuildersWriteTheNamedElementsAndZeroTheRest) {
  MATRIX m;
  matrixRotateZ(m, static_cast<float>(M_PI / 2));
  EXPECT_NEAR(m.f[0], 0, 1e-7);
  EXPECT_FLOAT_EQ(m.f[1], -1);
  EXPECT_FLOAT_EQ(m.f[4], 1);
  EXPECT_FLOAT_EQ(m.f[10], 1);
  EXPECT_FLOAT_EQ(m.f[15], 1);

  matrixOrtho(m, 0, 320, 0, 480, -1, 1);
  const float ortho[16] = {2.0f / 320, 0, 0, 0, 0, 2.0f / 480, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(m.f[i], ortho[i]) << i;

  matrixScale(m, 2, 3, 4);
  const float v[4] = {1, 1, 1, 1};
  float r[4];
  matrixMultiplyVector4(r, v, m);
  EXPECT_FLOAT_EQ(r[0], 2);
  EXPECT_FLOAT_EQ(r[1], 3);
  EXPECT_FLOAT_EQ(r[2], 4);
  EXPECT_FLOAT_EQ(r[3], 1);
}

TEST(FloatMatrix, PerspectiveWithAndWithoutTheLandscapeTurn) {
  const float fovy = 1.1344640137963142f, n = 0.0005f, fa = 25000;
  const float k = 1.0f / std::tan(fovy / 2.0f);
  MATRIX m;
  matrixPerspective(m, false, fovy, 0.5f, n, fa);
  EXPECT_FLOAT_EQ(m.f[0], 2 * k);
  EXPECT_FLOAT_EQ(m.f[5], k);
  EXPECT_FLOAT_EQ(m.f[10], (n + fa) / (n - fa));
  EXPECT_FLOAT_EQ(m.f[11], -1);
  EXPECT_FLOAT_EQ(m.f[14], 2 * fa * n / (n - fa));
  EXPECT_EQ(m.f[15], 0);

  matrixPerspective(m, true, fovy, 0.5f, n, fa);
  EXPECT_FLOAT_EQ(m.f[1], -k / 2);
  EXPECT_FLOAT_EQ(m.f[4], k);
  EXPECT_FLOAT_EQ(m.f[0], -4.371139e-8f * k / 2);
  EXPECT_NE(m.f[5], 0);
  EXPECT_FLOAT_EQ(m.f[5], k * -4.371139e-8f);
}

TEST(FloatMatrix, ProjectPointOntoTheViewportAndThroughTheCameraPlane) {
  MATRIX identity, projection;
  matrixIdentity(identity);
  const int viewport[4] = {10, 20, 200, 100};
  float x, y, w;
  EXPECT_EQ(projectPoint(identity, identity, viewport, 0.5f, -0.5f, 0, x, y, w), 1);
  EXPECT_FLOAT_EQ(x, 10 + 200 * 0.75f);
  EXPECT_FLOAT_EQ(y, 20 + 100 * 0.25f);
  EXPECT_FLOAT_EQ(w, 1);

  // A point in the camera plane has clip w 0: it is taken as 1.
  matrixPerspective(projection, false, 1.0f, 1.0f, 0.1f, 100);
  projectPoint(identity, projection, viewport, 0.2f, 0.1f, 0, x, y, w);
  EXPECT_EQ(w, 1);
  EXPECT_TRUE(std::isfinite(x));
  EXPECT_TRUE(std::isfinite(y));
}

using ScreenProjection = CoreTest;

TEST_F(ScreenProjection, SkyAndScenePointsLandOnTheStoredScreen) {
  setScreenSize(2, 400, 200);
  MATRIXD identity, projection;
  matrixIdentityD(identity);
  float x, y, z;
  projectToScreen(identity, identity, 0.5f, -0.5f, 0.25f, x, y, z);
  EXPECT_FLOAT_EQ(x, 300);
  EXPECT_FLOAT_EQ(y, 50);
  EXPECT_FLOAT_EQ(z, 0.25f);
  // The sky point (0, 0, 1) is the scene point (0, 1, 0).
  projectSkyPointToScreen(identity, identity, 0, 0, 1, x, y, z);
  EXPECT_FLOAT_EQ(x, 200);
  EXPECT_FLOAT_EQ(y, 200);
  double dx, dy, dz;
  projectSkyPointToScreenD(identity, identity, 0.5, -1, 0, dx, dy, dz);
  EXPECT_DOUBLE_EQ(dx, 300);
  EXPECT_DOUBLE_EQ(dy, 100);
  EXPECT_DOUBLE_EQ(dz, 1);

  // The split view halves the width.
  prefs().turnOn(OVPrefFlag::VRSplitView);
  projectToScreen(identity, identity, 1, 0, 0, x, y, z);
  EXPECT_FLOAT_EQ(x, 200);
  prefs().turnOff(OVPrefFlag::VRSplitView);

  // A point in the camera plane stays finite and lies behind (clip z < 0).
  matrixPerspectiveD(projection, false, 1.0, 2.0, 0.1, 100);
  projectToScreenD(identity, projection, 0.3, 0.2, 0, dx, dy, dz);
  EXPECT_TRUE(std::isfinite(dx));
  EXPECT_TRUE(std::isfinite(dy));
  EXPECT_LT(dz, 0);
}

using FixedFunction = GLTest;

TEST_F(FixedFunction, OnlyTheBlendFunctionAndTheMatrixModeTakeEffect) {
  CGLOpenGLAdapters& gl = CGLOpenGLAdapters::getObject();
  EXPECT_EQ(&gl, &CGLOpenGLAdapters::getObject());
  GLint viewportBefore[4];
  glGetIntegerv(GL_VIEWPORT, viewportBefore);
  const MATRIX before = gl.currentModelview();

  gl.gmMatrixMode(0x1701);
  for (int i = 0; i < 3; ++i) gl.gmPopMatrix();  // more pops than pushes
  gl.gmPushMatrix();
  gl.gmLoadIdentity();
  gl.gmOrthof(0, 1, 0, 1, -1, 1);
  gl.gmPerspective(60, 1, 0.1f, 10);
  gl.gmRotatef(30, 0, 0, 1);
  gl.gmScaleSizeX(2, 2, 2);
  gl.gmTranslatefx(1, 2, 3);
  gl.gmuObliquity();
  const float data[8] = {};
  gl.gmEnableClientState(0x8074);
  gl.gmTexCoordPointer(2, GL_FLOAT, 0, data);
  gl.gmColor4f(1, 0, 0, 1);
  gl.gmPointSize(4);
  gl.gmShadeModel(0x1D01);
  gl.gmBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  setOrthoProjection(0, 64, 0, 64);

  EXPECT_EQ(gl.getMatrixMode(), 0x1701);
  GLint src = 0, dst = 0;
  glGetIntegerv(GL_BLEND_SRC_RGB, &src);
  glGetIntegerv(GL_BLEND_DST_RGB, &dst);
  EXPECT_EQ(src, GL_SRC_ALPHA);
  EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
  GLint viewportAfter[4];
  glGetIntegerv(GL_VIEWPORT, viewportAfter);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(viewportAfter[i], viewportBefore[i]);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(gl.currentModelview().f[i], before.f[i]);
  gl.gmMatrixMode(0x1700);
  glBlendFunc(GL_ONE, GL_ZERO);

  // Projection with the held matrices: the identity maps (0.5, 0.5) to the
  // viewport's three-quarter point, y mirrored first.
  float x, y, w;
  projectWithCurrentMatrices(0.5f, -0.5f, 0, x, y, w);
  EXPECT_FLOAT_EQ(x, kSize * 0.75f);
  EXPECT_FLOAT_EQ(y, kSize * 0.75f);
}
