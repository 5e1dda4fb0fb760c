#pragma once
// Today's sunrise and sunset at a place by a low-precision solar formula
// (about a minute). The zone's clock times are kept as moments of today's
// GMT date, and as "HH:MM" texts read in GMT (which show the zone's clock).

#include <string>

#include "platform/foundation/Value.h"

class SunTimes {
 public:
  static SunTimes& getInstance();

  // Latitude and longitude in degrees (east positive); the time zone as its
  // offset from GMT in hours. With the Sun up all day the sunrise is 0:00 and
  // the sunset 24:00; with the Sun down all day both are 12:00.
  void calculate(double latitude, double longit, double timezone);
  // Whether the time of day now, in the zone `timezone` hours from GMT, lies
  // before today's sunrise or after today's sunset.
  bool isNight(double timezone) const;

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
