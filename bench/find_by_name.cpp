// Cost of one search of the find-by-name screen over the built-in
// catalogue, for texts that end in each of its three searches: a proper
// name and a catalogue star's SAO number (the name search), "NGC 224" and
// "HD 48915" (the catalogue-number search after a missed name search),
// "Jupiter" (the planets after both) and a miss (all three). Goal: under
// 5 ms each. The catalogue's working copy is opened by every query, as the
// program does.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "catalogue/OVDatabaseManager.h"
#include "catalogue/OVFindByNameController.h"
#include "catalogue/PlanetsAndMoonsTable.h"

namespace {

void setUp() {
  static bool done = false;
  if (done) return;
  done = true;
  ovbench::startWithOwnUserFolders();
  OVDatabaseManager::getObject();
  PlanetsAndMoonsTable::instance();
}

void BM_SearchFor(benchmark::State& state, const char* text, bool found) {
  setUp();
  OVFindByNameController& screen = OVFindByNameController::getObject();
  for (auto _ : state) {
    auto record = screen.searchFor(text);
    if (record.has_value() != found) state.SkipWithError("unexpected answer");
    benchmark::DoNotOptimize(record);
  }
}

BENCHMARK_CAPTURE(BM_SearchFor, ProperName, "Andromeda Galaxy", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchFor, StarBySAO, "151881", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchFor, NGC224, "NGC 224", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchFor, HD48915, "HD 48915", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchFor, Jupiter, "Jupiter", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchFor, Miss, "Xyzzy", false)->Unit(benchmark::kMillisecond);

}  // namespace
