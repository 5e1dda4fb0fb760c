/*
 * Converts between seconds since 1970 and the sky's calendar fields, and keeps moments within the
 * range the record can hold.
 */
#include "core/Date_str.h"

#include <algorithm>
#include <cmath>

bool clampToSkyDates(double& seconds) {
  if (seconds >= kOVEarliestSkyDate && seconds <= kOVLatestSkyDate) return true;
  // NaN fails both comparisons above and this one, so it lands on the earliest date.
  seconds = seconds > kOVLatestSkyDate ? kOVLatestSkyDate : kOVEarliestSkyDate;
  return false;
}

void fillDateStrGMT(Date_str& record, double unixSeconds) {
  if (!(std::fabs(unixSeconds) < 1e15)) return;  // not a number, or millions of years away
  // Floor, not truncation, keeps the remainder positive before 1970: -1 gives day -1 and 86399 s,
  // thus 23:59:59.
  const double dayStart = std::floor(unixSeconds / 86400.0);
  double s = unixSeconds - dayStart * 86400.0;
  int year = 0, month = 0, day = 0;
  civilFromDays(static_cast<int64_t>(dayStart), year, month, day);
  const int hour = std::min(23, static_cast<int>(s / 3600.0));
  s -= hour * 3600.0;
  const int minute = std::min(59, static_cast<int>(s / 60.0));
  s -= minute * 60.0;
  record.year = static_cast<int16_t>(year);
  record.month = static_cast<int16_t>(month);
  record.day = static_cast<int16_t>(day);
  record.hour = static_cast<int16_t>(hour);
  record.min = static_cast<int16_t>(minute);
  record.sec = s;
  record.gmt = record.sec / 3600.0 + (record.min / 60.0 + record.hour);
}
