#include "astro/OVRiseSet.h"

#include <algorithm>
#include <cmath>

#include "astro/OVTime.h"
#include "astro/OVUtilsAngle.h"
#include "astro/Units.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"

bool getRiseSet(const Date_str& date, double& rise, double& set, double& riseAzimuth, double& setAzimuth, double lat,
                double longitude, double ra, double dec) {
  rise = 1;
  set = 0;
  lat = std::clamp(lat, -1.56, 1.56);

  // With 34' of refraction a direction whose lower culmination stays above
  // -34' never sets, even when it touches the geometric horizon.
  const double refraction = 34.0 / 60 / kDegreesPerRadian;
  const double lowest = std::fabs(lat) + (lat >= 0 ? dec : -dec) - kHalfPi;
  const double c = std::sin(dec) / std::cos(lat);
  if (lowest > -refraction && c <= 1 && c >= -1) {
    riseAzimuth = setAzimuth = 0;
    set = 0;
    rise = kRiseAlwaysVisible;
    return true;
  }
  if (c < -1 || c > 1) {
    riseAzimuth = setAzimuth = 0;
    set = 0;
    rise = (dec > 0) == (lat > 0) ? kRiseAlwaysVisible : kRiseNeverVisible;
    return true;
  }
  riseAzimuth = std::acos(c);
  setAzimuth = kTwoPiSingle - riseAzimuth;

  double lstRise = 0, lstSet = 0;
  const double h = -std::tan(lat) * std::tan(dec);
  if (h >= -1 && h <= 1) {
    const double H = std::acos(h) * 0.06666667 * kDegreesPerRadian;
    const double raHours = ra * kDegreesPerRadian / 15;
    lstRise = raHours + 24 - H;
    lstSet = raHours + H;
    while (lstRise > 24) lstRise -= 24;
    while (lstSet > 24) lstSet -= 24;
  }

  // Refraction lifts the direction by 34' at the horizon.
  const double psi = std::max(std::acos(std::clamp(std::sin(lat) / std::cos(dec), -1.0, 1.0)), 0.01);
  const double dA = std::asin(0.0098903 / std::tan(psi));
  riseAzimuth -= dA;
  setAzimuth += dA;
  const double dt = std::asin(0.0098898 / std::sin(psi)) * kDegreesPerRadian * 240 / std::cos(dec) / 3600;

  rise = localSiderealToUniversalTime(date, (lstRise - dt) * kRadiansPerHour, -longitude);
  set = localSiderealToUniversalTime(date, (lstSet + dt) * kRadiansPerHour, -longitude);
  rise = truncatedRemainder(rise, 24);
  set = truncatedRemainder(set, 24);
  return rise != 0;
}

void OVUtilsAngle::getRiseSetFormatted(const Date_str& date, double ra, double dec, std::string& riseString,
                                       std::string& setString, float* riseTime, float* setTime) {
  // The wording is fixed for the run: looked up once (the clock asks every tick).
  static const std::string always = ov::localized("Object always visible");
  static const std::string never = ov::localized("Object never visible");
  static const std::string notApplicable = ov::localized("n/a");
  float lat = 0, longt = 0;
  OVPrefs::getObject().getLatLong(3, lat, longt, nullptr);

  double rise = 0, set = 0, riseAz = 0, setAz = 0;
  getRiseSet(date, rise, set, riseAz, setAz, lat, longt, ra, dec);
  if (rise == kRiseAlwaysVisible || rise == kRiseNeverVisible) {
    riseString = rise == kRiseAlwaysVisible ? always : never;
    setString = notApplicable;
    return;
  }

  // Local clock times, with the zone's offset on that day (daylight saving
  // may differ from today's).
  Date_str midnight{};
  midnight.year = date.year;
  midnight.month = date.month;
  midnight.day = date.day;
  const double unixMidnight = (getJulianDate(midnight) - 2440587.5) * 86400.0;
  rise += getTimeZoneOffsetHours(unixMidnight + rise * 3600);
  set += getTimeZoneOffsetHours(unixMidnight + set * 3600);
  if (rise < 24) rise += 24;
  if (set < 24) set += 24;
  rise = truncatedRemainder(rise, 24);
  set = truncatedRemainder(set, 24);
  if (riseTime) *riseTime = static_cast<float>(rise);
  if (setTime) *setTime = static_cast<float>(set);
  riseString = formatTimeOfDay(rise);
  setString = formatTimeOfDay(set);
}

void OVUtilsAngle::getRiseSetFormatted(ov::Dict& record) {
  const std::optional<double> ra = ov::getDouble(record, "ra");
  const std::optional<double> dec = ov::getDouble(record, "dec");
  if (!ra || !dec) {
    OV_LOG_WARN("getRiseSetFormatted: record without \"ra\" and \"dec\"; no rise and set added");
    return;
  }
  Date_str date;
  getSkyDateStr(date);
  std::string riseText, setText;
  getRiseSetFormatted(date, static_cast<float>(*ra), static_cast<float>(*dec), riseText, setText, nullptr, nullptr);
  record["rise_set_formatted"] = setText == ov::localized("n/a") ? riseText : riseText + " / " + setText;
}
