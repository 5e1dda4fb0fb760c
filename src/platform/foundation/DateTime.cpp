#include "platform/foundation/DateTime.h"

#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <cmath>
#include <ctime>
#include <mutex>

#include "platform/foundation/Calendar.h"

namespace ov {
namespace {

std::mutex g_localeLock;

// Zone rules are read again only when TZ changed since the last look:
// tzset() checks the zone file on every call, which conversions made in the
// frame loop cannot afford.
void refreshZone() {
  static std::mutex lock;
  static std::string last = "\x01unset";
  const char* tz = std::getenv("TZ");
  std::string now = tz ? tz : "\x02none";
  std::lock_guard<std::mutex> guard(lock);
  if (now == last) return;
  last = now;
  tzset();
}

int floorDiv(int a, int b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// The C library's fields of a moment (its proleptic Gregorian calendar)
// re-dated in the program's calendar; the time of day, the weekday, the
// offset and the zone stay.
void toProgramCalendar(std::tm& t) {
  if (t.tm_year + 1900 > 1582) return;  // Gregorian in both
  const int64_t days = daysFromGregorian(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
  int year = 0, month = 0, day = 0;
  civilFromDays(days, year, month, day);
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_yday = static_cast<int>(days - daysFromCivil(year, 1, 1));
}

CalendarFields fromTm(const std::tm& t, double fraction) {
  CalendarFields f;
  f.year = t.tm_year + 1900;
  f.month = t.tm_mon + 1;
  f.day = t.tm_mday;
  f.hour = t.tm_hour;
  f.minute = t.tm_min;
  f.second = t.tm_sec + fraction;
  f.weekday = t.tm_wday;
  return f;
}

// Fields of the program's calendar as the C library's fields of the same
// day. A month out of 1..12 carries into the year, a day out of the month
// into the months either side; the time of day is left for the C library
// to carry (hour 24 is the next midnight in both calendars).
std::tm toTm(const CalendarFields& f) {
  const int carry = floorDiv(f.month - 1, 12);
  const int year = f.year + carry, month = f.month - 12 * carry;
  const int last = daysInMonth(year, month);
  const int64_t day = f.day;
  const int64_t days = day < 1      ? daysFromCivil(year, month, 1) + (day - 1)
                       : day > last ? daysFromCivil(year, month, last) + (day - last)
                                    : daysFromCivil(year, month, f.day);
  int y = 0, m = 0, d = 0;
  gregorianFromDays(days, y, m, d);
  std::tm t{};
  t.tm_year = y - 1900;
  t.tm_mon = m - 1;
  t.tm_mday = d;
  t.tm_hour = f.hour;
  t.tm_min = f.minute;
  t.tm_sec = static_cast<int>(std::floor(f.second));
  t.tm_isdst = -1;
  return t;
}

}  // namespace

CalendarFields DateTime::gmtFields(double unixSeconds) {
  double whole = std::floor(unixSeconds);
  std::time_t t = static_cast<std::time_t>(whole);
  std::tm tm{};
  gmtime_r(&t, &tm);
  toProgramCalendar(tm);
  return fromTm(tm, unixSeconds - whole);
}

CalendarFields DateTime::localFields(double unixSeconds) {
  double whole = std::floor(unixSeconds);
  std::time_t t = static_cast<std::time_t>(whole);
  std::tm tm{};
  refreshZone();
  localtime_r(&t, &tm);
  toProgramCalendar(tm);
  return fromTm(tm, unixSeconds - whole);
}

double DateTime::fromGmtFields(const CalendarFields& f) {
  std::tm t = toTm(f);
  return static_cast<double>(timegm(&t)) + (f.second - std::floor(f.second));
}

double DateTime::fromLocalFields(const CalendarFields& f) {
  std::tm t = toTm(f);
  refreshZone();
  return static_cast<double>(std::mktime(&t)) + (f.second - std::floor(f.second));
}

long DateTime::localOffsetSeconds(double unixSeconds) {
  std::time_t t = static_cast<std::time_t>(std::floor(unixSeconds));
  std::tm tm{};
  refreshZone();
  localtime_r(&t, &tm);
  return tm.tm_gmtoff;
}

std::string DateTime::localZoneAbbreviation(double unixSeconds) {
  std::time_t t = static_cast<std::time_t>(std::floor(unixSeconds));
  std::tm tm{};
  refreshZone();
  localtime_r(&t, &tm);
  return tm.tm_zone ? tm.tm_zone : "";
}

std::string DateTime::format(double unixSeconds, const std::string& pattern, bool gmt) {
  std::string text;
  format(unixSeconds, pattern.c_str(), text, gmt);
  return text;
}

void DateTime::format(double unixSeconds, const char* pattern, std::string& out, bool gmt) {
  std::time_t t = static_cast<std::time_t>(std::floor(unixSeconds));
  std::tm tm{};
  if (gmt) {
    gmtime_r(&t, &tm);
  } else {
    refreshZone();
    localtime_r(&t, &tm);
  }
  toProgramCalendar(tm);
  std::lock_guard<std::mutex> lock(g_localeLock);
  // Take the locale's time conventions from the environment.
  std::setlocale(LC_TIME, "");
  char buffer[256];
  size_t n = std::strftime(buffer, sizeof buffer, pattern, &tm);
  out.assign(buffer, n);
}

bool DateTime::localeUses24HourClock() {
  std::lock_guard<std::mutex> lock(g_localeLock);
  std::setlocale(LC_TIME, "");
  std::string fmt = nl_langinfo(T_FMT);
  // A 12-hour format names the half of the day (%p, %r) or the 12-hour field (%I, %l).
  for (const char* twelve : {"%p", "%P", "%r", "%I", "%l"})
    if (fmt.find(twelve) != std::string::npos) return false;
  return true;
}

}  // namespace ov
