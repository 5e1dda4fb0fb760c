#pragma once
// One record per row of the catalogue's "PlanetsAndMoons" table (the Sun,
// the Moon, the planets and their moons) in "ordering" order, whose per-date
// keys (position, distance from the Earth, light time, rise and set) the
// application clock refreshes on every tick. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/ObjectRecord.h"
#include "core/Date_str.h"

class PlanetsAndMoonsTable {
 public:
  // The table, loaded from the catalogue and refreshed once on first use.
  static PlanetsAndMoonsTable& instance();
  static void resetForTesting();

  // Refreshes every record's per-date keys for the engine's current date.
  void update();

  size_t count() const { return m_Rows.size(); }
  // The records themselves (shared, not copied).
  std::vector<ObjectRecord>& getArray() { return m_Rows; }
  // The first record whose "uuid" is the identifier; nothing when none is.
  const ObjectRecord* getRowWithUUID(int32_t uuid) const;
  // The Moon (identifier 101).
  const ObjectRecord* getMoonRow() const { return getRowWithUUID(static_cast<int32_t>(OVObjectID::kMoon)); }

  // Refreshes done so far.
  uint64_t tickCount() const { return m_Tick; }

  // The distance and light-time keys of one record for a distance from the
  // Earth of `distance` million km on refresh number `tick`: the Moon gets
  // "dist_km", "dist_miles" and "lighttime" in seconds every time; other
  // bodies get "lighttime" every time, "dist_mkm" when tick % 40 is 0 and
  // "dist_mmiles" when it is 5.
  static void writeDistanceKeys(ObjectRecord& record, bool isMoon, double distance, uint64_t tick);

  // The engine's place (right ascension and declination of date, radians)
  // of a body at its rise (rising) or set on the date, for latitude and
  // longitude in radians (east positive): the time the place now gives is
  // refined with the place at that time, until it settles (the Moon moves
  // half a degree an hour). The place is left as given when the body does
  // not cross the horizon. The engine's date is kept.
  static void placeAtEvent(const Date_str& date, double lat, double longitude, const std::string& name,
                           const std::string& parent, bool rising, double& ra, double& dec);

 private:
  PlanetsAndMoonsTable();
  void loadRows();

  std::vector<ObjectRecord> m_Rows;
  // The day and place whose rise and set each row holds (bodies placed by
  // the engine): those change only with the day or the place.
  struct RiseSetKey {
    bool computed = false;
    int year = 0, month = 0, day = 0;
    float lat = 0, longitude = 0;
    bool operator==(const RiseSetKey&) const = default;
  };
  std::vector<RiseSetKey> m_RiseSetKeys;
  uint64_t m_Tick = 0;
  // Texts of the refresh, kept so that their buffers are reused each tick.
  std::string m_Name, m_Parent, m_Rise, m_Set, m_Other, m_Joined;
};
