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

double localDayEnd(double dayStart) {
  // The next day starts within 26 hours whatever daylight saving does.
  return localDayStart(dayStart + 26.0 / 24);
}

DayRiseSet getRiseSetInDay(double dayStart, double dayEnd, double lat, double longitude, double altitude,
                           const std::function<bool(double jd, double& ra, double& dec)>& placeAt) {
  DayRiseSet events;
  lat = std::clamp(lat, -1.56, 1.56);
  const double sinLat = std::sin(lat), cosLat = std::cos(lat), sinAltitude = std::sin(altitude);
  // The sine of the altitude less the standard altitude's, at a moment: above
  // the horizon when positive.
  auto above = [&](double jd) -> double {
    double ra = 0, dec = 0;
    if (!placeAt(jd, ra, dec)) return NAN;
    Date_str date{};
    fillDateStrGMT(date, (jd - kJDUnixEpochDay) * 86400.0);
    const double hourAngle = getGreenwichSiderealTime(date, date.gmt) + longitude - ra;
    return sinLat * std::sin(dec) + cosLat * std::cos(dec) * std::cos(hourAngle) - sinAltitude;
  };
  const double days = dayEnd - dayStart;
  if (!(days > 0)) return events;
  const int steps = std::max(1, static_cast<int>(std::ceil(days * 48)));
  const double step = days / steps;
  bool failed = false;
  // The crossing between a and b (on either side of the horizon): halved to
  // a few seconds, then the straight line between the ends. Kept as the
  // day's first rise or set when the day holds it.
  auto crossing = [&](double a, double fa, double b, double fb) {
    const bool rising = fa < 0;
    while (b - a > 2.0 / 86400) {
      const double m = (a + b) / 2, fm = above(m);
      if (std::isnan(fm)) {
        failed = true;
        return;
      }
      if ((fm >= 0) == (fa >= 0)) {
        a = m;
        fa = fm;
      } else {
        b = m;
        fb = fm;
      }
    }
    const double t = fb != fa ? a + (b - a) * fa / (fa - fb) : a;
    double& event = rising ? events.rise : events.set;
    // An event before the day's start or at its very end belongs to another day.
    if (std::isnan(event) && t >= dayStart && t < dayEnd) event = (t - dayStart) * 24;
  };
  // A body that only grazes the horizon may be above it (or below it) for
  // less than a step: where three looks in a row have the middle one nearest
  // the horizon, the turn between them is found (golden sections to a few
  // seconds) and, when it lies across the horizon, both crossings. A look
  // is taken a step before the day and a step after it, so that a turn at
  // either end is seen.
  auto graze = [&](double a, double b, bool high) {
    constexpr double kGolden = 0.6180339887498949;
    double c = b - kGolden * (b - a), d = a + kGolden * (b - a);
    double fc = above(c), fd = above(d);
    while (b - a > 4.0 / 86400 && !std::isnan(fc) && !std::isnan(fd)) {
      if ((fc > fd) == high) {
        b = d;
        d = c;
        fd = fc;
        c = b - kGolden * (b - a);
        fc = above(c);
      } else {
        a = c;
        c = d;
        fc = fd;
        d = a + kGolden * (b - a);
        fd = above(d);
      }
    }
    return std::pair{(a + b) / 2, (fc > fd) == high ? fc : fd};
  };
  // The turn is at most a step from the middle look, where the altitude
  // differs from its turning value by cos(lat) cos(dec) (1 - cos 7.5 degrees)
  // < 0.009 at most: a middle look farther from the horizon than this bound
  // cannot come from a turn that crosses it.
  constexpr double kGrazeReach = 0.02;
  double t0 = dayStart, before = above(t0);
  double earlier = above(dayStart - step), tEarlier = dayStart - step;
  if (std::isnan(before)) return events;
  bool everAbove = before >= 0, everBelow = before < 0;
  for (int i = 1; i <= steps + 1 && (std::isnan(events.rise) || std::isnan(events.set)); ++i) {
    const double t1 = dayStart + step * i;
    const double after = above(t1);
    if (std::isnan(after)) return DayRiseSet{};
    if (i <= steps) {
      everAbove |= after >= 0;
      everBelow |= after < 0;
    }
    if ((before < 0) != (after < 0)) {
      if (i <= steps) crossing(t0, before, t1, after);
    } else if (!std::isnan(earlier) && (earlier < 0) == (before < 0) && std::fabs(before) < kGrazeReach) {
      // Below, the highest of three looks; or above, the lowest.
      const bool high = before < 0;
      if (high ? before >= earlier && before >= after : before <= earlier && before <= after) {
        const auto [turn, value] = graze(tEarlier, t1, high);
        if (!std::isnan(value) && (value < 0) != (before < 0)) {
          crossing(tEarlier, earlier, turn, value);
          crossing(turn, value, t1, after);
          if (turn >= dayStart && turn < dayEnd) (high ? everAbove : everBelow) = true;
        }
      }
    }
    if (failed) return DayRiseSet{};
    earlier = before;
    tEarlier = t0;
    before = after;
    t0 = t1;
  }
  if (!everBelow) events.rise = kRiseAlwaysVisible;
  if (!everAbove) events.rise = kRiseNeverVisible;
  return events;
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
  double rise = 0, set = 0, riseAz = 0, setAz = 0;
  getRiseSet(dayStart, rise, set, riseAz, setAz, observer.latitude, observer.longitude, ra, dec, altitude);
  DayRiseSet events{rise, rise == kRiseAlwaysVisible || rise == kRiseNeverVisible ? NAN : set};
  if (std::isnan(events.set)) {
    getRiseSetFormatted(dayStart, events, riseString, setString, riseTime, setTime);
    return;
  }
  // Only the day's own: a local day of 23 hours ends before the first
  // crossings after its start may come (a start that is no local midnight
  // begins a day of 24 hours).
  // The clock asks every tick for the same day: its length is looked up in
  // the zone once a day, not once a body and tick.
  thread_local double lastStart = NAN, lastHours = 24;
  if (dayStart != lastStart) {
    const bool localDay = std::fabs(localDayStart(dayStart + 60.0 / 86400) - dayStart) < 1.0 / 86400;
    lastHours = localDay ? (localDayEnd(dayStart) - dayStart) * 24 : 24;
    lastStart = dayStart;
  }
  const double dayHours = lastHours;
  if (!(events.rise < dayHours)) events.rise = NAN;
  if (!(events.set < dayHours)) events.set = NAN;
  getRiseSetFormatted(dayStart, events, riseString, setString, riseTime, setTime);
}

void OVUtilsAngle::getRiseSetFormatted(double dayStart, const DayRiseSet& events, std::string& riseString,
                                       std::string& setString, float* riseTime, float* setTime) {
  // The wording is fixed for the run: looked up once (the clock asks every tick).
  static const std::string always = ov::localized("Object always visible");
  static const std::string never = ov::localized("Object never visible");
  static const std::string notApplicable = ov::localized("n/a");
  if (events.rise == kRiseAlwaysVisible || events.rise == kRiseNeverVisible) {
    riseString = events.rise == kRiseAlwaysVisible ? always : never;
    setString = notApplicable;
    return;
  }

  // Local clock times, with the zone's offset at each event (daylight saving
  // may differ from today's, or change during the day); "n/a" for an event
  // the day does not have.
  const double unixStart = (dayStart - kJDUnixEpochDay) * 86400.0;
  const double startHours = hourOfDay(unixStart / 3600);  // UT hours of the day's start
  auto clock = [&](double hours, std::string& text, float* time) {
    if (std::isnan(hours)) {
      text = notApplicable;
      return;
    }
    hours = hourOfDay(hours + startHours + getTimeZoneOffsetHours(unixStart + hours * 3600));
    if (time) *time = static_cast<float>(hours);
    text = formatTimeOfDay(hours);
  };
  clock(events.rise, riseString, riseTime);
  clock(events.set, setString, setTime);
}

void OVUtilsAngle::getRiseSetFormatted(ov::Dict& record, double dayStart, const OVObserver& observer) {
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
  // A rise of the day with no set that day keeps its "/ n/a".
  const bool crosses = rise != ov::localized("Object always visible") && rise != ov::localized("Object never visible");
  return set == ov::localized("n/a") && !crosses ? rise : rise + " / " + set;
}
