// Cost of the star pass of one frame on an off-screen 1024 x 768 surface
// (Mesa), with the committed catalogues: the stars through a 90 degree view,
// the stars with Greek-letter tags through a 20 degree view, and the stars
// with the deep guide stars through an 8 degree view toward Cygnus. Reports
// the draw calls of the star field and of the deep stars and the heap
// allocations per frame (the goal is none).

#include <benchmark/benchmark.h>
#include <GLES3/gl3.h>

#include <cmath>
#include <memory>

#include "AllocationCounter.h"
#include "BenchSupport.h"
#include "astro/Units.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/OVViewpointQueries.h"
#include "gfx/MATRIX.h"
#include "gfx/OVFontManager.h"
#include "layers/CGLHubbleGSC.h"
#include "layers/CGLStarEngine.h"
#include "layers/StarLayerSupport.h"
#include "platform/device/Device.h"
#include "platform/gl/GLSurface.h"
#include "skyview/Visual.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;

class FixedView : public OVViewpointQueries {
 public:
  double fov = 60 * kRadiansPerDegree;
  bool hasCurrentViewpoint() const override { return true; }
  int currentMajorMode() const override { return 2; }
  bool isLockedOnObject() const override { return false; }
  bool currentLookAngle(double& az, double& el, double& f) const override {
    az = el = 0;
    f = fov;
    return true;
  }
};

std::shared_ptr<FixedView> g_View;

ov::GLSurface* setUp() {
  static ov::GLSurface* surface = [] {
    ovbench::startWithOwnUserFolders();
    ov::Device::setIdiom(ov::Device::Idiom::Tablet);
    ov::Device::setScreen(kWidth, kHeight, 1);
    initAppState();
    ov::GLSurface* made = ov::GLSurface::createHeadless(kWidth, kHeight).release();
    if (!made) return made;
    made->bindDrawable();
    setScreenScale(1);
    setScreenSize(2, kWidth, kHeight);
    OVFontManager::getObject(true);
    g_View = std::make_shared<FixedView>();
    OVViewpointQueries::registerProvider(g_View);
    CGLStarEngine::getObject(true);
    return made;
  }();
  return surface;
}

void measure(benchmark::State& state, double raDeg, double decDeg, double fovDeg) {
  if (!setUp()) {
    state.SkipWithError("no off-screen GL context");
    return;
  }
  g_View->fov = fovDeg * kRadiansPerDegree;
  Visual visual{};
  visual.catalogueModelview = lookAtCatalogueDirection(raDeg * kRadiansPerDegree, decDeg * kRadiansPerDegree);
  matrixPerspectiveD(visual.projection, false, fovDeg * kRadiansPerDegree * kHeight / kWidth, double(kWidth) / kHeight,
                     1, 100000);
  CGLStarEngine* engine = CGLStarEngine::getObject(false);
  engine->draw(visual);  // warm up: deep-star segments load on their first frame
  glFinish();
  long allocations = 0;
  for (auto _ : state) {
    const long before = ovbench::allocations();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    engine->draw(visual);
    glFinish();
    allocations += ovbench::allocations() - before;
  }
  state.counters["star draws"] = engine->engine().getStarGlobe()->lastDrawCalls();
  if (CGLHubbleGSC* deep = engine->engine().deepStars()) {
    state.counters["deep draws"] = deep->lastDrawCalls();
    state.counters["deep stars"] = static_cast<double>(deep->lastStarsDrawn());
  }
  state.counters["allocations/frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void BM_StarPassWide(benchmark::State& state) {
  OVPrefs& prefs = OVPrefs::getObject();
  for (OVPrefFlag flag : {OVPrefFlag::StarNames, OVPrefFlag::DeepStars, OVPrefFlag::StarTags}) prefs.turnOff(flag);
  measure(state, 83, 2, 90);
}
BENCHMARK(BM_StarPassWide)->Unit(benchmark::kMillisecond);

void BM_StarPassGreekTags(benchmark::State& state) {
  OVPrefs& prefs = OVPrefs::getObject();
  prefs.turnOff(OVPrefFlag::DeepStars);
  prefs.turnOn(OVPrefFlag::StarNames);
  prefs.turnOn(OVPrefFlag::StarTags);
  prefs.setStarTags(2);
  measure(state, 83, 2, 20);
}
BENCHMARK(BM_StarPassGreekTags)->Unit(benchmark::kMillisecond);

void BM_StarPassDeepStars(benchmark::State& state) {
  OVPrefs& prefs = OVPrefs::getObject();
  for (OVPrefFlag flag : {OVPrefFlag::StarNames, OVPrefFlag::StarTags}) prefs.turnOff(flag);
  prefs.turnOn(OVPrefFlag::DeepStars);
  measure(state, 305, 40, 8);
}
BENCHMARK(BM_StarPassDeepStars)->Unit(benchmark::kMillisecond);

}  // namespace
