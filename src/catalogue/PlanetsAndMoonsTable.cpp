#include "catalogue/PlanetsAndMoonsTable.h"

#include <algorithm>
#include <charconv>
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

// A number as printf's "%.<precision>f" writes it, then a unit, in a buffer
// of the caller. The digits are printf's: both round the exact binary value
// to nearest, ties to even; std::to_chars just gets there without parsing a
// pattern, which counts at 33 refreshes a second.
std::string_view fixed(char (&buffer)[64], double value, int precision, std::string_view unit = {}) {
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
  const size_t length = static_cast<size_t>(end - buffer);
  if (error != std::errc() || length + unit.size() >= sizeof buffer) {
    // Too long for the buffer: printf's cut-off text, as before.
    const int n =
        std::snprintf(buffer, sizeof buffer, "%.*f%.*s", precision, value, static_cast<int>(unit.size()), unit.data());
    return std::string_view(buffer, n < 0 ? 0 : std::min<size_t>(size_t(n), sizeof buffer - 1));
  }
  std::copy(unit.begin(), unit.end(), end);
  return std::string_view(buffer, length + unit.size());
}

// A key's value, made (empty) when the record lacks the key.
ov::Value& valueOf(ObjectRecord& r, std::string_view key) {
  auto it = r.find(key);
  if (it == r.end()) it = r.emplace(std::string(key), ov::Value()).first;
  return it->second;
}

// Sets a key to a text; the text already there lends its buffer, so a text
// no longer than the longest before allocates nothing.
void putText(ov::Value& value, std::string_view text) {
  if (const std::string* stored = value.string())
    const_cast<std::string*>(stored)->assign(text);  // the record's own value (the rows are not const)
  else
    value = std::string(text);
}

// A text key's value ("" when the key is missing).
std::string textOf(const ObjectRecord& r, const char* key) {
  const ov::Value* v = ov::find(r, key);
  const std::string* s = v ? v->string() : nullptr;
  return s ? *s : v ? v->toString() : std::string();
}

}  // namespace

const std::array<std::string_view, PlanetsAndMoonsTable::kWrittenCount> PlanetsAndMoonsTable::kWrittenKeys = {
    "ra",         "raRads",        "RA_Radians", "dec",      "decRads",    "DEC_Radians", "ra_string",
    "dec_string", "ra_dec_string", "rise",       "set",      "risevalue",  "setvalue",    "rise_set_formatted",
    "lighttime",  "dist_km",       "dist_miles", "dist_mkm", "dist_mmiles"};

PlanetsAndMoonsTable& PlanetsAndMoonsTable::instance() {
  return ov::Singleton<PlanetsAndMoonsTable>::get([] { return new PlanetsAndMoonsTable(); },
                                                  [](PlanetsAndMoonsTable& table) { table.update(); });
}

void PlanetsAndMoonsTable::resetForTesting() { ov::Singleton<PlanetsAndMoonsTable>::reset(); }

PlanetsAndMoonsTable::PlanetsAndMoonsTable() { loadRows(); }

void PlanetsAndMoonsTable::loadRows() {
  auto rows = OVDatabaseManager::getObject().loadDataFromDB("SELECT * FROM PlanetsAndMoons ORDER BY ordering ASC");
  if (rows) m_Rows = std::move(*rows);
  m_Facts.assign(m_Rows.size(), RowFacts{});
  for (size_t i = 0; i < m_Rows.size(); ++i) {
    const ObjectRecord& r = m_Rows[i];
    RowFacts& facts = m_Facts[i];
    facts.name = textOf(r, "searchname");
    facts.parent = textOf(r, "parent");
    for (char& c : facts.parent) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const ov::Value* datatype = ov::find(r, "datatype");
    facts.fromScene = datatype && datatype->toInt() == OVDataTypeMoonOfPlanet && facts.name != "charon";
  }
}

ov::Value& PlanetsAndMoonsTable::written(size_t index, Written key) {
  ov::Value*& value = m_Facts[index].values[key];
  if (!value) value = &valueOf(m_Rows[index], kWrittenKeys[key]);
  return *value;
}

void PlanetsAndMoonsTable::putText(size_t index, Written key, std::string_view text) {
  ::putText(written(index, key), text);
}

void PlanetsAndMoonsTable::placeAtEvent(double dayStart, double lat, double longitude, const std::string& name,
                                        const std::string& parent, bool rising, double& ra, double& dec) {  // offered
  const OVObserver observer{lat, longitude, 0.0};
  double last = -1;
  // Each step moves the time by a few per cent of the last step's change.
  for (int step = 0; step < 4; ++step) {
    double rise = 0, set = 0, riseAzimuth = 0, setAzimuth = 0;
    getRiseSet(dayStart, rise, set, riseAzimuth, setAzimuth, lat, longitude, ra, dec, riseAltitudeOf(name));
    if (rise == kRiseAlwaysVisible || rise == kRiseNeverVisible) break;
    const double hours = rising ? rise : set;
    if (std::fabs(hours - last) < 1.0 / 3600) break;
    last = hours;
    double r = ra, d = dec;
    if (!getEquLocation(name, parent, r, d, dayStart + hours / 24, observer)) break;
    ra = r;
    dec = d;
  }
}

DayRiseSet PlanetsAndMoonsTable::riseSetInDay(double dayStart, double dayEnd, const OVObserver& observer,
                                              const std::string& name, const std::string& parent) {
  return getRiseSetInDay(
      dayStart, dayEnd, observer.latitude, observer.longitude, riseAltitudeOf(name),
      [&](double when, double& ra, double& dec) { return getEquLocation(name, parent, ra, dec, when, observer); });
}

const ObjectRecord* PlanetsAndMoonsTable::getRowWithUUID(int32_t uuid) const {
  for (const ObjectRecord& r : m_Rows) {
    const ov::Value* v = ov::find(r, "uuid");
    if (v && static_cast<int32_t>(v->toInt()) == uuid) return &r;
  }
  return nullptr;
}

template <class Put>
void PlanetsAndMoonsTable::distanceTexts(bool isMoon, double d, uint64_t tick, Put&& put) {
  char buffer[64];
  if (isMoon) {
    put(kDistKm, fixed(buffer, d * 1000000.0, 1, " km"));
    put(kDistMiles, fixed(buffer, d * kMilesPerKilometre * 1000000.0, 1, " miles"));
    put(kLightTime, fixed(buffer, d * 1000000.0 / 299792.0, 2, "s"));
    return;
  }
  if (tick % 40 == 0) put(kDistMkm, fixed(buffer, d, 1, " m-km"));
  if (tick % 40 == 5) put(kDistMmiles, fixed(buffer, d * kMilesPerKilometre, 1, " m-miles"));
  const double hours = d / kLightMillionKmPerSecond / 3600.0;
  put(kLightTime, hours < 1 ? formatMinutesSeconds(hours) : formatHoursMinutes(hours));
}

void PlanetsAndMoonsTable::writeDistanceKeys(ObjectRecord& r, bool isMoon, double d, uint64_t tick) {  // offered
  distanceTexts(isMoon, d, tick,
                [&r](Written key, std::string_view text) { ::putText(valueOf(r, kWrittenKeys[key]), text); });
}

void PlanetsAndMoonsTable::update() {
  // Distances come from the 3-D scene: without a main viewpoint, a scene or
  // its Earth no record gets per-date keys (and positions are not worth
  // computing).
  const OVSolarSystemQueries& scene = OVSolarSystemQueries::get();
  float earth[3] = {0, 0, 0};
  const bool measurable =
      OVViewpointQueries::get().hasCurrentViewpoint() && scene.hasScene() && scene.getWorldPosition("earth", earth);
  if (measurable) {
    // The sky's date and the user's place, read once for every row.
    const double jd = getAstroJulianDate();
    const OVObserver observer = currentObserver();
    // The user's day of the clock's calendar date record.
    Date_str date;
    getSkyDateStr(date);
    const double moment = getJulianDate(date) + date.sec / 86400.0;
    if (!(moment >= m_DayStart && moment < m_DayEnd)) {
      m_DayStart = localDayStart(moment);
      m_DayEnd = localDayEnd(m_DayStart);
    }
    const double dayStart = m_DayStart;
    const RiseSetKey key{true, dayStart, static_cast<float>(observer.latitude), static_cast<float>(observer.longitude)};
    for (size_t index = 0; index < m_Rows.size(); ++index) {
      RowFacts& facts = m_Facts[index];
      const std::string& name = facts.name;
      float body[3];
      if (!scene.getWorldPosition(name, body)) continue;
      const double dx = double(body[0]) - earth[0], dy = double(body[1]) - earth[1], dz = double(body[2]) - earth[2];
      const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
      if (distance == 0) continue;  // the Earth itself

      double ra = 0, dec = 0;
      if (facts.fromScene)
        getEquLocationOfSceneBody(name, ra, dec, jd);
      else
        getEquLocation(name, facts.parent, ra, dec, jd, observer);

      distanceTexts(name == "moon", distance, m_Tick,
                    [this, index](Written key, std::string_view text) { putText(index, key, text); });

      // Bodies the engine places rise and set where they stand at those
      // times (the Moon moves 13 degrees a day); the scene's moons keep
      // their place of now. Computed once a day and place.
      if (facts.fromScene || !(facts.riseSet == key)) {
        float riseTime = 0, setTime = 0;
        if (!facts.fromScene) {
          // The rise and set of the user's own day, from its local midnight
          // to the next (23 or 25 hours on a day the clocks change): "n/a"
          // for an event that falls on another day.
          const DayRiseSet events = riseSetInDay(dayStart, m_DayEnd, observer, name, facts.parent);
          OVUtilsAngle::getRiseSetFormatted(dayStart, events, m_Rise, m_Set, &riseTime, &setTime);
          facts.riseSet = key;
        } else {
          OVUtilsAngle::getRiseSetFormatted(dayStart, observer, ra, dec, m_Rise, m_Set, &riseTime, &setTime);
        }
        m_Joined.assign(m_Rise).append(" / ").append(m_Set);
        putText(index, kRiseSet, m_Joined);
        putText(index, kRise, m_Rise);
        putText(index, kSet, m_Set);
        written(index, kRiseValue) = riseTime;
        written(index, kSetValue) = setTime;
      }

      char raBuffer[64], decBuffer[64];
      const std::string_view raText = fixed(raBuffer, ra, 6), decText = fixed(decBuffer, dec, 6);
      for (Written k : {kRA, kRARads, kRARadians}) putText(index, k, raText);
      for (Written k : {kDec, kDecRads, kDecRadians}) putText(index, k, decText);
      // The hour and degree texts follow the single-precision place, which
      // for most bodies stays the same for many ticks.
      const float raSingle = static_cast<float>(ra), decSingle = static_cast<float>(dec);
      if (!(raSingle == facts.textRA && decSingle == facts.textDec)) {
        const std::string raString = OVUtilsAngle::RARADSToString(raSingle, false);
        const std::string decString = OVUtilsAngle::radsToDDMM(decSingle);
        m_Joined.assign(raString).append(" / ").append(decString);
        putText(index, kRADecString, m_Joined);
        putText(index, kRAString, raString);
        putText(index, kDecString, decString);
        facts.textRA = raSingle;
        facts.textDec = decSingle;
      }
    }
  }
  ++m_Tick;
}
