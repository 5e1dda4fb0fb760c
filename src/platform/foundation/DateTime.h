#pragma once
// Calendar fields, time zones and formatting over the C library, which
// follows TZ and the locale's LC_TIME. Every date here, read or shown, is in
// the program's calendar (Calendar.h: Julian before 1582 October 15); the
// zone's offset of a moment is the C library's.

#include <string>

namespace ov {

struct CalendarFields {
  int year = 1970;  // the program's calendar, astronomical numbering (0 is 1 BC)
  int month = 1;    // 1..12
  int day = 1;      // 1..31
  int hour = 0;
  int minute = 0;
  double second = 0;  // with its fraction
  int weekday = 4;    // 0 Sunday .. 6 Saturday
};

class DateTime {
 public:
  // Fields of a moment (seconds since 1970 UTC) in GMT or in the local zone.
  static CalendarFields gmtFields(double unixSeconds);
  static CalendarFields localFields(double unixSeconds);
  // The moment of calendar fields read in GMT or in the local zone (for a
  // local time that a clock change skips or repeats, the C library's choice).
  static double fromGmtFields(const CalendarFields& f);
  static double fromLocalFields(const CalendarFields& f);

  // The local zone's offset from GMT at that moment, in seconds (daylight
  // saving included).
  static long localOffsetSeconds(double unixSeconds);
  // The local zone's abbreviation at that moment ("CET", "EDT", ...).
  static std::string localZoneAbbreviation(double unixSeconds);

  // strftime of the moment in the local zone (or GMT) under the locale of
  // LC_TIME, its date in the program's calendar. The locale's own patterns
  // write years as the C library does: "%y" is the year modulo 100 (1000
  // gives 00, year 0 gives 00, year -1 gives 99), "%Y" the year with its sign.
  static std::string format(double unixSeconds, const std::string& pattern, bool gmt = false);
  // The same into `out`, whose buffer is reused (no allocation once it holds the text).
  static void format(double unixSeconds, const char* pattern, std::string& out, bool gmt = false);

  // Whether the locale's time format (LC_TIME) shows a 24-hour clock.
  static bool localeUses24HourClock();
};

}  // namespace ov
