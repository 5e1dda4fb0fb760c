// One tick of the application clock as the program runs it (33 a second):
// the sky date from the time state, the shared date record, the Julian date
// into the engine, the sidereal time, the planets-and-moons table, and
// "timeChanged" to its observers. In real time the date text changes once a
// second; a date stepped a second a tick formats it every tick.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "app/OVManagerMakers.h"
#include "core/OVState.h"
#include "core/OVSupervisor.h"

namespace {

void setUp() {
  static bool done = false;
  if (done) return;
  done = true;
  ovbench::startWithOwnUserFolders();
  registerManagerMakers();
  OVSupervisor::getObject().initManagers();
  OVSupervisor::getObject().initNotifications();
}

void BM_ClockTickRealTime(benchmark::State& state) {
  setUp();
  OVPrefs::getObject().setTimeState(1);
  OVSupervisor& supervisor = OVSupervisor::getObject();
  for (auto _ : state) supervisor.updateTime();
}
BENCHMARK(BM_ClockTickRealTime)->Unit(benchmark::kMicrosecond);

void BM_ClockTickNewTextEveryTick(benchmark::State& state) {
  setUp();
  OVSupervisor& supervisor = OVSupervisor::getObject();
  double date = 1.7e9;
  for (auto _ : state) {
    setSkyDate(ov::Date{date}, 3);
    supervisor.updateTime();
    date += 1.0;
  }
}
BENCHMARK(BM_ClockTickNewTextEveryTick)->Unit(benchmark::kMicrosecond);

}  // namespace
