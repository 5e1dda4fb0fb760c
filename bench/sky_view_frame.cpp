// Cost of a whole frame of the running program (headless, 512 x 512, looking
// south 20 degrees up with a 60-degree view): the sky view with the layers
// registered in its slots, with the reference lines, grids, labels,
// crosshair, ground, airglow, night vision and the enhanced Milky Way on
// (argument 1) or all of them off (argument 0), with the heap allocations of
// a frame.

#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include "AllocationCounter.h"
#include "BenchSupport.h"
#include "app/OVShell.h"
#include "app/OVShellOptions.h"
#include "astro/Units.h"
#include "core/OVPrefs.h"
#include "skyview/OVViewpointManager.h"

namespace {

constexpr OVPrefFlag kLayerFlags[] = {
    OVPrefFlag::EnhancedMilkyWay, OVPrefFlag::Ecliptic,  OVPrefFlag::CelestialEquator,      OVPrefFlag::SkyGrid,
    OVPrefFlag::Meridian,         OVPrefFlag::Horizon,   OVPrefFlag::CelestialGrid,         OVPrefFlag::NightVision,
    OVPrefFlag::Ground,           OVPrefFlag::Crosshair, OVPrefFlag::ZenithAndNadirMarkers, OVPrefFlag::Airglow};

void BM_SkyViewFrame(benchmark::State& state) {
  ovbench::startWithOwnUserFolders();
  OVShellOptions options;
  options.headless = true;
  options.frames = 0;
  options.width = 512;
  options.height = 512;
  OVShell shell(options);
  if (!shell.start()) {
    state.SkipWithError("no off-screen GL context");
    return;
  }
  OVPrefs& prefs = OVPrefs::getObject();
  prefs.turnOff(OVPrefFlag::CompassAiming);
  prefs.turnOff(OVPrefFlag::Slew);
  prefs.turnOff(OVPrefFlag::ChartMode);
  for (OVPrefFlag flag : kLayerFlags) {
    if (state.range(0))
      prefs.turnOn(flag);
    else
      prefs.turnOff(flag);
  }
  OVViewpointManager::getObject().aimAt(0, 180 * kRadiansPerDegree, 20 * kRadiansPerDegree, 60 * kRadiansPerDegree,
                                        false);
  for (int i = 0; i < 10; ++i) shell.turn();  // everything made
  glFinish();
  long allocations = 0;
  for (auto _ : state) {
    const long before = ovbench::allocations();
    shell.turn();
    glFinish();
    allocations += ovbench::allocations() - before;
  }
  state.counters["allocations/frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
  shell.finish();
}

}  // namespace

BENCHMARK(BM_SkyViewFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
