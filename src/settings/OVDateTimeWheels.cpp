#include "settings/OVDateTimeWheels.h"

#include <cmath>
#include <cstdio>

#include "astro/OVTime.h"
#include "platform/foundation/DateTime.h"

namespace OVDateTimeWheels {

namespace {

int mod(int a, int m) { return ((a % m) + m) % m; }

// Seconds since 1970 of the record's fields read as if they were UT.
double asIfUT(const Date_str& r) {
  return static_cast<double>(daysFromCivil(r.year, r.month, r.day)) * 86400.0 + r.hour * 3600.0 + r.min * 60.0 + r.sec;
}

}  // namespace

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 31;
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

bool yearOnWheel(const Date_str& local) { return local.year >= kBaseYear && local.year <= kLastYear; }

Rows rowsFor(const Date_str& local, bool twentyFourHour, int amPM) {
  int h = local.hour;
  if (h < 0) h += 24;
  if (h > 23) h -= 24;
  Rows rows{};
  rows[Month] = local.month + 23;  // month m in the wheel's third cycle
  rows[Day] = local.day - 1;
  rows[Year] = local.year - kBaseYear;
  rows[Hour] = h;
  rows[Minute] = local.min;
  rows[AMPM] = twentyFourHour ? amPM : (h >= 12 ? 1 : 0);
  return rows;
}

Date_str turned(const Date_str& current, const Rows& rows, bool dateWheelTurned, bool twentyFourHour) {
  Date_str r = current;
  r.year = static_cast<int16_t>(mod(rows[Year], kYearRows) + kBaseYear);
  r.month = static_cast<int16_t>(mod(rows[Month], 12) + 1);
  if (dateWheelTurned) {
    const int d = mod(rows[Day], 31);
    if (d < daysInMonth(r.year, r.month)) r.day = static_cast<int16_t>(d + 1);
  }
  // A month or year turned under a kept day the new month lacks: its last day.
  r.day = static_cast<int16_t>(std::min<int>(r.day, daysInMonth(r.year, r.month)));
  int hour = mod(rows[Hour], 24);
  if (!twentyFourHour) {
    const bool pm = mod(rows[AMPM], 2) == 1;
    if (!pm && hour >= 12) hour -= 12;
    if (pm && hour < 12) hour += 12;
  }
  r.hour = static_cast<int16_t>(hour);
  r.min = static_cast<int16_t>(mod(rows[Minute], 60));
  r.sec = 0;
  r.gmt = r.hour + r.min / 60.0;
  return r;
}

double momentOfLocal(const Date_str& local) {
  const double t0 = asIfUT(local);
  // The offsets a day either side; a moment is a solution when the offset at
  // it is the one it was read with.
  const long before = ov::DateTime::localOffsetSeconds(t0 - 86400);
  const long after = ov::DateTime::localOffsetSeconds(t0 + 86400);
  const double withBefore = t0 - before, withAfter = t0 - after;
  const bool beforeHolds = ov::DateTime::localOffsetSeconds(withBefore) == before;
  const bool afterHolds = ov::DateTime::localOffsetSeconds(withAfter) == after;
  if (beforeHolds && afterHolds) return std::min(withBefore, withAfter);  // repeated: the earlier
  if (beforeHolds) return withBefore;
  if (afterHolds) return withAfter;
  // Skipped by the clock change: read with the offset before the jump, it is
  // the moment the clock shows that much later after the jump.
  return withBefore;
}

Date_str localRecordOf(double unixSeconds) {
  const ov::CalendarFields f = ov::DateTime::localFields(unixSeconds);
  Date_str r;
  r.year = static_cast<int16_t>(f.year);
  r.month = static_cast<int16_t>(f.month);
  r.day = static_cast<int16_t>(f.day);
  r.hour = static_cast<int16_t>(f.hour);
  r.min = static_cast<int16_t>(f.minute);
  r.sec = f.second;
  r.gmt = r.hour + r.min / 60.0 + r.sec / 3600.0;
  return r;
}

std::string julianDateLabel(const Date_str& local) {
  Date_str record = local;
  record.sec = 0;
  Date_str ut;
  fillDateStrGMT(ut, momentOfLocal(record));
  char text[32];
  std::snprintf(text, sizeof text, "%.5lf", getJulianDate(ut));
  return text;
}

std::string dayOfYearLabel(const Date_str& local) {
  const double days =
      static_cast<double>(daysFromCivil(local.year, local.month, local.day) - daysFromCivil(local.year, 1, 1)) + 1 +
      (local.hour + local.min / 60.0) / 24.0;
  char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(std::floor(days)));
  return text;
}

std::string hourTitle(int row, bool twentyFourHour) {
  int h = mod(row, 24);
  if (!twentyFourHour) {
    h %= 12;
    if (h == 0) h = 12;
  }
  return std::to_string(h);
}

std::string minuteTitle(int row) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", mod(row, 60));
  return text;
}

}  // namespace OVDateTimeWheels
