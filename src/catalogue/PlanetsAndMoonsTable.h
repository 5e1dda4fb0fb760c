#pragma once
// One record per row of the catalogue's "PlanetsAndMoons" table (the Sun,
// the Moon, the planets and their moons) in "ordering" order, whose per-date
// keys (position, distance from the Earth, light time, rise and set) the
// application clock refreshes on every tick. Main thread only.

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "astro/OVRiseSet.h"
#include "catalogue/ObjectRecord.h"
#include "core/Date_str.h"
#include "core/OVObserver.h"

class PlanetsAndMoonsTable {
 public:
  // The table, loaded from the catalogue and refreshed once on first use.
  static PlanetsAndMoonsTable& instance();
  static void resetForTesting();

  // Refreshes every record's per-date keys for the engine's current date.
  void update();

  size_t count() const { return m_Rows.size(); }
  // The records themselves (shared, not copied). A caller may add keys to a
  // record; none removes keys or replaces a record (the refresh keeps the
  // places of the values it writes).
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
  // of a body at its rise (rising) or set on the day starting at `dayStart`
  // (a Julian date of universal time, as getRiseSet takes it), for latitude and
  // longitude in radians (east positive): the time the place now gives is
  // refined with the place at that time, until it settles (the Moon moves
  // half a degree an hour). The place is left as given when the body does
  // not cross the horizon. The Moon is seen from that place (topocentric). The
  // sky's date is neither read nor moved.
  static void placeAtEvent(double dayStart, double lat, double longitude, const std::string& name,
                           const std::string& parent, bool rising, double& ra, double& dec);

  // The rise and set of a body the engine places (search name and parent as
  // getEquLocation takes them) on the user's day from `dayStart` to `dayEnd`
  // (Julian dates of universal time, localDayStart's and localDayEnd's) seen
  // from `observer`: getRiseSetInDay at the body's standard altitude, with its
  // place at each moment. What the table shows for that day.
  static DayRiseSet riseSetInDay(double dayStart, double dayEnd, const OVObserver& observer, const std::string& name,
                                 const std::string& parent);

 private:
  PlanetsAndMoonsTable();
  void loadRows();

  std::vector<ObjectRecord> m_Rows;
  // The keys the refresh writes, in the order of kWrittenKeys.
  enum Written : uint8_t {
    kRA,
    kRARads,
    kRARadians,
    kDec,
    kDecRads,
    kDecRadians,
    kRAString,
    kDecString,
    kRADecString,
    kRise,
    kSet,
    kRiseValue,
    kSetValue,
    kRiseSet,
    kLightTime,
    kDistKm,
    kDistMiles,
    kDistMkm,
    kDistMmiles,
    kWrittenCount
  };
  static const std::array<std::string_view, kWrittenCount> kWrittenKeys;
  // A day (its start, a Julian date of universal time) and place (rise and
  // set of the bodies the engine places change only with those).
  struct RiseSetKey {
    bool computed = false;
    double dayStart = 0;
    float lat = 0, longitude = 0;
    bool operator==(const RiseSetKey&) const = default;
  };
  // What the refresh keeps of each row: its columns, read once (they never
  // change), where it writes each key (a value stays where it was first put,
  // as keys are only ever added to a record), and what its texts were made
  // from.
  struct RowFacts {
    std::string name;        // "searchname"
    std::string parent;      // "parent", in lower case
    bool fromScene = false;  // a moon placed from the 3-D scene (data type 20, Charon aside)
    std::array<ov::Value*, kWrittenCount> values{};
    // The single-precision place whose hour and degree texts the row holds.
    float textRA = NAN, textDec = NAN;
    // The day and place whose rise and set the row holds (engine bodies).
    RiseSetKey riseSet;
  };
  std::vector<RowFacts> m_Facts;
  // The distance and light-time texts of writeDistanceKeys, each handed to
  // put(key, text).
  template <class Put>
  static void distanceTexts(bool isMoon, double distance, uint64_t tick, Put&& put);
  // The value of a written key of row `index`, made on first use.
  ov::Value& written(size_t index, Written key);
  void putText(size_t index, Written key, std::string_view text);
  uint64_t m_Tick = 0;
  // The user's local day that holds the sky date, [start, end) in Julian
  // dates of universal time: found again only when the date leaves it.
  double m_DayStart = 0, m_DayEnd = 0;
  // Texts of the refresh, kept so that their buffers are reused each tick.
  std::string m_Rise, m_Set, m_Joined;
};
