#pragma once
// The shared date record: a calendar date and time of day, as the clock,
// the astronomy engine and the date screens pass it around.

#include <cstdint>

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

// Fills year..gmt with the moment's Gregorian calendar fields in GMT; the
// other fields stay as they are.
void fillDateStrGMT(Date_str& record, double unixSeconds);
