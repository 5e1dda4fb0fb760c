// The place file of the city chooser: reading and checking "towns.dat"
// (goal: under 20 ms), and the chooser's filter per keystroke while "san" is
// typed (each keystroke narrows the last results) and for a miss over all
// places (goal: under 1 ms each).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/foundation/Paths.h"
#include "platform/sensors/TownList.h"

namespace {

std::vector<uint8_t> fileBytes() { return ov::TownList::readFile(ov::Paths::resourcePath("towns", "dat")); }

void BM_LoadPlaceFile(benchmark::State& state) {
  for (auto _ : state) {
    const std::vector<uint8_t> bytes = fileBytes();
    std::string error;
    auto list = ov::TownList::parse(bytes.data(), bytes.size(), error);
    if (!list) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(list);
  }
}
BENCHMARK(BM_LoadPlaceFile)->Unit(benchmark::kMillisecond);

// Typing "s", "sa", "san": the first keystroke searches every place, the
// next ones the results before.
void BM_FilterWhileTyping(benchmark::State& state) {
  const ov::TownList& places = ov::TownList::builtIn();
  std::vector<uint32_t> s, sa, san;
  s.reserve(places.size());
  sa.reserve(places.size());
  san.reserve(places.size());
  std::string folded;
  for (auto _ : state) {
    places.foldQuery("s", folded);
    places.filter(folded, nullptr, s);
    places.foldQuery("sa", folded);
    places.filter(folded, &s, sa);
    places.foldQuery("san", folded);
    places.filter(folded, &sa, san);
    benchmark::DoNotOptimize(san.data());
  }
  state.counters["keystrokes"] = benchmark::Counter(3.0 * static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FilterWhileTyping)->Unit(benchmark::kMicrosecond);

void BM_FilterMiss(benchmark::State& state) {
  const ov::TownList& places = ov::TownList::builtIn();
  std::vector<uint32_t> out;
  out.reserve(places.size());
  std::string folded;
  for (auto _ : state) {
    places.foldQuery("Qqxzy", folded);
    places.filter(folded, nullptr, out);
    if (!out.empty()) state.SkipWithError("a miss found places");
  }
}
BENCHMARK(BM_FilterMiss)->Unit(benchmark::kMicrosecond);

}  // namespace
