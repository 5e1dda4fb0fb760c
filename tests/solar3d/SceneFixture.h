#pragma once
// Tests of the 3-D solar system draw in the graphics tests' off-screen
// surface with a camera of their own: a Visual whose planetarium and
// spaceflight matrices look from an eye point at a target with a field of
// view, and a held view state (the main viewpoint at the eye, that field
// of view, a screen of the surface's size).

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "astro/Units.h"
#include "astro/MATRIXD.h"
#include "astro/OVAstroLib.h"
#include "core/OVState.h"
#include "gfx/GLFixture.h"
#include "gfx/MATRIX.h"
#include "skyview/Visual.h"
#include "solar3d/CGLSolarSystemVR.h"
#include "solar3d/CGLViewState.h"

namespace scenetest {

constexpr double kObliquity = 0.40913805867057845;

inline Vec3D sub(const Vec3D& a, const Vec3D& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline double dot(const Vec3D& a, const Vec3D& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline double length(const Vec3D& a) { return std::sqrt(dot(a, a)); }
inline Vec3D unit(const Vec3D& a) {
  const double l = length(a);
  return {a.x / l, a.y / l, a.z / l};
}
inline Vec3D cross(const Vec3D& a, const Vec3D& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The camera's rotation: the view looks down -z at the target, scene y up.
inline MATRIXD lookRotation(const Vec3D& eye, const Vec3D& target) {
  const Vec3D f = unit(sub(target, eye));
  Vec3D up{0, 1, 0};
  if (std::fabs(dot(f, up)) > 0.99) up = {1, 0, 0};
  const Vec3D s = unit(cross(f, up));
  const Vec3D u = cross(s, f);
  MATRIXD m;
  matrixIdentityD(m);
  m.f[0] = s.x, m.f[4] = s.y, m.f[8] = s.z;
  m.f[1] = u.x, m.f[5] = u.y, m.f[9] = u.z;
  m.f[2] = -f.x, m.f[6] = -f.y, m.f[10] = -f.z;
  return m;
}

inline Visual makeVisual(const Vec3D& eye, const Vec3D& target, double fovRadians, double aspect = 1) {
  Visual v;
  MATRIXD translate, projection;
  matrixIdentityD(translate);
  translate.f[12] = -eye.x, translate.f[13] = -eye.y, translate.f[14] = -eye.z;
  matrixPerspectiveD(projection, false, fovRadians, aspect, 0.0005, 25000);
  v.cumulativeRotation = lookRotation(eye, target);
  matrixMultiplyD(v.modelview, v.cumulativeRotation, translate);
  matrixMultiplyD(v.modelviewProjection, projection, v.modelview);
  v.eclipticToEquatorMVP = v.modelviewProjection;
  v.projection = projection;
  matrixRotateXD(v.equatorToEcliptic, kObliquity);
  matrixRotateXD(v.eclipticToEquator, -kObliquity);
  return v;
}

// An RGBA texture of w x h pixels sampled without filtering.
inline GLuint nearestTexture(int w, int h, const uint8_t* rgba) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return texture;
}

// The drawable's pixels, rows from the top.
struct Frame {
  std::vector<uint8_t> rgba;
  int size = 0;
  const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * size + x) * 4]; }
};

inline Frame readFrame(int size) {
  Frame f;
  f.size = size;
  std::vector<uint8_t> rows(static_cast<size_t>(size) * size * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, GLTest::surface()->framebuffer());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  f.rgba.resize(rows.size());
  for (int y = 0; y < size; ++y)
    std::copy_n(&rows[static_cast<size_t>(size - 1 - y) * size * 4], size * 4,
                &f.rgba[static_cast<size_t>(y) * size * 4]);
  return f;
}

// Places every body of the scene at the date, the observer on the Earth
// (draw state 2); answers the Earth's position.
inline Vec3D placeFromTheEarth(CGLSolarSystemVR& scene, double jd) {
  setJulianDate(jd);
  Visual none;
  scene.updateHeliocentricLocations(none);
  scene.m_Earth->setDrawState(2);
  return scene.m_Earth->getPositionD();
}

class SceneTest : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    CGLViewState::resetForTesting();
    CGLViewState::holdForTesting(true);
    CGLViewState& view = CGLViewState::current();
    view.screenWidth = view.screenHeight = view.viewportWidth = view.viewportHeight = kSize;
  }
  void TearDown() override {
    CGLSolarSystemVR::resetForTesting();
    CGLViewState::resetForTesting();
    GLTest::TearDown();
  }

  // Looks from the eye at the target; the view state follows.
  Visual look(const Vec3D& eye, const Vec3D& target, double fovRadians) {
    CGLViewState& view = CGLViewState::current();
    view.viewer = eye;
    view.fovRadians = fovRadians;
    return makeVisual(eye, target, fovRadians);
  }
};

}  // namespace scenetest
