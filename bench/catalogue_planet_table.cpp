// Cost of one refresh of the planets-and-moons table, which the clock runs on
// every tick (33 a second): with a 3-D scene holding every body of the
// built-in catalogue, and without one; and the refresh that starts a new day
// (every body's rise and set searched for it), at Tromsø. Also the catalogue's part of start-up
// once the working copy exists (its check and version read).

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "BenchSupport.h"
#include "astro/OVAstroLib.h"
#include "astro/OVSolarSystemQueries.h"
#include "catalogue/OVDatabaseManager.h"
#include "catalogue/PlanetsAndMoonsTable.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/OVViewpointQueries.h"

namespace {

// Every body where the engine puts it, as the 3-D scene would hold it.
class EngineScene : public OVSolarSystemQueries {
 public:
  EngineScene() {
    m_Bodies["sun"] = {0, 0, 0};
    for (const ObjectRecord& r : PlanetsAndMoonsTable::instance().getArray()) {
      const std::string name = ov::find(r, "searchname")->toString();
      const std::string parent = ov::find(r, "parent")->toString();
      if (name == "sun") continue;
      Vec3D p{};
      double l, b, d, rot;
      getHelioLocation(name, parent, p, l, b, d, rot, getAstroJulianDate(), currentObserver());
      std::array<float, 3> at = {float(p.x), float(p.y), float(p.z)};
      if (parent != "sun" && parent != "<none>")
        for (int i = 0; i < 3; ++i) at[i] += m_Bodies[parent][i];
      m_Bodies[name] = at;
    }
  }
  bool hasScene() const override { return true; }
  bool getWorldPosition(const std::string& name, float position[3]) const override {
    auto it = m_Bodies.find(name);
    if (it == m_Bodies.end()) return false;
    for (int i = 0; i < 3; ++i) position[i] = it->second[i];
    return true;
  }

 private:
  std::map<std::string, std::array<float, 3>> m_Bodies;
};

class MainViewpoint : public OVViewpointQueries {
 public:
  bool hasCurrentViewpoint() const override { return true; }
  int currentMajorMode() const override { return 2; }
  bool isLockedOnObject() const override { return false; }
  bool currentLookAngle(double&, double&, double&) const override { return false; }
};

void setUp() {
  static bool done = false;
  if (done) return;
  done = true;
  ovbench::startWithOwnUserFolders();
  setJulianDate(2460000.5);
}

void BM_PlanetTableRefreshWithScene(benchmark::State& state) {
  setUp();
  PlanetsAndMoonsTable& table = PlanetsAndMoonsTable::instance();
  OVSolarSystemQueries::registerProvider(std::make_shared<EngineScene>());
  OVViewpointQueries::registerProvider(std::make_shared<MainViewpoint>());
  // The clock's steps: 0.03 s of sky time a refresh.
  double jd = 2460000.5;
  for (auto _ : state) {
    jd += 0.03 / 86400.0;
    setJulianDate(jd);
    table.update();
  }
  state.counters["bodies"] = static_cast<double>(table.count());
  OVSolarSystemQueries::registerProvider(nullptr);
  OVViewpointQueries::registerProvider(nullptr);
}
BENCHMARK(BM_PlanetTableRefreshWithScene)->Unit(benchmark::kMicrosecond);

void BM_PlanetTableRefreshOfANewDay(benchmark::State& state) {
  setUp();
  PlanetsAndMoonsTable& table = PlanetsAndMoonsTable::instance();
  OVSolarSystemQueries::registerProvider(std::make_shared<EngineScene>());
  OVViewpointQueries::registerProvider(std::make_shared<MainViewpoint>());
  OVPrefs::getObject().setLatLong(3, static_cast<float>(69.6492 / 57.29577951308232),
                                  static_cast<float>(18.9553 / 57.29577951308232), std::nullopt);
  // A day on each refresh, through a year.
  double unix = 1782907200;  // 2026-07-01 12:00 UT
  for (auto _ : state) {
    unix += 86400;
    if (unix > 1814443200) unix = 1782907200;
    setJulianDate(unix / 86400.0 + 2440587.5);
    Date_str date{};
    fillDateStrGMT(date, unix);
    setSkyDateStr(date);
    table.update();
  }
  OVSolarSystemQueries::registerProvider(nullptr);
  OVViewpointQueries::registerProvider(nullptr);
}
BENCHMARK(BM_PlanetTableRefreshOfANewDay)->Unit(benchmark::kMicrosecond);

void BM_PlanetTableRefreshWithoutScene(benchmark::State& state) {
  setUp();
  PlanetsAndMoonsTable& table = PlanetsAndMoonsTable::instance();
  for (auto _ : state) table.update();
}
BENCHMARK(BM_PlanetTableRefreshWithoutScene)->Unit(benchmark::kMicrosecond);

void BM_CatalogueStartWithWorkingCopy(benchmark::State& state) {
  setUp();
  OVDatabaseManager::getObject();  // the working copy exists from here on
  for (auto _ : state) {
    OVDatabaseManager::resetForTesting();
    OVDatabaseManager::getObject();
  }
}
BENCHMARK(BM_CatalogueStartWithWorkingCopy)->Unit(benchmark::kMillisecond);

}  // namespace
