// Cost of the Moon's surface-feature labels: the Moon filling 90 % of the
// screen's height from the Earth's centre with its labels (flag 24), the heap
// allocations a frame makes, and the memory the label layers add when they
// first load.

#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "AllocationCounter.h"
#include "BenchSupport.h"
#include "astro/OVAstroLib.h"
#include "catalogue/OVDatabaseManager.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "gfx/OVFontManager.h"
#include "platform/gl/GLSurface.h"
#include "skyview/Visual.h"
#include "solar3d/CGLBodyRoster.h"
#include "solar3d/CGLMoonVR.h"
#include "solar3d/CGLSolarSystemVR.h"
#include "solar3d/CGLSurfaceFeatures.h"
#include "solar3d/CGLViewState.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;

double residentMB() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * 4096.0 / (1 << 20);
}

ov::GLSurface* surface() {
  static std::unique_ptr<ov::GLSurface> made = [] {
    ovbench::startWithOwnUserFolders();
    setJulianDate(2460332.0);  // 2024-01-22: a waxing gibbous Moon
    setSkyJD(2460332.0);
    auto s = ov::GLSurface::createHeadless(kWidth, kHeight);
    setScreenScale(1);
    setScreenSize(2, kWidth, kHeight);
    OVFontManager::getObject(true);
    CGLViewState::holdForTesting(true);
    CGLViewState& view = CGLViewState::current();
    view.screenWidth = view.viewportWidth = kWidth;
    view.screenHeight = view.viewportHeight = kHeight;
    return s;
  }();
  return made.get();
}

// A view from `eye` toward `target` (scene y up).
Visual lookFrom(const Vec3D& eye, const Vec3D& target, double fov) {
  const double x = target.x - eye.x, y = target.y - eye.y, z = target.z - eye.z;
  const double l = std::sqrt(x * x + y * y + z * z);
  const Vec3D f{x / l, y / l, z / l};
  const double sl = std::sqrt(f.z * f.z + f.x * f.x);
  const Vec3D s{-f.z / sl, 0, f.x / sl};
  const Vec3D u{s.y * f.z - s.z * f.y, s.z * f.x - s.x * f.z, s.x * f.y - s.y * f.x};
  Visual v;
  MATRIXD r, t, p;
  matrixIdentityD(r);
  r.f[0] = s.x, r.f[4] = s.y, r.f[8] = s.z, r.f[1] = u.x, r.f[5] = u.y, r.f[9] = u.z;
  r.f[2] = -f.x, r.f[6] = -f.y, r.f[10] = -f.z;
  matrixIdentityD(t);
  t.f[12] = -eye.x, t.f[13] = -eye.y, t.f[14] = -eye.z;
  matrixPerspectiveD(p, false, fov, static_cast<double>(kWidth) / kHeight, 0.0005, 25000);
  v.cumulativeRotation = r;
  matrixMultiplyD(v.modelview, r, t);
  matrixMultiplyD(v.modelviewProjection, p, v.modelview);
  v.eclipticToEquatorMVP = v.modelviewProjection;
  v.projection = p;
  matrixRotateXD(v.equatorToEcliptic, 0.40913805867057845);
  return v;
}

// The first frame with the flag reads the features from the catalogue
// ("featuresMB" the memory that adds, the catalogue already open); then each
// frame places, sizes and draws the labels.
void BM_MoonCloseUpWithFeatureLabels(benchmark::State& state) {
  surface();
  CGLSolarSystemVR& s = *CGLSolarSystemVR::getObject(true);
  const Visual none;
  s.updateHeliocentricLocations(none);
  const Vec3D earth = s.m_Earth->getPositionD();
  s.m_Earth->setDrawState(CGLEarthVR::kObserverOnEarth);
  CGLMoonVR& moon = *static_cast<CGLEarthVR*>(s.m_Earth)->getMoon();
  OVPrefs::getObject().turnOff(24);
  OVPrefs::getObject().turnOff(13);
  const double fov = moon.getAngularSizeFrom(earth) / 0.9 * kWidth / kHeight;
  CGLViewState::current().viewer = earth;
  CGLViewState::current().fovRadians = fov;
  s.root().measureDistances(earth);
  const Visual v = lookFrom(earth, moon.getPositionD(), fov);
  glViewport(0, 0, kWidth, kHeight);
  static const double featuresMB = [&] {
    s.m_Earth->draw(v, 0, 2);  // the Moon's map decoded
    OVPrefs::getObject().turnOn(24);
    OVDatabaseManager::getObjectFactory(OVDatabaseManager::kCatalogueFilename)
        ->loadDataFromDB("SELECT name FROM SurfaceFeatures LIMIT 1");  // the catalogue opened
    const double before = residentMB();
    s.m_Earth->draw(v, 0, 2);  // the label layers loaded
    return residentMB() - before;
  }();
  OVPrefs::getObject().turnOn(24);
  long allocations = 0;
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const long before = ovbench::allocations();
    s.m_Earth->draw(v, 0, 2);
    allocations += ovbench::allocations() - before;
    glFinish();
  }
  state.counters["allocations/frame"] = benchmark::Counter(static_cast<double>(allocations) / state.iterations());
  state.counters["labels"] = static_cast<double>(moon.craters()->lastDrawn().size() +
                                                 moon.waterFeatures()->lastDrawn().size() +
                                                 moon.landingSites()->lastDrawn().size());
  state.counters["featuresMB"] = featuresMB;
}
BENCHMARK(BM_MoonCloseUpWithFeatureLabels)->Unit(benchmark::kMicrosecond);

}  // namespace
