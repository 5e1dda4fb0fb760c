#pragma once
// The shared date record: a calendar date and time of day, as the clock,
// the astronomy engine and the date screens pass it around, and the calendar
// it is written in.
//
// The sky's calendar is the astronomers': Gregorian from 1582 October 15,
// Julian before, with astronomical year numbering (year 0 is 1 BC). Records
// are written and read (getJulianDate) under that one rule, so a historical
// date and its Julian date agree.

#include <cstdint>

// daysFromCivil, civilFromDays and daysInMonth of the sky's calendar.
#include "platform/foundation/Calendar.h"

struct Date_str {
  int16_t year = 0;  // astronomical numbering (year 0 is 1 BC)
  int16_t month = 0;
  int16_t day = 0;
  int16_t hour = 0;
  int16_t min = 0;
  double sec = 0;
  double gmt = 0;  // hour + min / 60 + sec / 3600
  double day_number = 0;
  uint64_t res = 0;
  double new_jd = 0;
  double gst = 0;
  double lst = 0;
  double daysFromStartOfYear = 0;
};

// The sky dates the engine can show, as seconds since 1970 UTC: from JD 0
// (4713 BC January 1, 12h) to the end of year 32767, the last year the
// record holds.
inline constexpr double kOVEarliestSkyDate = (0.0 - 2440587.5) * 86400.0;
inline constexpr double kOVLatestSkyDate = (13689325.5 - 2440587.5) * 86400.0 - 1.0;
// Moves a date (seconds since 1970 UTC) into that range; answers false when
// it had to (a date that is not a number becomes the earliest).
bool clampToSkyDates(double& seconds);

// Fills year..gmt with the moment's calendar fields in GMT in the sky's
// calendar; the other fields stay as they are. A moment that is not a
// number (or lies millions of years away) leaves the record alone.
void fillDateStrGMT(Date_str& record, double unixSeconds);
