#include "astro/OVRiseSet.h"

#include <algorithm>
#include <cmath>

#include "astro/OVTime.h"
#include "astro/OVUtilsAngle.h"
#include "astro/Units.h"
#include "core/OVState.h"  // the time zone's offset on a day
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"

namespace {

constexpr double kJDUnixEpochDay = 2440587.5;  // 1970 January 1, 0h UT

// Into [0, 24) hours.
double hourOfDay(double hours) { return hours - 24 * std::floor(hours / 24); }

}  // namespace

double riseAltitudeOf(std::string_view body) { return body == "sun" ? kSunRiseAltitude : kStarRiseAltitude; }

double localDayStart(double jd) {
  auto offsetDays = [](double moment) { return getTimeZoneOffsetHours((moment - kJDUnixEpochDay) * 86400.0) / 24; };
  // The local calendar day as a count of days whose whole numbers fall on
  // local midnights (Julian dates of the local clock, less a half day).
  const double localMidnight = std::floor(jd + offsetDays(jd) + 0.5) - 0.5;
  // The offset of the moment, then the offset in force at that midnight (a
  // change of daylight saving between them).
  const double start = localMidnight - offsetDays(jd);
  return localMidnight - offsetDays(start);
}

bool getRiseSet(double dayStart, double& rise, double& set, double& riseAzimuth, double& setAzimuth, double lat,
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
  // The Greenwich sidereal time at the day's start: the first moments after
  // it at which the local sidereal time reaches the rise's and the set's.
  Date_str start{};
  fillDateStrGMT(start, (dayStart - kJDUnixEpochDay) * 86400.0);
  const double startGST = hourOfDay(getGreenwichSiderealTime(start, start.gmt) * 24 / kTwoPiSingle);  // hours
  auto after = [&](double lst) {
    double gst = lst - longitude;
    wrapAngle(gst);
    return 0.99727 * hourOfDay(gst / kRadiansPerHour - startGST);  // sidereal hours to solar hours
  };
  rise = truncatedRemainder(after(lstRise * kRadiansPerHour), 24);
  set = truncatedRemainder(after(lstSet * kRadiansPerHour), 24);
  return rise != 0;
}

void OVUtilsAngle::getRiseSetFormatted(double dayStart, const OVObserver& observer, double ra, double dec,
                                       std::string& riseString, std::string& setString, float* riseTime, float* setTime,
                                       double altitude) {
  // The wording is fixed for the run: looked up once (the clock asks every tick).
  static const std::string always = ov::localized("Object always visible");
  static const std::string never = ov::localized("Object never visible");
  static const std::string notApplicable = ov::localized("n/a");
  double rise = 0, set = 0, riseAz = 0, setAz = 0;
  getRiseSet(dayStart, rise, set, riseAz, setAz, observer.latitude, observer.longitude, ra, dec, altitude);
  if (rise == kRiseAlwaysVisible || rise == kRiseNeverVisible) {
    riseString = rise == kRiseAlwaysVisible ? always : never;
    setString = notApplicable;
    return;
  }

  // Local clock times, with the zone's offset at each event (daylight saving
  // may differ from today's, or change during the day).
  const double unixStart = (dayStart - kJDUnixEpochDay) * 86400.0;
  const double startHours = hourOfDay(unixStart / 3600);  // UT hours of the day's start
  rise += startHours + getTimeZoneOffsetHours(unixStart + rise * 3600);
  set += startHours + getTimeZoneOffsetHours(unixStart + set * 3600);
  rise = hourOfDay(rise);
  set = hourOfDay(set);
  if (riseTime) *riseTime = static_cast<float>(rise);
  if (setTime) *setTime = static_cast<float>(set);
  riseString = formatTimeOfDay(rise);
  setString = formatTimeOfDay(set);
}

void OVUtilsAngle::getRiseSetFormatted(ov::Dict& record, double dayStart,  // offered
                                       const OVObserver& observer) {
  const std::optional<double> ra = ov::getDouble(record, "ra");
  const std::optional<double> dec = ov::getDouble(record, "dec");
  if (!ra || !dec) {
    OV_LOG_WARN("getRiseSetFormatted: record without \"ra\" and \"dec\"; no rise and set added");
    return;
  }
  std::string riseText, setText;
  getRiseSetFormatted(dayStart, observer, static_cast<float>(*ra), static_cast<float>(*dec), riseText, setText, nullptr,
                      nullptr);
  record["rise_set_formatted"] = riseSetText(riseText, setText);
}

std::string OVUtilsAngle::riseSetText(const std::string& rise, const std::string& set) {
  return set == ov::localized("n/a") ? rise : rise + " / " + set;
}
