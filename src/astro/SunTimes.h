#pragma once
// The sunrise and sunset of a day at a place by a low-precision solar formula
// (about a minute). The day is the zone's day of the moment passed (`now`, a
// moment in seconds since 1970 UTC); the zone's clock times are kept as
// moments of that moment's GMT date, and as "HH:MM" texts read in GMT (which
// show the zone's clock).

#include <string>

#include "platform/foundation/Value.h"

class SunTimes {
 public:
  static SunTimes& getInstance();

  // Latitude and longitude in degrees (east positive); the time zone as its
  // offset from GMT in hours; the day is the zone's day of `now`. With the Sun
  // up all day the sunrise is 0:00 and the sunset 24:00; with the Sun down all
  // day both are 12:00.
  void calculate(double latitude, double longit, double timezone, ov::Date now);
  // Whether the time of day of `now`, in the zone `timezone` hours from GMT,
  // lies before the calculated sunrise or after the calculated sunset.
  bool isNight(double timezone, ov::Date now) const;

  ov::Date sunRise() const { return m_SunRise; }
  ov::Date sunSet() const { return m_SunSet; }
  const std::string& sunRiseString() const { return m_SunRiseString; }
  const std::string& sunSetString() const { return m_SunSetString; }
  // Hours of the zone's clock.
  double sunRiseHours() const { return m_RiseHours; }
  double sunSetHours() const { return m_SetHours; }

 private:
  double m_RiseHours = 6, m_SetHours = 18;
  ov::Date m_SunRise, m_SunSet;
  std::string m_SunRiseString, m_SunSetString;
};
