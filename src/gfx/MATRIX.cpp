/*
 * Builds and multiplies 4x4 matrices and carries points through them to window or screen
 * positions. The matrix builders overwrite all sixteen elements, so the target needs no earlier
 * contents. Both projection paths multiply a point by the modelview, then by the projection, then
 * divide by clip w: one in single precision with a GL viewport, the other in double precision with
 * the stored viewport size. The sky variants swap axes and then join the double path.
 */
#include "gfx/MATRIX.h"

#include <GLES3/gl3.h>

#include <cmath>
#include <cstring>

#include "core/OVState.h"
#include "gfx/CGLOpenGLAdapters.h"

void matrixIdentity(MATRIX& m) {
  std::memset(m.f, 0, sizeof m.f);
  m.f[0] = m.f[5] = m.f[10] = m.f[15] = 1;
}

void matrixScale(MATRIX& m, float sx, float sy, float sz) {
  std::memset(m.f, 0, sizeof m.f);
  m.f[0] = sx;
  m.f[5] = sy;
  m.f[10] = sz;
  m.f[15] = 1;
}

// A positive angle, in radians, turns clockwise with y up: for a = pi/2 the point (1, 0) goes to
// (0, -1). Callers that want the opposite turn negate the angle.
void matrixRotateZ(MATRIX& m, float a) {
  std::memset(m.f, 0, sizeof m.f);
  const float c = std::cos(a), s = std::sin(a);
  m.f[0] = c;
  m.f[1] = -s;
  m.f[4] = s;
  m.f[5] = c;
  m.f[10] = m.f[15] = 1;
}

void matrixOrtho(MATRIX& m, float l, float r, float b, float t, float n, float fa) {
  std::memset(m.f, 0, sizeof m.f);
  // Maps l..r and b..t to -1..1: with l = 0 and r = 320, x = 320 gives 2 - 1 = 1. The two bounds
  // of a pair must differ, or this divides by zero.
  m.f[0] = 2 / (r - l);
  m.f[5] = 2 / (t - b);
  m.f[10] = -2 / (fa - n);
  m.f[12] = -(r + l) / (r - l);
  m.f[13] = -(t + b) / (t - b);
  m.f[14] = -(fa + n) / (fa - n);
  m.f[15] = 1;
}

void matrixPerspective(MATRIX& m, bool turn, float fovy, float aspect, float n, float fa) {  // offered
  // fovy is the full angle in radians. The depth terms take z = -n to -1 and z = -fa to 1 after
  // the division by w = -z.
  const float k = 1.0f / std::tan(fovy / 2.0f);
  const float a = turn ? 1.0f / aspect : aspect;
  const float p0 = k / a, p5 = k, p10 = (n + fa) / (n - fa), p14 = 2 * fa * n / (n - fa);
  std::memset(m.f, 0, sizeof m.f);
  m.f[10] = p10;
  m.f[11] = -1;
  m.f[14] = p14;
  if (!turn) {
    m.f[0] = p0;
    m.f[5] = p5;
    return;
  }
  // A turn by -90 degrees with the single-precision cosine of pi/2.
  const float c = -4.371139e-8f;
  m.f[0] = p0 * c;
  m.f[1] = -p0;
  m.f[4] = p5;
  m.f[5] = p5 * c;
}

void matrixMultiplyVector4(float result[4], const float v[4], const MATRIX& m) {
  // Collected apart from result, so that result may be the same array as v.
  float out[4];
  for (int r = 0; r < 4; ++r) out[r] = m.f[r] * v[0] + m.f[4 + r] * v[1] + m.f[8 + r] * v[2] + m.f[12 + r] * v[3];
  std::memcpy(result, out, sizeof out);
}

void matrixMultiply(MATRIX& out, const MATRIX& a, const MATRIX& b) {
  // Filled in a local because the sums still read a and b; writing straight to out would spoil
  // them when out is one of the two.
  MATRIX p;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += a.f[4 * k + r] * b.f[4 * c + k];
      p.f[4 * c + r] = sum;
    }
  out = p;
}

void matrixFromD(MATRIX& out, const MATRIXD& in) {
  for (int i = 0; i < 16; ++i) out.f[i] = static_cast<float>(in.f[i]);
}

void matrixMultiplyD(MATRIXD& out, const MATRIXD& a, const MATRIXD& b) {
  MATRIXD p;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += a.f[4 * k + r] * b.f[4 * c + k];
      p.f[4 * c + r] = sum;
    }
  out = p;
}

void setOrthoProjection(float left, float right, float bottom, float top) {  // offered
  CGLOpenGLAdapters::getObject().gmOrthof(left, right, bottom, top, -30000, 30000);
}

int projectPoint(const MATRIX& modelview, const MATRIX& projection, const OVViewport viewport, float x, float y,
                 float z, float& winX, float& winY, float& clipW) {
  const float p[4] = {x, y, z, 1};
  float e[4], c[4];
  matrixMultiplyVector4(e, p, modelview);
  matrixMultiplyVector4(c, e, projection);
  float w = c[3];
  if (w == 0) w = 1;
  // From -1..1 to 0..1: with a viewport x of 0 and width 200, 0.5 becomes 0.75 and lands at 150.
  // Points behind the eye are not rejected; under a perspective projection a negative clipW tells
  // them apart.
  const float nx = static_cast<float>(0.5 * (c[0] / w) + 0.5);
  const float ny = static_cast<float>(0.5 * (c[1] / w) + 0.5);
  winX = viewport[0] + viewport[2] * nx;
  winY = viewport[1] + viewport[3] * ny;
  clipW = w;
  return 1;
}

void projectWithCurrentMatrices(float x, float y, float z, float& screenX, float& screenY, float& clipW) {
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  const CGLOpenGLAdapters& state = CGLOpenGLAdapters::getObject();
  const int vp[4] = {viewport[0], viewport[1], viewport[2], viewport[3]};
  projectPoint(state.currentModelview(), state.currentProjection(), vp, x, -y, z, screenX, screenY, clipW);
  // The GL viewport is in pixels, so the result is divided down to points. A scale not above 0
  // counts as 1.
  const float scale = getScreenScale() > 0 ? getScreenScale() : 1;
  screenX /= scale;
  screenY /= scale;
}

void projectToScreenD(const MATRIXD& modelview, const MATRIXD& projection, double x, double y, double z,
                      double& screenX, double& screenY, double& clipZ) {
  const double v[4] = {x, y, z, 1};
  double e[4], c[4];
  matrixTransformVectorD(e, v, modelview);
  matrixTransformVectorD(c, e, projection);
  float W = 0, H = 0;
  getViewportSize(W, H);
  const double w = c[3] == 0 ? 1.0 : c[3];
  screenX = (c[0] / w + 1) * W * 0.5;
  screenY = (c[1] / w + 1) * H * 0.5;
  // Clip z goes out undivided by w.
  clipZ = c[2];
}

void projectToScreen(const MATRIXD& modelview, const MATRIXD& projection, float x, float y, float z, float& screenX,
                     float& screenY, float& clipZ) {
  double sx, sy, sz;
  projectToScreenD(modelview, projection, x, y, z, sx, sy, sz);
  screenX = static_cast<float>(sx);
  screenY = static_cast<float>(sy);
  clipZ = static_cast<float>(sz);
}

void projectSkyPointToScreen(const MATRIXD& modelview, const MATRIXD& projection, float x, float y, float z,
                             float& screenX, float& screenY, float& clipZ) {
  // The pole (0, 0, 1) becomes (0, 1, 0), up in the scene.
  projectToScreen(modelview, projection, x, z, -y, screenX, screenY, clipZ);
}

void projectSkyPointToScreenD(const MATRIXD& modelview, const MATRIXD& projection, double x, double y, double z,
                              double& screenX, double& screenY, double& clipZ) {
  projectToScreenD(modelview, projection, x, z, -y, screenX, screenY, clipZ);
}
