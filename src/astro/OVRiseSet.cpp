#include "astro/OVRiseSet.h"

#include <algorithm>
#include <cmath>

#include "astro/OVTime.h"
#include "astro/OVUtilsAngle.h"
#include "astro/Units.h"
#include "core/OVState.h"  // the time zone's offset on a day
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"

double riseAltitudeOf(std::string_view body) { return body == "sun" ? kSunRiseAltitude : kStarRiseAltitude; }

bool getRiseSet(const Date_str& date, double& rise, double& set, double& riseAzimuth, double& setAzimuth, double lat,
                double longitude, double ra, double dec, double altitude) {
  rise = 1;
  set = 0;
  lat = std::clamp(lat, -1.56, 1.56);

  // The hour angle at which the direction stands at `altitude`; none when
  // it stays above it all day or below it all day.
  const double cosH = (std::sin(altitude) - std::sin(lat) * std::sin(dec)) / (std::cos(lat) * std::cos(dec));
  if (!(cosH >= -1 && cosH <= 1)) {
    riseAzimuth = setAzimuth = 0;
    set = 0;
    rise = cosH > 1 ? kRiseNeverVisible : kRiseAlwaysVisible;
    return true;
  }
  const double hours = std::acos(cosH) * kDegreesPerRadian / 15;

  // Where on the horizon it stands then, north through east.
  const double cosA = (std::sin(dec) - std::sin(lat) * std::sin(altitude)) / (std::cos(lat) * std::cos(altitude));
  riseAzimuth = std::acos(std::clamp(cosA, -1.0, 1.0));
  setAzimuth = kTwoPiSingle - riseAzimuth;

  const double raHours = ra * kDegreesPerRadian / 15;
  auto day = [](double h) { return h - 24 * std::floor(h / 24); };
  const double lstRise = day(raHours - hours), lstSet = day(raHours + hours);
  rise = localSiderealToUniversalTime(date, lstRise * kRadiansPerHour, -longitude);
  set = localSiderealToUniversalTime(date, lstSet * kRadiansPerHour, -longitude);
  rise = truncatedRemainder(rise, 24);
  set = truncatedRemainder(set, 24);
  return rise != 0;
}

void OVUtilsAngle::getRiseSetFormatted(const Date_str& date, const OVObserver& observer, double ra, double dec,
                                       std::string& riseString, std::string& setString, float* riseTime, float* setTime,
                                       double altitude) {
  // The wording is fixed for the run: looked up once (the clock asks every tick).
  static const std::string always = ov::localized("Object always visible");
  static const std::string never = ov::localized("Object never visible");
  static const std::string notApplicable = ov::localized("n/a");
  double rise = 0, set = 0, riseAz = 0, setAz = 0;
  getRiseSet(date, rise, set, riseAz, setAz, observer.latitude, observer.longitude, ra, dec, altitude);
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

void OVUtilsAngle::getRiseSetFormatted(ov::Dict& record, const Date_str& date,  // offered
                                       const OVObserver& observer) {
  const std::optional<double> ra = ov::getDouble(record, "ra");
  const std::optional<double> dec = ov::getDouble(record, "dec");
  if (!ra || !dec) {
    OV_LOG_WARN("getRiseSetFormatted: record without \"ra\" and \"dec\"; no rise and set added");
    return;
  }
  std::string riseText, setText;
  getRiseSetFormatted(date, observer, static_cast<float>(*ra), static_cast<float>(*dec), riseText, setText, nullptr,
                      nullptr);
  record["rise_set_formatted"] = riseSetText(riseText, setText);
}

std::string OVUtilsAngle::riseSetText(const std::string& rise, const std::string& set) {
  return set == ov::localized("n/a") ? rise : rise + " / " + set;
}
