// offered file: a low-precision sunrise and sunset; the program takes rise and set from the engine.
#include "astro/SunTimes.h"

#include <cmath>

#include "astro/Units.h"
#include "platform/foundation/DateTime.h"

namespace {

double reduce360(double deg) {
  deg = std::fmod(deg, 360.0);
  return deg < 0 ? deg + 360 : deg;
}

// Start of today (0h) in the zone `timezone` hours from GMT, seconds since 1970.
double startOfZoneDay(double unixNow, double timezone) {
  const double zoneSeconds = unixNow + timezone * 3600;
  return std::floor(zoneSeconds / 86400.0) * 86400.0 - timezone * 3600;
}

}  // namespace

SunTimes& SunTimes::getInstance() {
  static SunTimes instance;
  return instance;
}

void SunTimes::calculate(double latitude, double longit, double timezone, ov::Date now) {
  const double nowSeconds = now.seconds;
  const double dayStart = startOfZoneDay(nowSeconds, timezone);
  // Days from 2000-01-01 12:00 to today's local noon.
  const double n = (dayStart + 12 * 3600 - 946728000.0) / 86400.0;
  const double g = reduce360(357.528 + 0.9856003 * n);
  const double L = reduce360(280.461 + 0.9856474 * n);
  const double lambda =
      (L + 1.915 * std::sin(g * kRadiansPerDegree) + 0.02 * std::sin(2 * g * kRadiansPerDegree)) * kRadiansPerDegree;
  const double epsilon = (23.439 - 0.0000004 * n) * kRadiansPerDegree;
  const double ra = reduce360(std::atan2(std::cos(epsilon) * std::sin(lambda), std::cos(lambda)) / kRadiansPerDegree);
  const double dec = std::asin(std::sin(epsilon) * std::sin(lambda));

  // Hour angle of the Sun's upper limb at the horizon with refraction (-0.833 degrees).
  const double phi = latitude * kRadiansPerDegree;
  const double cosH =
      (std::sin(-0.833 * kRadiansPerDegree) - std::sin(phi) * std::sin(dec)) / (std::cos(phi) * std::cos(dec));
  // Local noon: 12h less the longitude's hours and the equation of time.
  double equationOfTime = std::remainder(L - ra, 360.0) / 15.0;
  const double noon = 12 - longit / 15 - equationOfTime + timezone;
  if (cosH < -1) {
    m_RiseHours = 0;
    m_SetHours = 24;
  } else if (cosH > 1) {
    m_RiseHours = m_SetHours = 12;
  } else {
    const double H = std::acos(cosH) / kRadiansPerDegree / 15;
    m_RiseHours = noon - H;
    m_SetHours = noon + H;
    if (m_RiseHours > 24) m_RiseHours -= 24;
    if (m_SetHours > 24) m_SetHours -= 24;
    if (m_RiseHours < 0) m_RiseHours += 24;
    if (m_SetHours < 0) m_SetHours += 24;
  }
  // The zone's clock times, kept on today's date in GMT so that GMT texts
  // read as the zone's clock.
  const double gmtDayStart = std::floor(nowSeconds / 86400.0) * 86400.0;
  m_SunRise = ov::Date{gmtDayStart + m_RiseHours * 3600};
  m_SunSet = ov::Date{gmtDayStart + m_SetHours * 3600};
  m_SunRiseString = ov::DateTime::format(m_SunRise.seconds, "%H:%M", true);
  m_SunSetString = ov::DateTime::format(m_SunSet.seconds, "%H:%M", true);
}

bool SunTimes::isNight(double timezone, ov::Date now) const {
  const double nowSeconds = now.seconds;
  const double hours = (nowSeconds - startOfZoneDay(nowSeconds, timezone)) / 3600.0;
  return hours < m_RiseHours || hours > m_SetHours;
}
