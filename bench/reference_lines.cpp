// Cost of the sky's reference layers in one frame on an off-screen 256 x 256
// surface, looking south 20 degrees up with a 60-degree view: the Milky Way,
// every line, grid and label of the reference-line owner, the crosshair, the
// ground, the airglow and night vision, with the heap allocations of a frame.
// Beside it the same frame with the labels of the equator, the ecliptic and
// the celestial grid's hours laid out again on every draw (28 + 16 + 24
// quads rewritten), against laying them out only when the hemisphere or
// chart mode turns them, which gives the same picture. And the Milky Way's
// set-up: decoding its 4096 x 2048 picture and uploading it.

#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <memory>

#include "AllocationCounter.h"
#include "BenchSupport.h"
#include "astro/OVAstroLib.h"
#include "astro/Units.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/OVThemeManager.h"
#include "gfx/OVFontManager.h"
#include "layers/CGLCelestialEquator.h"
#include "layers/CGLCelestialGrid.h"
#include "layers/CGLEcliptic.h"
#include "layers/CGLAirGlow.h"
#include "layers/CGLGround.h"
#include "layers/CGLMarkerManager.h"
#include "layers/CGLMilkyWay.h"
#include "layers/OVNightVision.h"
#include "platform/gl/GLSurface.h"
#include "skyview/OVViewMatrixBuilder.h"
#include "skyview/OVViewpointManager.h"
#include "skyview/Visual.h"

namespace {

constexpr int kSize = 256;

ov::GLSurface* setUp() {
  static ov::GLSurface* surface = [] {
    ovbench::startWithOwnUserFolders();
    ov::GLSurface* made = ov::GLSurface::createHeadless(kSize, kSize).release();
    if (!made) return made;
    made->bindDrawable();
    setScreenScale(1);
    setScreenSize(2, kSize, kSize);
    OVPrefs& prefs = OVPrefs::getObject();
    prefs.turnOff(OVPrefFlag::CompassAiming);
    prefs.turnOff(OVPrefFlag::Slew);
    prefs.setLatLong(OVLocationAway, 0.7f, -1.2f, std::nullopt);
    for (OVPrefFlag flag :
         {OVPrefFlag::EnhancedMilkyWay, OVPrefFlag::Ecliptic, OVPrefFlag::CelestialEquator, OVPrefFlag::SkyGrid,
          OVPrefFlag::Meridian, OVPrefFlag::Horizon, OVPrefFlag::CelestialGrid, OVPrefFlag::NightVision,
          OVPrefFlag::Ground, OVPrefFlag::Crosshair, OVPrefFlag::ZenithAndNadirMarkers, OVPrefFlag::Airglow})
      prefs.turnOn(flag);
    setSkyLST(4.9f);
    setJulianDate(2460676.5);
    OVThemeManager::getObject();
    OVFontManager::getObject(true);
    return made;
  }();
  return surface;
}

Visual southView() {
  OVViewpointManager& vm = OVViewpointManager::getObject();
  vm.setFOV(0, 2, 60);
  vm.setLookangles(0, 180 * kRadiansPerDegree, 20 * kRadiansPerDegree);
  Visual visual;
  OVViewMatrixBuilder builder;
  builder.buildVisual(visual, 0, 1, 0, kSize, kSize);
  return visual;
}

// Layers whose labels are laid out again on every draw, over the same sheets.
struct RelaidLayers {
  CGLCelestialEquator equator;
  CGLEcliptic ecliptic;
  CGLCelestialGrid grid;
};

// One frame of these layers. With `relaid`, the labels are laid out again
// where the lines draw, after the Milky Way: rewriting a quad waits for the
// GL to finish what reads it.
void frame(CGLMilkyWay& milkyWay, const Visual& visual, RelaidLayers* relaid) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  milkyWay.draw(&visual);
  if (relaid) {
    relaid->equator.layOutLabels();
    relaid->ecliptic.layOutLabels();
    relaid->grid.layOutLabels();
  }
  CGLMarkerManager::getObject(true)->draw(&visual);
  CGLGround::getObject().draw(&visual);
  CGLAirGlow::getObject().draw(&visual);
  OVNightVision::getObject().draw(&visual);
  glFinish();
}

void runFrames(benchmark::State& state, bool relayout) {
  if (!setUp()) {
    state.SkipWithError("no off-screen GL context");
    return;
  }
  CGLMilkyWay milkyWay;
  const Visual visual = southView();
  CGLMarkerManager::getObject(true);
  std::unique_ptr<RelaidLayers> relaid = relayout ? std::make_unique<RelaidLayers>() : nullptr;
  frame(milkyWay, visual, relaid.get());  // warm up
  long allocations = 0;
  for (auto _ : state) {
    const long before = ovbench::allocations();
    frame(milkyWay, visual, relaid.get());
    allocations += ovbench::allocations() - before;
  }
  state.counters["allocations/frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void BM_ReferenceLayersFrame(benchmark::State& state) { runFrames(state, false); }
void BM_ReferenceLayersFrameRelayingOutLabels(benchmark::State& state) { runFrames(state, true); }

void BM_MilkyWaySetUp(benchmark::State& state) {
  if (!setUp()) {
    state.SkipWithError("no off-screen GL context");
    return;
  }
  for (auto _ : state) {
    CGLMilkyWay milkyWay;
    glFinish();
  }
}

}  // namespace

BENCHMARK(BM_ReferenceLayersFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceLayersFrameRelayingOutLabels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MilkyWaySetUp)->Unit(benchmark::kMillisecond);
