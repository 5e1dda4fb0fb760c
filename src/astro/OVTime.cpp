#include "astro/OVTime.h"

#include <cmath>
#include <cstdio>

#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateTime.h"
#include "platform/foundation/Log.h"

namespace {

// Unix time 0 as a Julian date.
constexpr double kJDUnixEpoch = 2440587.5;

double now() { return ov::Clock::current().wallTime(); }

// Integer division rounded toward minus infinity.
long floorDiv(long a, long b) {
  long q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Julian date of January 0, 0h of the year.
double januaryZero(int year) {
  Date_str r{};
  r.year = static_cast<int16_t>(year);
  r.month = 1;
  r.day = 0;
  return getJulianDate(r);
}

// The pieces of the 1900.0 sidereal-time formula shared by both directions:
// B (hours) and the day of the year N.
void siderealTerms(const Date_str& record, double& B, double& N) {
  double j0 = januaryZero(record.year);
  double T = (j0 - kJD1900) / 36525.0;
  double R = 6.6460656 + 2400.051262 * T + 0.00002581 * T * T;
  B = 24.0 - R + 24.0 * (record.year - 1900);
  N = std::trunc(getJulianDate(record) - j0);
}

ov::Date localDate(const ov::CalendarFields& f) { return ov::Date{ov::DateTime::fromLocalFields(f)}; }

std::string printf2(const char* format, int a, int b) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, a, b);
  return buffer;
}

}  // namespace

double getJulianDate(const Date_str& record) {
  double d = record.day + record.hour / 24.0 + record.min / 1440.0;
  long y = record.year;
  long m = record.month;
  if (m == 1 || m == 2) {
    y -= 1;
    m += 12;
  }
  // Gregorian calendar from 1582 October 15, 0h.
  bool gregorian = y > 1582 || (y == 1582 && (m > 10 || (m == 10 && d >= 15)));
  double B = 0;
  if (gregorian) {
    long A = floorDiv(y, 100);
    B = static_cast<double>(2 - A + floorDiv(A, 4));
  }
  // Whole days rounded toward minus infinity, so that years before year 1
  // (and January and February of year 0) count like the others.
  return d + std::floor(365.25 * static_cast<double>(y)) + std::floor(30.6001 * static_cast<double>(m + 1)) + B +
         1720994.5;
}

double getJulianDateFromNSDate(ov::Date date) { return date.seconds / 86400.0 + kJDUnixEpoch; }  // offered

void getGMTDateStr(Date_str& record) { getGMTDateStr(record, ov::Date{now()}); }  // offered

void getGMTDateStr(Date_str& record, ov::Date date) { fillDateStrGMT(record, date.seconds); }

void getCurrentDateStr(Date_str& record, bool toUniversal) {  // offered
  double t = now();
  ov::CalendarFields f = toUniversal ? ov::DateTime::gmtFields(t) : ov::DateTime::localFields(t);
  record.year = static_cast<int16_t>(f.year);
  record.month = static_cast<int16_t>(f.month);
  record.day = static_cast<int16_t>(f.day);
  record.hour = static_cast<int16_t>(f.hour);
  record.min = static_cast<int16_t>(f.minute);
  record.sec = 0;
  record.gmt = 0;
}

double getDaysFromStartOfYear(const Date_str& record) { return getJulianDate(record) - januaryZero(record.year); }

ov::Date dateStrToNSDate(const Date_str& record) {  // offered
  return makeNSDate(record.year, record.month, record.day, record.hour, record.min, static_cast<int>(record.sec));
}

ov::Date makeNSDate(int year, int month, int day, int hour, int minute, int second) {  // offered
  ov::CalendarFields f;
  f.year = year;
  f.month = month;
  f.day = day;
  f.hour = hour;
  f.minute = minute;
  f.second = second;
  return localDate(f);
}

ov::Date makeNSDateToday(int hour, int minute, int second) {  // offered
  ov::CalendarFields f = ov::DateTime::localFields(now());
  f.hour = hour;
  f.minute = minute;
  f.second = second;
  return localDate(f);
}

bool isLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }  // offered

ov::Date OVUtilsTime::getTime(int hour, int minutes, int seconds) { return makeNSDateToday(hour, minutes, seconds); }  // offered

ov::Date OVUtilsTime::getDateAndTime(int year, int month, int day, int hour, int minutes, int seconds) {  // offered
  return makeNSDate(year, month, day, hour, minutes, seconds);
}

double getGreenwichSiderealTime(const Date_str& record, double ut) {
  double B = 0, N = 0;
  siderealTerms(record, B, N);
  double G = N * 0.0657098 - B + 1.002738 * ut;
  if (G > 24.0)
    G -= 24.0;
  else if (G < 0.0)
    G += 24.0;
  return G * kTwoPiSingle / 24.0;
}

double getLocalSiderealTime(const Date_str& record, double longitude) {
  double lst = getGreenwichSiderealTime(record, record.gmt) + longitude;
  wrapAngle(lst);
  return lst;
}

double siderealToUniversalTime(const Date_str& record, double gst) {
  double B = 0, N = 0;
  siderealTerms(record, B, N);
  double T0 = N * 0.0657098 - B;
  if (T0 < 0.0) T0 += 24.0;
  double H = gst / kRadiansPerHour - T0;
  if (H < 0.0) H += 24.0;
  return 0.99727 * H;
}

double localSiderealToUniversalTime(const Date_str& record, double lst, double minusLongitude) {
  double gst = lst + minusLongitude;
  wrapAngle(gst);
  return siderealToUniversalTime(record, gst);
}

void wrapAngle(double& angle) {
  bool negative = angle < 0.0;
  angle -= std::trunc(angle / kTwoPiSingle) * kTwoPiSingle;
  if (negative) angle += kTwoPiSingle;
}

double truncatedRemainder(double a, double b) { return std::fmod(a, b); }

double angleDifference(double a, double b) {
  double d = a - b;
  if (d < 0.0) d += kTwoPiSingle;
  return d;
}

std::string formatTimeOfDay(double hours) {
  int h = static_cast<int>(std::trunc(hours));
  int m = static_cast<int>(std::trunc((hours - h) * 60.0));
  if (OVPrefs::getObject().isSessionOn(OVSession24HourClock)) return printf2("%d:%02d", h, m);
  int shown = h > 12 ? h - 12 : h;
  if (shown < 1) shown = 12;
  bool am = h >= -11 && h <= 11;
  return printf2(am ? "%d:%02d am" : "%d:%02d pm", shown, m);
}

void hoursToHMS(int& hours, int& minutes, int& seconds, double x) {  // offered
  hours = static_cast<int>(std::trunc(x));
  minutes = static_cast<int>(std::trunc((x - hours) * 60.0));
  seconds = static_cast<int>(std::trunc(x * 3600.0 - (minutes * 60.0 + hours * 3600.0)));
}

std::string formatHoursMinutes(double hours) {
  double h = std::trunc(hours);
  return printf2("%dh%02dm", static_cast<int>(h), static_cast<int>(std::trunc((hours - h) * 60.0)));
}

std::string formatMinutesSeconds(double hours) {
  double m = std::trunc(hours * 60.0);
  return printf2("%dm%02ds", static_cast<int>(m), static_cast<int>(std::trunc((hours * 60.0 - m) * 60.0)));
}

void incrementNSDate(double step) {
  OV_ASSERT(step <= 3000000.0);
  OVPrefs& prefs = OVPrefs::getObject();
  double target = (prefs.getTimeState() == 3 ? getSkyDate().seconds : now()) + step;
  if (!clampToSkyDates(target))
    OV_LOG_WARN("incrementNSDate: the sky date stops at the %s of the years it can show",
                target == kOVEarliestSkyDate ? "start" : "end");
  prefs.setTimeState(3);
  setSkyDate(ov::Date{target}, 3);
}
