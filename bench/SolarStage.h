#pragma once
// What the solar-system benchmarks share: a 1024 x 768 headless surface made
// once with the sky at a given date, a camera looking from one scene point at
// another, and the process's resident memory.

#include <cmath>
#include <cstdio>
#include <memory>

#include "BenchSupport.h"
#include "astro/OVAstroLib.h"
#include "core/OVState.h"
#include "gfx/MATRIX.h"
#include "gfx/OVFontManager.h"
#include "platform/gl/GLSurface.h"
#include "skyview/Visual.h"
#include "solar3d/CGLViewState.h"

namespace ovbench {

constexpr int kStageWidth = 1024, kStageHeight = 768;

inline double residentMB() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * 4096.0 / (1 << 20);
}

// The surface, made by the first call with the sky at `julianDate` (later
// calls answer the same surface and leave the date alone).
inline ov::GLSurface* solarStage(double julianDate) {
  static std::unique_ptr<ov::GLSurface> made = [julianDate] {
    startWithOwnUserFolders();
    setJulianDate(julianDate);
    auto s = ov::GLSurface::createHeadless(kStageWidth, kStageHeight);
    setScreenScale(1);
    setScreenSize(2, kStageWidth, kStageHeight);
    OVFontManager::getObject(true);  // the bodies' labels
    CGLViewState::holdForTesting(true);
    CGLViewState& view = CGLViewState::current();
    view.screenWidth = view.viewportWidth = kStageWidth;
    view.screenHeight = view.viewportHeight = kStageHeight;
    return s;
  }();
  return made.get();
}

// A view from `eye` toward `target` (scene y up), `fov` radians.
inline Visual lookFrom(const Vec3D& eye, const Vec3D& target, double fov) {
  const double x = target.x - eye.x, y = target.y - eye.y, z = target.z - eye.z;
  const double l = std::sqrt(x * x + y * y + z * z);
  const Vec3D f{x / l, y / l, z / l};
  const double sl = std::sqrt(f.z * f.z + f.x * f.x);
  const Vec3D s{-f.z / sl, 0, f.x / sl};  // f x (0, 1, 0)
  const Vec3D u{s.y * f.z - s.z * f.y, s.z * f.x - s.x * f.z, s.x * f.y - s.y * f.x};
  Visual v;
  MATRIXD r, t, p;
  matrixIdentityD(r);
  r.f[0] = s.x, r.f[4] = s.y, r.f[8] = s.z, r.f[1] = u.x, r.f[5] = u.y, r.f[9] = u.z;
  r.f[2] = -f.x, r.f[6] = -f.y, r.f[10] = -f.z;
  matrixIdentityD(t);
  t.f[12] = -eye.x, t.f[13] = -eye.y, t.f[14] = -eye.z;
  matrixPerspectiveD(p, false, fov, static_cast<double>(kStageWidth) / kStageHeight, 0.0005, 25000);
  v.cumulativeRotation = r;
  matrixMultiplyD(v.modelview, r, t);
  matrixMultiplyD(v.modelviewProjection, p, v.modelview);
  v.eclipticToEquatorMVP = v.modelviewProjection;
  v.projection = p;
  matrixRotateXD(v.equatorToEcliptic, 0.40913805867057845);
  return v;
}

}  // namespace ovbench
