// Cost of the constellation layers: the start-up of the layer (the 91 border
// files over the master point map, the stick figures, the two name lists and
// the hit zones; the point map itself is read once for the process, timed
// apart), and one frame of the constellation and asterism passes toward
// Orion with names, borders, plates, asterisms and figures on (flags 40 to
// 44) at 60 and 20 degrees on an off-screen 256 x 256 surface, with the heap
// allocations of a frame.

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "AllocationCounter.h"
#include "BenchSupport.h"
#include "astro/Units.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/OVViewpointQueries.h"
#include "gfx/OVFontManager.h"
#include "layers/CGLAsterisms.h"
#include "layers/CGLConstellations.h"
#include "layers/StarLayerSupport.h"
#include "platform/gl/GLSurface.h"
#include "skyview/Visual.h"

namespace {

constexpr double kOrionRA = 83.8 * kRadiansPerDegree, kOrionDec = 3.0 * kRadiansPerDegree;

class OrionView : public OVViewpointQueries {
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
  bool mainFieldOfView(double& f) const override {
    f = fov;
    return true;
  }
};

std::shared_ptr<OrionView>& view() {
  static std::shared_ptr<OrionView> v = std::make_shared<OrionView>();
  return v;
}

double g_PointMapMilliseconds = 0;

ov::GLSurface* setUp() {
  static ov::GLSurface* surface = [] {
    ovbench::startWithOwnUserFolders();
    ov::GLSurface* made = ov::GLSurface::createHeadless(256, 256).release();
    if (!made) return made;
    made->bindDrawable();
    setScreenScale(1);
    setScreenSize(2, 256, 256);
    OVFontManager::getObject(true);
    OVViewpointQueries::registerProvider(view());
    for (OVPrefFlag flag : {OVPrefFlag::ConstellationNames, OVPrefFlag::ConstellationBorders, OVPrefFlag::Asterisms,
                            OVPrefFlag::ConstellationFigures, OVPrefFlag::ConstellationOutlines})
      OVPrefs::getObject().turnOn(flag);
    const auto start = std::chrono::steady_clock::now();
    CGLBorders::readMasterPointMap();
    g_PointMapMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return made;
  }();
  return surface;
}

void BM_ConstellationsStartUp(benchmark::State& state) {
  if (!setUp()) {
    state.SkipWithError("no off-screen GL context");
    return;
  }
  for (auto _ : state) {
    CGLConstellations::resetForTesting();
    benchmark::DoNotOptimize(&CGLConstellations::getObject());
  }
  state.counters["point map ms (once)"] = g_PointMapMilliseconds;
  state.counters["borders"] = static_cast<double>(CGLConstellations::getObject().getBorders()->getBorders().size());
}
BENCHMARK(BM_ConstellationsStartUp)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ConstellationFrameTowardOrion(benchmark::State& state) {
  if (!setUp()) {
    state.SkipWithError("no off-screen GL context");
    return;
  }
  view()->fov = static_cast<double>(state.range(0)) * kRadiansPerDegree;
  Visual visual;
  visual.catalogueModelview = lookAtCatalogueDirection(kOrionRA, kOrionDec);
  matrixPerspectiveD(visual.projection, false, view()->fov, 1, 1, 30000);
  CGLConstellations& layer = CGLConstellations::getObject();
  CGLAsterisms& asterisms = CGLAsterisms::getObject();
  for (int i = 0; i < 3; ++i) layer.draw(&visual);  // the plates near the centre are made here
  long allocations = 0;
  for (auto _ : state) {
    const long before = ovbench::allocations();
    layer.draw(&visual);
    asterisms.draw(&visual);
    allocations += ovbench::allocations() - before;
  }
  glFinish();
  state.counters["allocations/frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ConstellationFrameTowardOrion)->Arg(60)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
