// The time strip's dial on a tablet (65 x 768 points, 2 pixels a point):
//
//   one redraw of the dial after a clock step (Cairo and Pango into the
//   view's picture, as the compositor asks for it);
//   one momentum step of a flick with the clock tick it sets off
//   ("timeChangedManually" to the supervisor: date, Julian date, planets).

#include <benchmark/benchmark.h>
#include <cairo.h>

#include "BenchSupport.h"
#include "app/OVManagerMakers.h"
#include "astro/OVTime.h"
#include "core/OVState.h"
#include "core/OVSupervisor.h"
#include "platform/device/Device.h"
#include "platform/kit/Screen.h"
#include "ui/OVTimeWidgetOverlay.h"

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
}

void BM_DialRedraw(benchmark::State& state) {
  setUp();
  OVTimeWidgetOverlay dial({0, 0, 65, 768});
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 130, 1536);
  double date = 1.7e9;
  for (auto _ : state) {
    setSkyDate(ov::Date{date}, 3);
    date += 144;
    cairo_t* cr = cairo_create(surface);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_scale(cr, 2, 2);
    dial.renderContent(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
  }
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_DialRedraw)->Unit(benchmark::kMicrosecond);

void BM_MomentumStepWithClockTick(benchmark::State& state) {
  setUp();
  OVTimeWidgetOverlay dial({0, 0, 65, 768});
  setSkyDate(ov::Date{1.7e9}, 3);
  for (auto _ : state) {
    dial.tracker().setCappedDeltas(0, 40);
    dial.tracker().setDampers(0.97, 0.97);
    dial.updateTime(false);
  }
}
BENCHMARK(BM_MomentumStepWithClockTick)->Unit(benchmark::kMicrosecond);

}  // namespace
