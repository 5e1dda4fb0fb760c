/*
 * Converts between dates and day counts by arithmetic on years that start on March 1, which puts
 * the leap day last. Whole cycles of years are split off first, 400 years for Gregorian dates and
 * 4 for Julian ones, and the rest is resolved into year, month and day. The civil functions choose
 * the calendar by the reform date.
 */
#include "platform/foundation/Calendar.h"

namespace {

// Day numbers of 1582-10-15 (Gregorian), the first day of the reform.
constexpr int64_t kFirstGregorianDay = -141427;

// Rounds down where C++ division rounds towards zero: floorDiv(-1, 4) is -1, so the remainder
// within a cycle is never negative, even for years before 0.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Day of a year that starts on March 1 (0 = March 1).
int64_t dayOfMarchYear(int month, int day) { return (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1; }

void monthAndDay(int64_t doy, int& month, int& day) {
  // Inverts dayOfMarchYear: day 31 gives mp 1, which is April 1, and day 306 gives mp 10, which is
  // January 1.
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
}

bool beforeReform(int year, int month, int day) {
  return year < 1582 || (year == 1582 && (month < 10 || (month == 10 && day < 15)));
}

}  // namespace

namespace ov {

int64_t daysFromGregorian(int year, int month, int day) {
  // January and February belong to the March year that began the year before.
  const int64_t y = static_cast<int64_t>(year) - (month <= 2);
  const int64_t era = floorDiv(y, 400);
  const int64_t yoe = y - era * 400;
  // For 1970-01-01 the sum is 584388 + 134774 + 306 = 719468, so the result is 0.
  return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + dayOfMarchYear(month, day) - 719468;
}

void gregorianFromDays(int64_t days, int& year, int& month, int& day) {
  const int64_t z = days + 719468;
  const int64_t era = floorDiv(z, 146097);
  const int64_t doe = z - era * 146097;
  // Leap days are taken out before dividing by 365. The last term matters on the final day of the
  // cycle: 146096 gives year 399, not 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  monthAndDay(doe - (365 * yoe + yoe / 4 - yoe / 100), month, day);
  // Needs the month set by the call above.
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

}  // namespace ov

int64_t daysFromCivil(int year, int month, int day) {
  if (!beforeReform(year, month, day)) return ov::daysFromGregorian(year, month, day);
  // Julian: four-year cycles of 1461 days from March 1 of year 0.
  const int64_t y = static_cast<int64_t>(year) - (month <= 2);
  const int64_t era = floorDiv(y, 4);
  // Julian 1582-10-04 gives 578042 - 719470 = -141428, the day just before kFirstGregorianDay.
  return era * 1461 + (y - era * 4) * 365 + dayOfMarchYear(month, day) - 719470;
}

void civilFromDays(int64_t days, int& year, int& month, int& day) {
  if (days >= kFirstGregorianDay) {
    ov::gregorianFromDays(days, year, month, day);
    return;
  }
  const int64_t z = days + 719470;
  const int64_t era = floorDiv(z, 1461);
  const int64_t doe = z - era * 1461;
  const int64_t yoe = (doe - doe / 1460) / 365;
  monthAndDay(doe - 365 * yoe, month, day);
  year = static_cast<int>(yoe + era * 4 + (month <= 2));
}

int daysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  if (month != 2) return kDays[month - 1];
  // Under the Julian rule 1500 is a leap year; under the Gregorian one 1900 is not.
  const bool leap =
      year <= 1582 ? floorDiv(year, 4) * 4 == year : (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0));
  return leap ? 29 : 28;
}
