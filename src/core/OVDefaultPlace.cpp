/*
 * Gives home a first value from the time zone's place, turning its degrees into radians; a
 * latitude already stored under one of the three keys stops it before anything is written.
 */
#include "core/OVDefaultPlace.h"

#include <numbers>

#include "core/OVPrefs.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sensors/TimeZonePlace.h"

void storeDefaultPlace() {
  ov::UserDefaults& defaults = ov::UserDefaults::standard();
  for (const char* key : {"homeLat", "awayLat", "lastGPSLat"})
    if (defaults.get(key)) return;
  const ov::TimeZonePlace place = ov::TimeZonePlace::current();
  OV_LOG_INFO("location: no place stored; starting at %s (%s)", place.name.c_str(),
              place.zone.empty() ? "UTC" : place.zone.c_str());
  // 45 degrees becomes about 0.7854; the product is computed in double and narrowed to float only
  // for storing.
  constexpr double kRadiansPerDegree = std::numbers::pi / 180;
  OVPrefs::getObject().setLatLong(OVLocationHome, static_cast<float>(place.latitude * kRadiansPerDegree),
                                  static_cast<float>(place.longitude * kRadiansPerDegree), place.name);
}
