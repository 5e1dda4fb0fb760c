// Cost of the deep-sky layer on the built-in catalogue: one frame of the
// three collections toward the Virgo cluster (the densest field of
// galaxies) at 30 and 15 degrees with deep-sky objects, names, identifiers
// and NGC objects on (flags 50, 51, 52, 56), on an off-screen 256 x 256
// surface; with the symbols drawn, their draw calls, the names drawn one by
// one and the heap allocations of a frame. And the load of the three
// collections (12,881 objects), as the first pass of the sky view makes it.

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "AllocationCounter.h"
#include "BenchSupport.h"
#include "astro/Units.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/OVViewpointQueries.h"
#include "gfx/OVFontManager.h"
#include "layers/OVDSOManager.h"
#include "platform/gl/GLSurface.h"
#include "skyview/Visual.h"

namespace {

// M87, in the heart of the Virgo cluster (J2000).
constexpr double kVirgoRA = 187.7059 * kRadiansPerDegree, kVirgoDec = 12.3911 * kRadiansPerDegree;

class VirgoView : public OVViewpointQueries {
 public:
  double fov = 30 * kRadiansPerDegree;
  bool hasCurrentViewpoint() const override { return true; }
  int currentMajorMode() const override { return 2; }
  bool isLockedOnObject() const override { return false; }
  bool currentLookAngle(double& az, double& el, double& f) const override {
    az = el = 0;
    f = fov;
    return true;
  }
  bool mainRADec(double& ra, double& dec) const override {
    ra = kVirgoRA;
    dec = kVirgoDec;
    return true;
  }
};

std::shared_ptr<VirgoView>& view() {
  static std::shared_ptr<VirgoView> v = std::make_shared<VirgoView>();
  return v;
}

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
    for (OVPrefFlag flag :
         {OVPrefFlag::DeepSky, OVPrefFlag::DeepSkyNames, OVPrefFlag::DeepSkyCatalogueNumbers, OVPrefFlag::NGCObjects})
      OVPrefs::getObject().turnOn(flag);
    return made;
  }();
  return surface;
}

// The catalogue matrices of a view centred on Virgo (pole up).
void virgoMatrices(double fov, Visual& visual) {
  const double f[3] = {std::cos(kVirgoRA) * std::cos(kVirgoDec), std::sin(kVirgoDec),
                       -std::sin(kVirgoRA) * std::cos(kVirgoDec)};
  const double n = std::hypot(f[0], f[2]);
  const double r[3] = {-f[2] / n, 0, f[0] / n};
  const double u[3] = {r[1] * f[2] - r[2] * f[1], r[2] * f[0] - r[0] * f[2], r[0] * f[1] - r[1] * f[0]};
  matrixIdentityD(visual.catalogueModelview);
  for (int i = 0; i < 3; ++i) {
    visual.catalogueModelview.f[4 * i + 0] = r[i];
    visual.catalogueModelview.f[4 * i + 1] = u[i];
    visual.catalogueModelview.f[4 * i + 2] = -f[i];
  }
  matrixPerspectiveD(visual.projection, false, fov, 1, 1, 30000);
}

void BM_DeepSkyFrameTowardVirgo(benchmark::State& state) {
  if (!setUp()) {
    state.SkipWithError("no off-screen GL context");
    return;
  }
  const double fov = static_cast<double>(state.range(0)) * kRadiansPerDegree;
  view()->fov = fov;
  Visual visual;
  virgoMatrices(fov, visual);
  OVDSOManager& manager = OVDSOManager::getObject();
  manager.draw(visual);  // warm up; the second pass is the still view
  manager.draw(visual);
  long allocations = 0;
  for (auto _ : state) {
    const long before = ovbench::allocations();
    manager.draw(visual);
    allocations += ovbench::allocations() - before;
  }
  glFinish();
  double glyphs = 0, glyphDraws = 0, pointDraws = 0, names = 0;
  for (const auto& [catalog, collection] : manager.getCollections()) {
    const CGLDSOCollection::Pass& pass = collection->lastPass();
    glyphs += static_cast<double>(pass.glyphs);
    glyphDraws += pass.glyphDrawCalls;
    pointDraws += pass.pointIntensity > 0;
    names += static_cast<double>(pass.names);
  }
  state.counters["symbols"] = glyphs;
  state.counters["symbol draws"] = glyphDraws;
  state.counters["point draws"] = pointDraws;
  state.counters["NGC names"] = names;
  state.counters["allocations/frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DeepSkyFrameTowardVirgo)->Arg(30)->Arg(15)->Unit(benchmark::kMillisecond);

void BM_DeepSkyLoad(benchmark::State& state) {
  if (!setUp()) {
    state.SkipWithError("no off-screen GL context");
    return;
  }
  for (auto _ : state) {
    OVDSOManager::resetForTesting();
    benchmark::DoNotOptimize(&OVDSOManager::getObject());
  }
}
BENCHMARK(BM_DeepSkyLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
