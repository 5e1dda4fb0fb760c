#include "catalogue/PlanetsAndMoonsTable.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "astro/OVAstroLib.h"
#include "astro/OVRiseSet.h"
#include "astro/OVSolarSystemQueries.h"
#include "astro/OVTime.h"
#include "astro/OVUtilsAngle.h"
#include "catalogue/OVDatabaseManager.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/OVViewpointQueries.h"
#include "platform/foundation/Singleton.h"

namespace {

constexpr double kMilesPerKilometre = 0.621371192;
// Light covers 0.299792 million km a second.
constexpr double kLightMillionKmPerSecond = 0.299792;

// A number's text in a buffer of the caller.
std::string_view format(char (&buffer)[64], const char* pattern, double value) {
  const int n = std::snprintf(buffer, sizeof buffer, pattern, value);
  return std::string_view(buffer, n < 0 ? 0 : std::min<size_t>(size_t(n), sizeof buffer - 1));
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

// Sets a text key in place: the text already there lends its buffer, so a
// text no longer than the longest before allocates nothing.
void putText(ObjectRecord& r, std::string_view key, std::string_view text) {
  auto it = r.find(key);
  if (it == r.end()) {
    r.emplace(std::string(key), std::string(text));
  } else if (const std::string* stored = it->second.string()) {
    // The record's own value (the table's rows are not const).
    const_cast<std::string*>(stored)->assign(text);
  } else {
    it->second = std::string(text);
  }
}

// A text key's value into `out` (emptied when the key is not a text).
void textOf(const ObjectRecord& r, const char* key, std::string& out) {
  const ov::Value* v = ov::find(r, key);
  const std::string* s = v ? v->string() : nullptr;
  if (s)
    out.assign(*s);
  else
    out = v ? v->toString() : std::string();
}

}  // namespace

PlanetsAndMoonsTable& PlanetsAndMoonsTable::instance() {
  return ov::Singleton<PlanetsAndMoonsTable>::get([] { return new PlanetsAndMoonsTable(); },
                                                  [](PlanetsAndMoonsTable& table) { table.update(); });
}

void PlanetsAndMoonsTable::resetForTesting() { ov::Singleton<PlanetsAndMoonsTable>::reset(); }

PlanetsAndMoonsTable::PlanetsAndMoonsTable() { loadRows(); }

void PlanetsAndMoonsTable::loadRows() {
  auto rows = OVDatabaseManager::getObject().loadDataFromDB("SELECT * FROM PlanetsAndMoons ORDER BY ordering ASC");
  if (rows) m_Rows = std::move(*rows);
  m_RiseSetKeys.assign(m_Rows.size(), RiseSetKey{});
}

void PlanetsAndMoonsTable::placeAtEvent(const Date_str& date, double lat, double longitude, const std::string& name,
                                        const std::string& parent, bool rising, double& ra, double& dec) {
  Date_str midnight{};
  midnight.year = date.year;
  midnight.month = date.month;
  midnight.day = date.day;
  const double day = getJulianDate(midnight);
  const double saved = getAstroJulianDate();
  double last = -1;
  // Each step moves the time by a few per cent of the last step's change.
  for (int step = 0; step < 4; ++step) {
    double rise = 0, set = 0, riseAzimuth = 0, setAzimuth = 0;
    getRiseSet(date, rise, set, riseAzimuth, setAzimuth, lat, longitude, ra, dec, riseAltitudeOf(name));
    if (rise == kRiseAlwaysVisible || rise == kRiseNeverVisible) break;
    const double hours = rising ? rise : set;
    if (std::fabs(hours - last) < 1.0 / 3600) break;
    last = hours;
    setJulianDate(day + hours / 24);
    double r = ra, d = dec;
    if (!getEquLocation(name, parent, r, d)) break;
    ra = r;
    dec = d;
  }
  setJulianDate(saved);
}

const ObjectRecord* PlanetsAndMoonsTable::getRowWithUUID(int32_t uuid) const {
  for (const ObjectRecord& r : m_Rows) {
    const ov::Value* v = ov::find(r, "uuid");
    if (v && static_cast<int32_t>(v->toInt()) == uuid) return &r;
  }
  return nullptr;
}

void PlanetsAndMoonsTable::writeDistanceKeys(ObjectRecord& r, bool isMoon, double d, uint64_t tick) {
  char buffer[64];
  if (isMoon) {
    putText(r, "dist_km", format(buffer, "%.1f km", d * 1000000.0));
    putText(r, "dist_miles", format(buffer, "%.1f miles", d * kMilesPerKilometre * 1000000.0));
    putText(r, "lighttime", format(buffer, "%.2fs", d * 1000000.0 / 299792.0));
    return;
  }
  if (tick % 40 == 0) putText(r, "dist_mkm", format(buffer, "%.1f m-km", d));
  if (tick % 40 == 5) putText(r, "dist_mmiles", format(buffer, "%.1f m-miles", d * kMilesPerKilometre));
  const double hours = d / kLightMillionKmPerSecond / 3600.0;
  putText(r, "lighttime", hours < 1 ? formatMinutesSeconds(hours) : formatHoursMinutes(hours));
}

void PlanetsAndMoonsTable::update() {
  Date_str date;
  getSkyDateStr(date);
  // Distances come from the 3-D scene: without a main viewpoint, a scene or
  // its Earth no record gets per-date keys (and positions are not worth
  // computing).
  const OVSolarSystemQueries& scene = OVSolarSystemQueries::get();
  float earth[3] = {0, 0, 0};
  const bool measurable =
      OVViewpointQueries::get().hasCurrentViewpoint() && scene.hasScene() && scene.getWorldPosition("earth", earth);
  if (measurable) {
    RiseSetKey key{true, date.year, date.month, date.day, 0, 0};
    OVPrefs::getObject().getLatLong(3, key.lat, key.longitude, nullptr);
    for (ObjectRecord& r : m_Rows) {
      textOf(r, "parent", m_Parent);
      for (char& c : m_Parent) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      textOf(r, "searchname", m_Name);
      const std::string& name = m_Name;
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
        getEquLocation(name, m_Parent, ra, dec);

      writeDistanceKeys(r, name == "moon", distance, m_Tick);

      // Bodies the engine places rise and set where they stand at those
      // times (the Moon moves 13 degrees a day); the scene's moons keep
      // their place of now. Computed once a day and place.
      const bool engineBody = !(datatype && datatype->toInt() == OVDataTypeMoonOfPlanet && name != "charon");
      const size_t index = static_cast<size_t>(&r - m_Rows.data());
      if (!engineBody || index >= m_RiseSetKeys.size() || !(m_RiseSetKeys[index] == key)) {
        float riseTime = 0, setTime = 0;
        if (engineBody) {
          double riseRA = ra, riseDec = dec, setRA = ra, setDec = dec;
          placeAtEvent(date, key.lat, key.longitude, name, m_Parent, true, riseRA, riseDec);
          placeAtEvent(date, key.lat, key.longitude, name, m_Parent, false, setRA, setDec);
          const double altitude = riseAltitudeOf(name);
          OVUtilsAngle::getRiseSetFormatted(date, riseRA, riseDec, m_Rise, m_Set, &riseTime, &setTime, altitude);
          float unused = 0;
          OVUtilsAngle::getRiseSetFormatted(date, setRA, setDec, m_Other, m_Set, &unused, &setTime, altitude);
          if (index < m_RiseSetKeys.size()) m_RiseSetKeys[index] = key;
        } else {
          OVUtilsAngle::getRiseSetFormatted(date, ra, dec, m_Rise, m_Set, &riseTime, &setTime);
        }
        m_Joined.assign(m_Rise).append(" / ").append(m_Set);
        putText(r, "rise_set_formatted", m_Joined);
        putText(r, "rise", m_Rise);
        putText(r, "set", m_Set);
        put(r, "risevalue", riseTime);
        put(r, "setvalue", setTime);
      }

      char raBuffer[64], decBuffer[64];
      const std::string_view raText = format(raBuffer, "%f", ra), decText = format(decBuffer, "%f", dec);
      putText(r, "ra", raText);
      putText(r, "raRads", raText);
      putText(r, "RA_Radians", raText);
      putText(r, "dec", decText);
      putText(r, "decRads", decText);
      putText(r, "DEC_Radians", decText);
      const std::string raString = OVUtilsAngle::RARADSToString(static_cast<float>(ra), false);
      const std::string decString = OVUtilsAngle::radsToDDMM(static_cast<float>(dec));
      m_Joined.assign(raString).append(" / ").append(decString);
      putText(r, "ra_dec_string", m_Joined);
      putText(r, "ra_string", raString);
      putText(r, "dec_string", decString);
    }
  }
  ++m_Tick;
}
