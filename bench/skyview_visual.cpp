// Cost of one drawn view's matrices: building the Visual record for the main
// view on the Earth (local horizon, with the catalogue matrices), for a view
// hovering over a body of a small scene, and for a view locked on a star
// (re-aimed as it is built), with the heap allocations a view makes.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "AllocationCounter.h"
#include "BenchSupport.h"
#include "astro/OVAstroLib.h"
#include "astro/OVSolarSystemQueries.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "skyview/OVSpaceflightManager.h"
#include "skyview/OVViewMatrixBuilder.h"
#include "skyview/OVViewpointManager.h"

namespace {

// One body, Mars, where the view may hover.
class OneBody : public OVSolarSystemQueries {
 public:
  bool hasScene() const override { return true; }
  bool getWorldPosition(const std::string& name, float p[3]) const override {
    if (!getObjectByName(name)) return false;
    p[0] = -120;
    p[1] = 3;
    p[2] = 200;
    return true;
  }
  OVSceneBody getObjectByName(const std::string& name) const override {
    return !name.empty() && std::string("mars").compare(0, name.size(), name) == 0 ? OVSceneBody{this} : OVSceneBody{};
  }
  Vec3D getPositionD(OVSceneBody) const override { return {-120, 3, 200}; }
  double getRadiusInUnits(OVSceneBody, int, bool) const override { return 0.00339; }
};

void setUp() {
  static bool done = [] {
    ovbench::startWithOwnUserFolders();
    OVPrefs::getObject().turnOff(OVPrefFlag::CompassAiming);
    OVPrefs::getObject().setLatLong(OVLocationAway, 0.7f, -1.2f, std::nullopt);
    setSkyLST(2.5f);
    setJulianDate(2460676.5);
    OVSolarSystemQueries::registerProvider(std::make_shared<OneBody>());
    return true;
  }();
  (void)done;
}

void measure(benchmark::State& state, OVViewMatrixBuilder& builder) {
  Visual visual;
  builder.buildVisual(visual, 0, 1, 0, 1920, 1080);  // warm up
  long allocations = 0;
  for (auto _ : state) {
    const long before = ovbench::allocations();
    builder.buildVisual(visual, 0, 1, 0, 1920, 1080);
    allocations += ovbench::allocations() - before;
    benchmark::DoNotOptimize(visual.catalogueMVP.f[0]);
  }
  state.counters["allocations/view"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void BM_HorizonView(benchmark::State& state) {
  setUp();
  OVViewpointManager& vm = OVViewpointManager::getObject();
  vm.moveEyepointHome();
  vm.setLookangles(0, 1.2, 0.4);
  OVViewMatrixBuilder builder;
  measure(state, builder);
}
BENCHMARK(BM_HorizonView)->Unit(benchmark::kMicrosecond);

void BM_HoverView(benchmark::State& state) {
  setUp();
  OVSpaceflightManager::getObject().hoverOverTarget("mars", 0);
  OVViewMatrixBuilder builder;
  measure(state, builder);
  OVViewpointManager::getObject().moveEyepointHome();
}
BENCHMARK(BM_HoverView)->Unit(benchmark::kMicrosecond);

void BM_LockedView(benchmark::State& state) {
  setUp();
  OVViewpointManager& vm = OVViewpointManager::getObject();
  vm.moveEyepointHome();
  vm.lockOnObject({{"uuid", 1000001}, {"datatype", 3}, {"raRads", 1.7674}, {"decRads", -0.2917}}, 0);
  OVViewMatrixBuilder builder;
  measure(state, builder);
  vm.unlockFromObject(0);
}
BENCHMARK(BM_LockedView)->Unit(benchmark::kMicrosecond);

}  // namespace
