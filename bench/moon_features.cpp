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
#include "SolarStage.h"
#include "astro/OVAstroLib.h"
#include "catalogue/OVDatabaseManager.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "gfx/OVFontManager.h"
#include "platform/gl/GLSurface.h"
#include "skyview/Visual.h"
#include "solar3d/CGLBodyRoster.h"
#include "solar3d/CGLLunarCraters.h"
#include "solar3d/CGLLunarLandingSites.h"
#include "solar3d/CGLLunarWaterFeatures.h"
#include "solar3d/CGLMoonVR.h"
#include "solar3d/CGLSolarSystemVR.h"
#include "solar3d/CGLSurfaceFeatures.h"
#include "solar3d/CGLViewState.h"

namespace {

using ovbench::lookFrom;
using ovbench::residentMB;
constexpr int kWidth = ovbench::kStageWidth, kHeight = ovbench::kStageHeight;

ov::GLSurface* surface() { return ovbench::solarStage(2460332.0); }  // 2024-01-22: a waxing gibbous Moon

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
  OVPrefs::getObject().turnOff(OVPrefFlag::LunarFeatureLabels);
  OVPrefs::getObject().turnOff(OVPrefFlag::LargeSunAndMoon);
  const double fov = moon.getAngularSizeFrom(earth) / 0.9 * kWidth / kHeight;
  CGLViewState::current().viewer = earth;
  CGLViewState::current().fovRadians = fov;
  s.root().measureDistances(earth);
  const Visual v = lookFrom(earth, moon.getPositionD(), fov);
  glViewport(0, 0, kWidth, kHeight);
  static const double featuresMB = [&] {
    s.m_Earth->draw(v, 0, 2);  // the Moon's map decoded
    OVPrefs::getObject().turnOn(OVPrefFlag::LunarFeatureLabels);
    OVDatabaseManager::getObjectFactory(OVDatabaseManager::kCatalogueFilename)
        ->loadDataFromDB("SELECT name FROM SurfaceFeatures LIMIT 1");  // the catalogue opened
    const double before = residentMB();
    s.m_Earth->draw(v, 0, 2);  // the label layers loaded
    return residentMB() - before;
  }();
  OVPrefs::getObject().turnOn(OVPrefFlag::LunarFeatureLabels);
  long allocations = 0;
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const long before = ovbench::allocations();
    s.m_Earth->draw(v, 0, 2);
    allocations += ovbench::allocations() - before;
    glFinish();
  }
  state.counters["allocations/frame"] = benchmark::Counter(static_cast<double>(allocations) / state.iterations());
  state.counters["labels"] =
      static_cast<double>(moon.craters()->lastDrawn().size() + moon.waterFeatures()->lastDrawn().size() +
                          moon.landingSites()->lastDrawn().size());
  state.counters["featuresMB"] = featuresMB;
}
BENCHMARK(BM_MoonCloseUpWithFeatureLabels)->Unit(benchmark::kMicrosecond);

}  // namespace
