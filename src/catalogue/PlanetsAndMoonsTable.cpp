#include "catalogue/PlanetsAndMoonsTable.h"

#include <cstdio>
#include <memory>
#include <string>

#include "astro/OVTime.h"
#include "catalogue/OVDatabaseManager.h"

namespace {

std::unique_ptr<PlanetsAndMoonsTable>& slot() {
  static std::unique_ptr<PlanetsAndMoonsTable> p;
  return p;
}

constexpr double kMilesPerKilometre = 0.621371192;
// Light covers 0.299792 million km a second.
constexpr double kLightMillionKmPerSecond = 0.299792;

std::string format(const char* pattern, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, pattern, value);
  return buffer;
}

}  // namespace

PlanetsAndMoonsTable& PlanetsAndMoonsTable::instance() {
  if (!slot()) {
    slot().reset(new PlanetsAndMoonsTable());
    slot()->update();
  }
  return *slot();
}

void PlanetsAndMoonsTable::resetForTesting() { slot().reset(); }

PlanetsAndMoonsTable::PlanetsAndMoonsTable() { loadRows(); }

void PlanetsAndMoonsTable::loadRows() {
  auto rows = OVDatabaseManager::getObject().loadDataFromDB("SELECT * FROM PlanetsAndMoons ORDER BY ordering ASC");
  if (rows) m_Rows = std::move(*rows);
}

const ObjectRecord* PlanetsAndMoonsTable::getRowWithUUID(int32_t uuid) const {
  for (const ObjectRecord& r : m_Rows) {
    const ov::Value* v = ov::find(r, "uuid");
    if (v && static_cast<int32_t>(v->toInt()) == uuid) return &r;
  }
  return nullptr;
}

void PlanetsAndMoonsTable::writeDistanceKeys(ObjectRecord& r, bool isMoon, double d, uint64_t tick) {
  if (isMoon) {
    r["dist_km"] = format("%.1f km", d * 1000000.0);
    r["dist_miles"] = format("%.1f miles", d * kMilesPerKilometre * 1000000.0);
    r["lighttime"] = format("%.2fs", d * 1000000.0 / 299792.0);
    return;
  }
  if (tick % 40 == 0) r["dist_mkm"] = format("%.1f m-km", d);
  if (tick % 40 == 5) r["dist_mmiles"] = format("%.1f m-miles", d * kMilesPerKilometre);
  const double hours = d / kLightMillionKmPerSecond / 3600.0;
  r["lighttime"] = hours < 1 ? formatMinutesSeconds(hours) : formatHoursMinutes(hours);
}

void PlanetsAndMoonsTable::update() { ++m_Tick; }
