// One clock tick's astronomy: the engine's date is set, every body the engine
// places gets its scene position and rotation (as the 3-D scene asks each
// tick) and its geocentric direction (as the planets-and-moons table asks).
// The figure is microseconds per tick; the clock ticks 33 times a second.

#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "astro/OVAstroLib.h"

namespace {

const std::vector<std::pair<std::string, std::string>> kBodies = {
    // clang-format off
    {"sun", ""},           {"mercury", ""},      {"venus", ""},         {"earth", ""},          {"mars", ""},
    {"jupiter", ""},       {"saturn", ""},       {"uranus", ""},        {"neptune", ""},        {"pluto", ""},
    {"moon", "earth"},     {"phobos", "mars"},   {"deimos", "mars"},    {"io", "jupiter"},      {"europa", "jupiter"},
    {"ganymede", "jupiter"}, {"callisto", "jupiter"}, {"mimas", "saturn"}, {"enceladus", "saturn"}, {"tethys", "saturn"},
    {"dione", "saturn"},   {"rhea", "saturn"},   {"titan", "saturn"},   {"hyperion", "saturn"}, {"iapetus", "saturn"},
    {"phoebe", "saturn"},  {"miranda", "uranus"}, {"ariel", "uranus"},  {"umbriel", "uranus"},  {"titania", "uranus"},
    {"oberon", "uranus"},  {"triton", "neptune"}, {"nereid", "neptune"}, {"charon", "pluto"},
    // clang-format on
};

void BM_AstronomyTick(benchmark::State& state) {
  double jd = 2460389.5;
  for (auto _ : state) {
    setJulianDate(jd);
    for (const auto& [name, parent] : kBodies) {
      Vec3D p;
      double lon, lat, dist, rot, ra = 0, dec = 0;
      getHelioLocation(name, parent, p, lon, lat, dist, rot, getAstroJulianDate(), currentObserver());
      getEquLocation(name, parent, ra, dec, getAstroJulianDate(), currentObserver());
      benchmark::DoNotOptimize(p);
      benchmark::DoNotOptimize(ra);
    }
    jd += 0.03 / 86400;
  }
  state.counters["bodies"] = static_cast<double>(kBodies.size());
}
BENCHMARK(BM_AstronomyTick)->Unit(benchmark::kMicrosecond);

// A tick as the program spends it: the 3-D scene places every body (each
// satellite beside a fresh position of its planet) and the planets-and-moons
// table asks the geocentric direction of the Sun, the Moon, the planets and
// Charon (the other satellites' directions come from the scene).
void BM_ClockTickAsUsed(benchmark::State& state) {
  double jd = 2460389.5;
  for (auto _ : state) {
    setJulianDate(jd);
    for (const auto& [name, parent] : kBodies) {
      Vec3D p, q;
      double lon, lat, dist, rot;
      if (!parent.empty())
        getHelioLocation(parent, "", q, lon, lat, dist, rot, getAstroJulianDate(), currentObserver());
      getHelioLocation(name, parent, p, lon, lat, dist, rot, getAstroJulianDate(), currentObserver());
      benchmark::DoNotOptimize(p);
      if (name == "earth" || (!parent.empty() && name != "moon" && name != "charon")) continue;
      double ra = 0, dec = 0;
      getEquLocation(name, parent, ra, dec, getAstroJulianDate(), currentObserver());
      benchmark::DoNotOptimize(ra);
    }
    jd += 0.03 / 86400;
  }
}
BENCHMARK(BM_ClockTickAsUsed)->Unit(benchmark::kMicrosecond);

// The scene's share alone: positions and rotations of every body.
void BM_SceneUpdate(benchmark::State& state) {
  double jd = 2460389.5;
  for (auto _ : state) {
    setJulianDate(jd);
    for (const auto& [name, parent] : kBodies) {
      Vec3D p;
      double lon, lat, dist, rot;
      getHelioLocation(name, parent, p, lon, lat, dist, rot, getAstroJulianDate(), currentObserver());
      benchmark::DoNotOptimize(p);
    }
    jd += 0.03 / 86400;
  }
}
BENCHMARK(BM_SceneUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
