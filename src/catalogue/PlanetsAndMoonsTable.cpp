#include "catalogue/PlanetsAndMoonsTable.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "astro/OVAstroLib.h"
#include "astro/OVSolarSystemQueries.h"
#include "astro/OVTime.h"
#include "astro/OVUtilsAngle.h"
#include "catalogue/OVDatabaseManager.h"
#include "core/OVState.h"
#include "core/OVViewpointQueries.h"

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

// Sets a key; the keys exist after the first refresh, so this finds them
// without building a key string each tick.
void put(ObjectRecord& r, std::string_view key, ov::Value value) {
  auto it = r.find(key);
  if (it != r.end())
    it->second = std::move(value);
  else
    r.emplace(std::string(key), std::move(value));
}

std::string text(const ObjectRecord& r, const char* key) {
  const ov::Value* v = ov::find(r, key);
  return v ? v->toString() : std::string();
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
    put(r, "dist_km", format("%.1f km", d * 1000000.0));
    put(r, "dist_miles", format("%.1f miles", d * kMilesPerKilometre * 1000000.0));
    put(r, "lighttime", format("%.2fs", d * 1000000.0 / 299792.0));
    return;
  }
  if (tick % 40 == 0) put(r, "dist_mkm", format("%.1f m-km", d));
  if (tick % 40 == 5) put(r, "dist_mmiles", format("%.1f m-miles", d * kMilesPerKilometre));
  const double hours = d / kLightMillionKmPerSecond / 3600.0;
  put(r, "lighttime", hours < 1 ? formatMinutesSeconds(hours) : formatHoursMinutes(hours));
}

void PlanetsAndMoonsTable::update() {
  Date_str date;
  getSkyDateStr(date);
  // Distances come from the 3-D scene: without a main viewpoint, a scene or
  // its Earth no record gets per-date keys (and positions are not worth
  // computing).
  const OVSolarSystemQueries& scene = OVSolarSystemQueries::get();
  float earth[3] = {0, 0, 0};
  const bool measurable = OVViewpointQueries::get().hasCurrentViewpoint() && scene.hasScene() &&
                          scene.getWorldPosition("earth", earth);
  if (measurable) {
    for (ObjectRecord& r : m_Rows) {
      std::string parent = text(r, "parent");
      for (char& c : parent) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      const std::string name = text(r, "searchname");
      float body[3];
      if (!scene.getWorldPosition(name, body)) continue;
      const double dx = double(body[0]) - earth[0], dy = double(body[1]) - earth[1], dz = double(body[2]) - earth[2];
      const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
      if (distance == 0) continue;  // the Earth itself

      double ra = 0, dec = 0;
      const ov::Value* datatype = ov::find(r, "datatype");
      if (datatype && datatype->toInt() == OVDataTypeMoonOfPlanet && name != "charon")
        getEquLocationOfSceneBody(name, ra, dec);
      else
        getEquLocation(name, parent, ra, dec);

      writeDistanceKeys(r, name == "moon", distance, m_Tick);

      std::string rise, set;
      float riseTime = 0, setTime = 0;
      OVUtilsAngle::getRiseSetFormatted(date, ra, dec, rise, set, &riseTime, &setTime);
      put(r, "rise_set_formatted", rise + " / " + set);
      put(r, "rise", std::move(rise));
      put(r, "set", std::move(set));
      put(r, "risevalue", riseTime);
      put(r, "setvalue", setTime);

      const std::string raText = format("%f", ra), decText = format("%f", dec);
      put(r, "ra", raText);
      put(r, "raRads", raText);
      put(r, "RA_Radians", raText);
      put(r, "dec", decText);
      put(r, "decRads", decText);
      put(r, "DEC_Radians", decText);
      std::string raString = OVUtilsAngle::RARADSToString(static_cast<float>(ra), false);
      std::string decString = OVUtilsAngle::radsToDDMM(static_cast<float>(dec));
      put(r, "ra_dec_string", raString + " / " + decString);
      put(r, "ra_string", std::move(raString));
      put(r, "dec_string", std::move(decString));
    }
  }
  ++m_Tick;
}
