// Conversions per second of the astronomy engine's time base and transforms:
// Julian dates (from a date, from a record, and the clock tick's record +
// Julian date + local sidereal time) and equatorial to horizontal.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "astro/OVAstroTransforms.h"
#include "astro/OVTime.h"
#include "core/Date_str.h"

namespace {

std::vector<Date_str> records() {
  std::vector<Date_str> out;
  for (int i = 0; i < 1024; ++i) {
    Date_str r{};
    r.year = static_cast<int16_t>(1600 + (i * 7) % 800);
    r.month = static_cast<int16_t>(1 + i % 12);
    r.day = static_cast<int16_t>(1 + i % 28);
    r.hour = static_cast<int16_t>(i % 24);
    r.min = static_cast<int16_t>(i % 60);
    r.gmt = r.hour + r.min / 60.0;
    out.push_back(r);
  }
  return out;
}

void BM_JulianDateFromRecord(benchmark::State& state) {
  const std::vector<Date_str> rs = records();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(getJulianDate(rs[i++ & 1023]));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_JulianDateFromRecord);

void BM_JulianDateFromDate(benchmark::State& state) {
  double t = 1.7e9;
  for (auto _ : state) {
    benchmark::DoNotOptimize(getJulianDateFromNSDate(ov::Date{t}));
    t += 0.03;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_JulianDateFromDate);

// What the application clock does with a date on each tick.
void BM_ClockTickTimeBase(benchmark::State& state) {
  double t = 1.7e9;
  Date_str r{};
  for (auto _ : state) {
    getGMTDateStr(r, ov::Date{t});
    benchmark::DoNotOptimize(getJulianDateFromNSDate(ov::Date{t}));
    benchmark::DoNotOptimize(getLocalSiderealTime(r, -1.2));
    t += 0.03;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ClockTickTimeBase);

void BM_EquatorialToHorizontal(benchmark::State& state) {
  std::vector<double> ha(1024), dec(1024);
  for (int i = 0; i < 1024; ++i) {
    ha[i] = i * 0.0061;
    dec[i] = std::sin(i * 0.37) * 1.5;
  }
  size_t i = 0;
  double el = 0, az = 0;
  for (auto _ : state) {
    size_t k = i++ & 1023;
    benchmark::DoNotOptimize(equatorialToHorizontal(el, az, ha[k], 0.7, dec[k]));
    benchmark::DoNotOptimize(az);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EquatorialToHorizontal);

}  // namespace
