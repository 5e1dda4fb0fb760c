// Cost of the star-name labels: drawing the 596 names of the built-in list in
// one frame (about a fifth of them on the screen, through a 60 degree view
// on an off-screen 256 x 256 surface), with the heap allocations the frame
// makes, and reading the list file.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "AllocationCounter.h"
#include "BenchSupport.h"
#include "astro/Units.h"
#include "core/OVState.h"
#include "core/OVViewpointQueries.h"
#include "gfx/CGLSkyLabels.h"
#include "gfx/MATRIX.h"
#include "gfx/OVFontManager.h"
#include "platform/foundation/Paths.h"
#include "platform/gl/GLSurface.h"

namespace {

// Stands in for the viewpoint manager: each query gets the same fixed answer, so nothing the
// labels ask about the view changes between frames.
class SixtyDegreeView : public OVViewpointQueries {
 public:
  bool hasCurrentViewpoint() const override { return true; }
  int currentMajorMode() const override { return 2; }
  bool isLockedOnObject() const override { return false; }
  bool currentLookAngle(double& az, double& el, double& fov) const override {
    az = el = 0;
    // About 1.047 radians. The projection in BM_StarNamesFrame is set separately to the same
    // angle; change both together, or code asking the provider sees another field than the one
    // drawn.
    fov = 60 * kRadiansPerDegree;
    return true;
  }
};

// The static initialiser runs once, so both benchmarks share one surface. A failed creation is
// remembered too: later calls return the same null without another try, and each caller must test
// for it.
ov::GLSurface* setUp() {
  static ov::GLSurface* surface = [] {
    ovbench::startWithOwnUserFolders();
    // Released from its owner on purpose: the surface then lasts until the process ends.
    ov::GLSurface* made = ov::GLSurface::createHeadless(256, 256).release();
    if (!made) return made;
    made->bindDrawable();
    setScreenScale(1);
    setScreenSize(2, 256, 256);
    OVFontManager::getObject(true);
    OVViewpointQueries::registerProvider(std::make_shared<SixtyDegreeView>());
    return made;
  }();
  return surface;
}

void BM_StarNamesFrame(benchmark::State& state) {
  if (!setUp()) {
    state.SkipWithError("no off-screen GL context");
    return;
  }
  CGLSkyLabels names(ov::Paths::resourcePath("starnames", "dat"));
  names.setColor(0.6f, 0.6f, 1.0f, 1.0f);
  names.setFadeMode(0, true, 0, 0);  // every name on the screen is drawn
  MATRIXD modelview, projection;
  matrixRotateXD(modelview, -20 * kRadiansPerDegree);
  // The aspect of 1 fits the square 256 x 256 surface.
  matrixPerspectiveD(projection, false, 60 * kRadiansPerDegree, 1, 1, 100000);
  names.draw(modelview, projection);  // warm up
  // Counted once, before the timing, since the matrices stay the same for every frame.
  int onScreen = 0;
  for (const auto& label : names.getLabels()) {
    double x = 0, y = 0, z = 0, sx = 0, sy = 0, depth = 0;
    label->getWorldPosition(x, y, z);
    projectToScreenD(modelview, projection, x, y, z, sx, sy, depth);
    onScreen += depth > 0 && sy > 0 && sy < 256;
  }
  long allocations = 0;
  for (auto _ : state) {
    const long before = ovbench::allocations();
    names.draw(modelview, projection);
    allocations += ovbench::allocations() - before;
  }
  state.counters["labels"] = static_cast<double>(names.getLabels().size());
  state.counters["drawn"] = onScreen;
  // Divided as doubles to keep fractions: 3 allocations over 1000 frames give 0.003, where integer
  // division would give 0.
  state.counters["allocations/frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StarNamesFrame)->Unit(benchmark::kMicrosecond);

// The list object is made and destroyed inside each iteration, so the figure includes freeing the
// labels; finding the path is left out.
void BM_StarNamesRead(benchmark::State& state) {
  if (!setUp()) {
    state.SkipWithError("no off-screen GL context");
    return;
  }
  const std::string path = ov::Paths::resourcePath("starnames", "dat");
  for (auto _ : state) {
    CGLSkyLabels names(path);
    benchmark::DoNotOptimize(names.getLabels().size());
  }
}
BENCHMARK(BM_StarNamesRead)->Unit(benchmark::kMicrosecond);

}  // namespace
