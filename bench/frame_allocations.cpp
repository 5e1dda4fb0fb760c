// Heap allocations of a steady frame of the whole program: the shell headless
// at 1024 x 768 with the shipped layers, in user folders of a program started
// before, turned frame by frame after 120 frames of settling. Cases:
//   StartView      the first screen as the program shows it: the sky at the
//                  start view with the time strip out, the toolbar and the controls;
//   SkyOnly        the same sky with the strip slid in and the controls taken away;
//   InterfaceOnly  the first screen drawn as a window draws it: the sky kept,
//                  only the interface that changed (the strip's turning rings)
//                  drawn again over it.
// Counter: allocations a frame (operator new, every thread; the goal is none).
// With ORVANE_ALLOC_SITES=N the N call sites with the most allocations of
// the measured frames are printed to stderr.

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "AllocationCounter.h"
#include "BenchSupport.h"
#include "app/OVShell.h"
#include "app/OVShellOptions.h"
#include "core/OVPrefs.h"
#include "platform/foundation/UserDefaults.h"
#include "ui/OVDisplayManager.h"
#include "ui/OVTimeWidgetView.h"
#include "ui/OVToolbarManager.h"

namespace {

enum class Case { StartView, SkyOnly, InterfaceOnly };

// A program started before: the first-run question answered and the sky shown first.
void startedBefore() {
  ovbench::startWithOwnUserFolders();
  ov::UserDefaults::standard().set("firsttime", true);
  ov::UserDefaults::standard().synchronize();
  OVPrefs::getObject().turnOn(OVPrefFlag::ObservatoryDisplayFirst);
  OVPrefs::getObject().savePrefs();
}

void frames(benchmark::State& state, Case which) {
  static bool prepared = false;
  if (!prepared) startedBefore();
  prepared = true;
  OVShellOptions options;
  options.headless = true;
  options.frames = 0;
  options.width = 1024;
  options.height = 768;
  auto shell = std::make_unique<OVShell>(options);
  if (which == Case::InterfaceOnly) shell->drawLikeAWindowForTesting();
  if (!shell->start()) {
    state.SkipWithError("no off-screen GL context");
    return;
  }
  for (int i = 0; i < 60; ++i) shell->turn();  // launched, the strip slid in
  if (which == Case::SkyOnly) {
    if (OVTimeWidgetView* strip = OVTimeWidgetView::existing()) strip->show(0, false);
    if (OVToolbarManager* toolbar = OVToolbarManager::existing()) toolbar->hamburgerButton()->setHidden(true);
    if (OVDisplayManager* display = OVDisplayManager::existing()) display->removeControlsForTesting();
  }
  for (int i = 0; i < 120; ++i) shell->turn();  // label layouts, pictures, maps
  glFinish();
  const char* sites = std::getenv("ORVANE_ALLOC_SITES");
  if (sites) ovbench::AllocationSites::start();
  const long before = ovbench::allocations();
  const long partialBefore = shell->partialFrameCount();
  for (auto _ : state) {
    shell->turn();
    glFinish();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["allocsPerFrame"] = static_cast<double>(ovbench::allocations() - before) / n;
  state.counters["partialFrames"] = static_cast<double>(shell->partialFrameCount() - partialBefore) / n;
  if (sites) ovbench::AllocationSites::stop(stderr, std::atoi(sites));
  shell->finish();
  shell->surface().makeCurrent();
  OVShell::resetForTesting();  // the next case starts the program afresh
  shell.reset();
}

void BM_StartView(benchmark::State& state) { frames(state, Case::StartView); }
void BM_SkyOnly(benchmark::State& state) { frames(state, Case::SkyOnly); }
void BM_InterfaceOnly(benchmark::State& state) { frames(state, Case::InterfaceOnly); }

}  // namespace

// One program a case, started once: a fixed number of frames. The start view
// turns long enough (about half a minute) to take in work that comes every
// few seconds: the glints' falls, the network watcher's look at the routes.
BENCHMARK(BM_StartView)->Unit(benchmark::kMillisecond)->Iterations(900);
BENCHMARK(BM_SkyOnly)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_InterfaceOnly)->Unit(benchmark::kMillisecond)->Iterations(300);
