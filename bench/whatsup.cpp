// The What's Up chart and the mini window on a tablet:
//
//   one draw of the whole chart at 1024 x 768 (by day and in night vision),
//   480 x 360 and 2048 x 1536 points (Cairo and Pango into the chart's
//   picture, as the compositor asks for it), with its heap allocations;
//   one mini-window clock tick with the sky standing still (the look angle,
//   the bodies refreshed in place, the movement checks of both layers: no
//   new picture), and one with the sky moved so that both layers draw again;
//   the heap allocations of a steady tick (counter "allocs").

#include <benchmark/benchmark.h>
#include <cairo.h>

#include "AllocationCounter.h"
#include "BenchSupport.h"
#include "app/OVManagerMakers.h"
#include "astro/OVAstroLib.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/OVSupervisor.h"
#include "info/OVMiniWhatsUp.h"
#include "info/OVMiniWhatsUpStarView.h"
#include "info/OVMiniWhatsUpStarViewController.h"
#include "info/OVMiniWhatsUpView.h"
#include "info/OVWhatsUpView.h"
#include "info/OVWhatsUpViewController.h"
#include "platform/device/Device.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/Screen.h"

namespace {

void setUp() {
  static bool done = false;
  if (done) return;
  done = true;
  ov::Device::setIdiom(ov::Device::Idiom::Tablet);
  ov::Device::setScreen(1024, 768, 2);
  ovbench::startWithOwnUserFolders();
  registerManagerMakers();
  OVSupervisor::getObject().initManagers();
  OVSupervisor::getObject().initNotifications();
  ov::kit::Screen::main().setSize({1024, 768});
  setSkyDate(ov::Date{1.75e9}, 3);
  OVSupervisor::getObject().updateTime();
}

// Draws of the chart after its first (counter "allocs": the heap
// allocations of our code's operator new a draw; Pango's and Cairo's own
// are not counted).
void drawChart(benchmark::State& state, float w, float h, bool night = false) {
  setUp();
  setScreenSize(2, w, h);
  OVPrefs& prefs = OVPrefs::getObject();
  night ? prefs.turnOn(OVPrefFlag::NightVision) : prefs.turnOff(OVPrefFlag::NightVision);
  OVWhatsUpView chart({0, 0, w, h});
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(w), static_cast<int>(h));
  auto draw = [&] {
    cairo_t* cr = cairo_create(surface);
    chart.renderContent(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
  };
  draw();
  long allocations = 0, draws = 0;
  for (auto _ : state) {
    const long before = ovbench::allocations();
    draw();
    allocations += ovbench::allocations() - before;
    ++draws;
  }
  state.counters["allocs"] = static_cast<double>(allocations) / static_cast<double>(draws);
  cairo_surface_destroy(surface);
  prefs.turnOff(OVPrefFlag::NightVision);
  setScreenSize(2, 1024, 768);
}

void BM_ChartDraw1024(benchmark::State& state) { drawChart(state, 1024, 768); }
BENCHMARK(BM_ChartDraw1024)->Unit(benchmark::kMillisecond);
void BM_ChartDraw1024Night(benchmark::State& state) { drawChart(state, 1024, 768, true); }
BENCHMARK(BM_ChartDraw1024Night)->Unit(benchmark::kMillisecond);
void BM_ChartDraw480(benchmark::State& state) { drawChart(state, 480, 360); }
BENCHMARK(BM_ChartDraw480)->Unit(benchmark::kMillisecond);
void BM_ChartDraw2048(benchmark::State& state) { drawChart(state, 2048, 1536); }
BENCHMARK(BM_ChartDraw2048)->Unit(benchmark::kMillisecond);

// Draws both layers of the mini window, as the compositor does when asked.
void rasterMini(cairo_surface_t* surface) {
  OVMiniWhatsUp* host = OVMiniWhatsUp::getObject(true);
  cairo_t* cr = cairo_create(surface);
  host->starLayerController().view()->renderContent(cr);
  OVMiniWhatsUpView::shared()->renderContent(cr);
  cairo_destroy(cr);
}

void BM_MiniTickSteady(benchmark::State& state) {
  setUp();
  OVMiniWhatsUp::getObject(true)->show(*ov::kit::Screen::main().rootView());
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 400, 200);
  ov::NotificationCenter::defaultCenter().post("timeChanged");
  rasterMini(surface);
  long allocations = 0, ticks = 0;
  for (auto _ : state) {
    const long before = ovbench::allocations();
    ov::NotificationCenter::defaultCenter().post("timeChanged");
    allocations += ovbench::allocations() - before;
    ++ticks;
  }
  state.counters["allocs"] = static_cast<double>(allocations) / static_cast<double>(ticks);
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_MiniTickSteady)->Unit(benchmark::kMicrosecond);

void BM_MiniTickWithRaster(benchmark::State& state) {
  setUp();
  OVMiniWhatsUp::getObject(true)->show(*ov::kit::Screen::main().rootView());
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 400, 200);
  double jd = getAstroJulianDate();
  for (auto _ : state) {
    jd += 0.01;  // a quarter of an hour: everything moves
    setJulianDate(jd);
    setSkyLST(getSkyLST() + 0.0656f);
    ov::NotificationCenter::defaultCenter().post("timeChanged");
    rasterMini(surface);
  }
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_MiniTickWithRaster)->Unit(benchmark::kMicrosecond);

}  // namespace
