#pragma once
// The program's calendar, the one every date is read and shown in: the
// Gregorian calendar from 1582 October 15, the Julian calendar before, with
// astronomical year numbering (year 0 is 1 BC, year -1 is 2 BC). Dates are
// counted in days since 1970-01-01 (negative before); a day is the same day
// in both calendars, so the weekday needs no calendar.

#include <cstdint>

// Days since 1970-01-01 of a date of the program's calendar (fields out of
// range are not checked), and back. A date of the ten days the reform left
// out (1582 October 5 to 14) is read as a Julian date.
int64_t daysFromCivil(int year, int month, int day);
void civilFromDays(int64_t days, int& year, int& month, int& day);
// The number of days of the month in the program's calendar (February of
// 1582 and earlier follows the Julian rule); 0 for a month out of 1..12.
int daysInMonth(int year, int month);

namespace ov {

// The same for the proleptic Gregorian calendar, the C library's (struct tm).
int64_t daysFromGregorian(int year, int month, int day);
void gregorianFromDays(int64_t days, int& year, int& month, int& day);

}  // namespace ov
