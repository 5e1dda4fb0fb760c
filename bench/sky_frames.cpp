// Whole sky frames of the program as it runs: the shell headless at
// 1024 x 768 (Mesa), the layers of this build in the sky view's slots, turned
// one frame an iteration (with glFinish, so the figure holds the drawing).
// A command URL sets the date and aims first, as a user's would, and the
// slew runs out before the timing starts. Cases:
//   the start-up view (65 degrees, star names); Orion at 20 degrees with
//   names; Orion at 8 degrees with the deep guide stars; the crescent Moon
//   beside Venus at 20 degrees (2025-01-03 18:00 UT); Orion at 20 degrees with
//   the constellation layers (flags 40 to 44).
// Counters: heap allocations a frame (operator new, every thread; the goal is
// none), the peak resident memory so far (MB), and, once, the milliseconds
// from making the shell to the end of its first sky frame ("startMs": within
// the process, so without loading the program and its libraries; the probe
// startup_time measures from outside). The first frame comes without what
// the layers read in the background (the deep-sky records, the Milky Way's
// picture); off-screen the second frame waits for them.

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "BenchSupport.h"
#include "app/OVShell.h"
#include "app/OVShellOptions.h"
#include "astro/Units.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVUtilsMisc.h"
#include "platform/foundation/NotificationCenter.h"
#include "skyview/OVViewpointManager.h"

namespace {

double g_StartMs = 0;

OVShell* shell() {
  static OVShell* made = [] {
    ovbench::startWithOwnUserFolders();
    const auto start = std::chrono::steady_clock::now();
    OVShellOptions options;
    options.headless = true;
    options.frames = 0;
    options.width = 1024;
    options.height = 768;
    auto* s = new OVShell(options);
    if (!s->start()) return static_cast<OVShell*>(nullptr);
    s->turn();
    glFinish();
    g_StartMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return s;
  }();
  return made;
}

double peakMB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

void aim(const std::string& url) {
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::commandURL, OVUtilsMisc::URLArgsToDictionary(url));
  for (int i = 0; i < 100; ++i) shell()->turn();
}

void frames(benchmark::State& state, const std::string& url, double fovDeg, bool names, bool deepStars) {
  OVShell* s = shell();
  if (!s) {
    state.SkipWithError("no off-screen GL context");
    return;
  }
  OVPrefs& prefs = OVPrefs::getObject();
  names ? prefs.turnOn(OVPrefFlag::StarNames) : prefs.turnOff(OVPrefFlag::StarNames);
  deepStars ? prefs.turnOn(OVPrefFlag::DeepStars) : prefs.turnOff(OVPrefFlag::DeepStars);
  if (!url.empty()) aim(url);
  if (fovDeg > 0) OVViewpointManager::getObject().setFOV(0, 1, fovDeg * kRadiansPerDegree);
  for (int i = 0; i < 10; ++i) s->turn();  // label layouts, deep-star segments, maps
  glFinish();
  const long before = ovbench::allocations();
  for (auto _ : state) {
    s->turn();
    glFinish();
  }
  state.counters["allocsPerFrame"] =
      static_cast<double>(ovbench::allocations() - before) / static_cast<double>(state.iterations());
  state.counters["peakMB"] = peakMB();
  state.counters["startMs"] = g_StartMs;
}

const std::string kOrion = "orvane://commandURL?year=2025&month=1&day=1&hour=21&min=0&GMT=1&ra=5.6&dec=3&class=3";
const std::string kMoon =
    "orvane://commandURL?year=2025&month=1&day=3&hour=18&min=0&GMT=1&ra=22.2441&dec=-14.163&class=4";

void BM_StartView(benchmark::State& state) { frames(state, {}, 0, true, false); }
void BM_Orion20WithNames(benchmark::State& state) { frames(state, kOrion, 0, true, false); }
void BM_Orion8WithDeepStars(benchmark::State& state) { frames(state, kOrion, 8, false, true); }
void BM_MoonAndVenus20(benchmark::State& state) { frames(state, kMoon, 0, true, false); }
// Orion at 20 degrees with the constellation names, borders, asterisms, plates and figures on.
void BM_Orion20WithConstellations(benchmark::State& state) {
  if (!shell()) return frames(state, kOrion, 0, false, false);
  OVPrefs& prefs = OVPrefs::getObject();
  for (OVPrefFlag flag : {OVPrefFlag::ConstellationNames, OVPrefFlag::ConstellationBorders, OVPrefFlag::Asterisms,
                          OVPrefFlag::ConstellationFigures, OVPrefFlag::ConstellationOutlines})
    prefs.turnOn(flag);
  frames(state, kOrion, 0, false, false);
  for (OVPrefFlag flag : {OVPrefFlag::ConstellationBorders, OVPrefFlag::Asterisms}) prefs.turnOff(flag);
}

}  // namespace

BENCHMARK(BM_StartView)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Orion20WithNames)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Orion8WithDeepStars)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MoonAndVenus20)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Orion20WithConstellations)->Unit(benchmark::kMillisecond)->MinTime(2.0);
