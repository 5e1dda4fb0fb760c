/*
 * Turns calendar dates into Julian dates and builds sidereal time, dynamical time and clock text
 * on top of them. getJulianDate is the base: the sidereal functions count days from January 0 of
 * the year through it, in both directions. Sidereal formulas work in hours and convert to or from
 * radians at their edges. The formatters truncate, so a shown minute or second is one that has
 * fully passed.
 */
#include "astro/OVTime.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "core/OVPrefs.h"
#include "astro/OVTimeManager.h"
#include "core/OVState.h"
#include "platform/foundation/DateTime.h"
#include "platform/foundation/Log.h"

namespace {

// Unix time 0 as a Julian date.
constexpr double kJDUnixEpoch = 2440587.5;

// Integer division rounded toward minus infinity.
long floorDiv(long a, long b) {
  // C++ division rounds toward zero, so a negative inexact quotient is one too high: -1 / 100 is 0
  // and becomes -1. The divisor must not be zero.
  long q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Julian date of January 0, 0h of the year.
double januaryZero(int year) {
  // Zero initialization leaves the hour and minute at 0h. Day 0 is the day before January 1, so
  // for 2000 the result is 2451543.5. The year must fit 16 bits.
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
  // R grows by about 24 hours a year; the 24 * (year - 1900) in B takes that out again, leaving a
  // value within about a day.
  double R = 6.6460656 + 2400.051262 * T + 0.00002581 * T * T;
  B = 24.0 - R + 24.0 * (record.year - 1900);
  // Dropping the time of day leaves whole days, 1 for January 1; the hours enter separately as
  // universal time.
  N = std::trunc(getJulianDate(record) - j0);
}

ov::Date localDate(const ov::CalendarFields& f) { return ov::Date{ov::DateTime::fromLocalFields(f)}; }

// The format must consume exactly two ints. Text beyond 63 characters would be cut off.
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
  // January and February count as months 13 and 14 of the year before, which puts the leap day at
  // the end of the counted year. 2000 January 1, 12h becomes year 1999, month 13, day 1.5, and
  // gives 2451545.0.
  if (m == 1 || m == 2) {
    y -= 1;
    m += 12;
  }
  // Gregorian calendar from 1582 October 15, 0h.
  bool gregorian = y > 1582 || (y == 1582 && (m > 10 || (m == 10 && d >= 15)));
  double B = 0;
  if (gregorian) {
    // Takes out the century leap days the Gregorian calendar skips: for the year 2000, A is 20 and
    // B is 2 - 20 + 5 = -13.
    long A = floorDiv(y, 100);
    B = static_cast<double>(2 - A + floorDiv(A, 4));
  }
  // Whole days rounded toward minus infinity, so that years before year 1
  // (and January and February of year 0) count like the others.
  return d + std::floor(365.25 * static_cast<double>(y)) + std::floor(30.6001 * static_cast<double>(m + 1)) + B +
         1720994.5;
}

double deltaTSeconds(double jd) {
  // The decimal year picks the fit. At J2000 it is exactly 2000, and the branch below 2005 gives
  // 63.86 seconds.
  const double y = 2000 + (jd - kJD2000) / 365.25;
  // A polynomial in t with coefficients c[0] + c[1] t + ...
  auto poly = [](double t, std::initializer_list<double> c) {
    double sum = 0, power = 1;
    for (const double k : c) {
      sum += k * power;
      power *= t;
    }
    return sum;
  };
  auto parabola = [](double year) {
    const double u = (year - 1820) / 100;
    return -20 + 32 * u * u;
  };
  // Each test relies on the earlier ones having failed, so the limits must stay in ascending
  // order. The origin and scale of t belong to each fit and cannot be exchanged without its
  // coefficients.
  if (y < -500) return parabola(y);
  if (y < 500) return poly(y / 100, {10583.6, -1014.41, 33.78311, -5.952053, -0.1798452, 0.022174192, 0.0090316521});
  if (y < 1600)
    return poly((y - 1000) / 100, {1574.2, -556.01, 71.23472, 0.319781, -0.8503463, -0.005050998, 0.0083572073});
  if (y < 1700) return poly(y - 1600, {120, -0.9808, -0.01532, 1.0 / 7129});
  if (y < 1800) return poly(y - 1700, {8.83, 0.1603, -0.0059285, 0.00013336, -1.0 / 1174000});
  if (y < 1860)
    return poly(y - 1800,
                {13.72, -0.332447, 0.0068612, 0.0041116, -0.00037436, 0.0000121272, -0.0000001699, 0.000000000875});
  if (y < 1900) return poly(y - 1860, {7.62, 0.5737, -0.251754, 0.01680668, -0.0004473624, 1.0 / 233174});
  if (y < 1920) return poly(y - 1900, {-2.79, 1.494119, -0.0598939, 0.0061966, -0.000197});
  if (y < 1941) return poly(y - 1920, {21.20, 0.84493, -0.076100, 0.0020936});
  if (y < 1961) return poly(y - 1950, {29.07, 0.407, -1.0 / 233, 1.0 / 2547});
  if (y < 1986) return poly(y - 1975, {45.45, 1.067, -1.0 / 260, -1.0 / 718});
  if (y < 2005) return poly(y - 2000, {63.86, 0.3345, -0.060374, 0.0017275, 0.000651814, 0.00002373599});
  if (y < 2050) return poly(y - 2000, {62.92, 0.32217, 0.005589});
  // The linear term joins the neighbouring curves: at 2050 it gives 149.28 - 56.28 = 93.0, as the
  // polynomial before it does, and at 2150 it vanishes.
  if (y < 2150) return parabola(y) - 0.5628 * (2150 - y);
  return parabola(y);
}

// `jd` must be universal time; passing a dynamical date would add Delta T twice.
double dynamicalJulianDate(double jd) { return jd + deltaTSeconds(jd) / 86400.0; }

double getJulianDateFromNSDate(ov::Date date) { return date.seconds / 86400.0 + kJDUnixEpoch; }  // offered

void getGMTDateStr(Date_str& record, ov::Date date) { fillDateStrGMT(record, date.seconds); }  // offered

double getDaysFromStartOfYear(const Date_str& record) {  // offered
  return getJulianDate(record) - januaryZero(record.year);
}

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

bool isLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }  // offered

double getGreenwichSiderealTime(const Date_str& record, double ut) {
  double B = 0, N = 0;
  siderealTerms(record, B, N);
  // Sidereal time gains 0.0657098 hours a day and runs 1.002738 times as fast as UT. For 2000
  // January 1 at 12h, 0.0657 - 17.4012 + 12.0329 = -5.3026, which wraps to 18.6974 hours. The
  // single wrap suffices for `ut` within one day.
  double G = N * 0.0657098 - B + 1.002738 * ut;
  if (G > 24.0)
    G -= 24.0;
  else if (G < 0.0)
    G += 24.0;
  return G * kTwoPiSingle / 24.0;
}

double getLocalSiderealTime(const Date_str& record, double longitude) {
  // The record's gmt must agree with its date fields, since the day comes from those and the hour
  // from gmt.
  double lst = getGreenwichSiderealTime(record, record.gmt) + longitude;
  wrapAngle(lst);
  return lst;
}

double siderealToUniversalTime(const Date_str& record, double gst) {  // offered
  double B = 0, N = 0;
  siderealTerms(record, B, N);
  // Sidereal time at 0h UT. The difference from it is the sidereal time elapsed, and 0.99727 turns
  // that into UT hours.
  double T0 = N * 0.0657098 - B;
  if (T0 < 0.0) T0 += 24.0;
  double H = gst / kRadiansPerHour - T0;
  if (H < 0.0) H += 24.0;
  return 0.99727 * H;
}

double localSiderealToUniversalTime(const Date_str& record, double lst, double minusLongitude) {  // offered
  double gst = lst + minusLongitude;
  // siderealToUniversalTime adds at most one day, so the sum has to be brought into one turn
  // first.
  wrapAngle(gst);
  return siderealToUniversalTime(record, gst);
}

void wrapAngle(double& angle) {
  // The sign is taken before the whole turns go, since the remainder keeps it: -7 leaves -0.717
  // and ends at 5.566.
  bool negative = angle < 0.0;
  angle -= std::trunc(angle / kTwoPiSingle) * kTwoPiSingle;
  if (negative) angle += kTwoPiSingle;
}

double truncatedRemainder(double a, double b) { return std::fmod(a, b); }

double angleDifference(double a, double b) {
  // One added turn is enough only when both angles already lie within a single turn: 0.5 - 6.0 =
  // -5.5 gives 0.783.
  double d = a - b;
  if (d < 0.0) d += kTwoPiSingle;
  return d;
}

std::string formatTimeOfDay(double hours) {
  int h = static_cast<int>(std::trunc(hours));
  // Truncation keeps the minutes below 60: 13.999 hours shows minute 59, not 60.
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
  // Seconds are what the whole hours and minutes leave of the total: 1.515625 hours is 5456.25
  // seconds, less 5400, so 1, 30 and 56.
  seconds = static_cast<int>(std::trunc(x * 3600.0 - (minutes * 60.0 + hours * 3600.0)));
}

std::string formatHoursMinutes(double hours) {
  double h = std::trunc(hours);
  return printf2("%dh%02dm", static_cast<int>(h), static_cast<int>(std::trunc((hours - h) * 60.0)));
}

std::string formatMinutesSeconds(double hours) {
  // Minutes are not carried into hours: 1.25 hours reads 75m00s.
  double m = std::trunc(hours * 60.0);
  return printf2("%dm%02ds", static_cast<int>(m), static_cast<int>(std::trunc((hours * 60.0 - m) * 60.0)));
}
