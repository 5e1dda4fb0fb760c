#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/foundation/DateTime.h"
#include "support/CalendarOracle.h"

// The program's dates against the oracle's calendar (tools/calendar_oracle.js:
// Julian before 1582 October 15): the fields of a moment in GMT and in the
// local zone, the moment of fields, and the text of the date, on every day the
// table holds (the reform's months, years 1000, 1, 0 and -1, JD 0, leap days,
// a day every 997 from JD 0 to 2500). Run under several zones and locales.

namespace {

using ovtest::OracleDate;

ov::CalendarFields fieldsOf(const OracleDate& d, int hour) {
  ov::CalendarFields f;
  f.year = d.year;
  f.month = d.month;
  f.day = d.day;
  f.hour = hour;
  return f;
}

std::string dateText(const ov::CalendarFields& f) {
  char text[48];
  std::snprintf(text, sizeof text, "%d-%02d-%02d %02d:%02d", f.year, f.month, f.day, f.hour, f.minute);
  return text;
}

std::string dateText(const OracleDate& d, int hour) { return dateText(fieldsOf(d, hour)); }

// Noon of the local day `day` (a day number): the moment and whether the
// zone's offset holds through it (no clock change at that noon).
double localNoon(int64_t day, bool& steady) {
  const double noonUT = static_cast<double>(day) * 86400 + 43200;
  const long offset = ov::DateTime::localOffsetSeconds(noonUT);
  const double t = noonUT - static_cast<double>(offset);
  steady = ov::DateTime::localOffsetSeconds(t) == offset;
  return t;
}

}  // namespace

TEST(ProgramCalendarLocal, EveryOracleDayReadsAndShowsInTheCalendarOfTheSky) {
  const auto& days = ovtest::calendarOracle();
  ASSERT_GT(days.size(), 3000u) << "the oracle table (tests/platform/data/calendar_oracle.tsv)";
  int wrong = 0;
  auto expect = [&wrong](bool same, const std::string& what) {
    if (!same && ++wrong <= 8) ADD_FAILURE() << what;
  };
  for (const auto& [day, date] : days) {
    const std::string want = dateText(date, 12);
    const double noonUT = static_cast<double>(day) * 86400 + 43200;
    const ov::CalendarFields gmt = ov::DateTime::gmtFields(noonUT);
    expect(dateText(gmt) == want, "day " + std::to_string(day) + " in GMT: " + dateText(gmt) + ", not " + want);
    expect(ov::DateTime::fromGmtFields(fieldsOf(date, 12)) == noonUT, "GMT fields of " + want + " read back");
    char iso[48];
    std::snprintf(iso, sizeof iso, "%d-%02d-%02d", date.year, date.month, date.day);
    const std::string shownGMT = ov::DateTime::format(noonUT, "%Y-%m-%d", true);
    expect(shownGMT == iso, "day " + std::to_string(day) + " shown in GMT as " + shownGMT + ", not " + iso);

    bool steady = false;
    const double t = localNoon(day, steady);
    if (!steady) continue;
    const ov::CalendarFields local = ov::DateTime::localFields(t);
    expect(dateText(local) == want, "day " + std::to_string(day) + " local: " + dateText(local) + ", not " + want);
    expect(ov::DateTime::fromLocalFields(fieldsOf(date, 12)) == t, "local fields of " + want + " read back");
    // The locale's short date style, as the status line writes it.
    const std::string shown = ov::DateTime::format(t, "%x");
    const std::string oracle = ovtest::oracleText(date, "%x");
    expect(shown == oracle, want + " shown as " + shown + ", the oracle's date as " + oracle);
  }
  EXPECT_EQ(wrong, 0);
}

// The short date style keeps two digits of the year as the C library writes
// them (the year modulo 100): the year read is the year shown, its century
// left out. A year before 1 counts on backwards from 00: year -1 (2 BC) is 99.
// The reform's two days follow each other, Thursday then Friday.
TEST(ProgramCalendarLocal, TheShortStyleShowsTheYearReadWithTwoDigits) {
  struct Case {
    int year, month, day;
    const char* shown;  // "%m/%d/%y", the C locale's short date
    int weekday;        // 0 Sunday
  } cases[] = {
      {1582, 10, 4, "10/04/82", 4}, {1582, 10, 15, "10/15/82", 5}, {1000, 6, 1, "06/01/00", -1},
      {1, 1, 1, "01/01/01", 6},     {0, 1, 1, "01/01/00", -1},     {-1, 12, 31, "12/31/99", -1},
  };
  for (const Case& c : cases) {
    const auto day = ovtest::oracleDay(c.year, c.month, c.day);
    ASSERT_TRUE(day) << c.shown << ": not in the oracle's table";
    bool steady = false;
    const double t = localNoon(*day, steady);
    ASSERT_TRUE(steady) << c.shown;
    EXPECT_EQ(ov::DateTime::format(t, "%m/%d/%y"), c.shown);
    if (c.weekday >= 0) EXPECT_EQ(ov::DateTime::localFields(t).weekday, c.weekday) << c.shown;
  }
}

// Fields out of range carry in the calendar of the sky, also across the ten
// days the reform left out and a Julian 29 February.
TEST(ProgramCalendarLocal, FieldsOutOfRangeCarryInTheCalendarOfTheSky) {
  struct Case {
    int year, month, day, hour;
    OracleDate lands;
    int landsHour;
  } cases[] = {
      {1582, 10, 4, 24, {1582, 10, 15}, 0},  // midnight after the last Julian day
      {1582, 11, 0, 12, {1582, 10, 31}, 12}, {1582, 10, 15, -1, {1582, 10, 4}, 23},
      {1000, 2, 30, 12, {1000, 3, 1}, 12},  // 1000 is a Julian leap year
      {1582, 13, 1, 12, {1583, 1, 1}, 12},   {1583, 0, 1, 12, {1582, 12, 1}, 12},
      {1, 1, 0, 12, {0, 12, 31}, 12},        {0, 2, 30, 12, {0, 3, 1}, 12},
  };
  for (const Case& c : cases) {
    ov::CalendarFields f;
    f.year = c.year, f.month = c.month, f.day = c.day, f.hour = c.hour;
    const std::string what = dateText(f);
    ASSERT_TRUE(ovtest::oracleDay(c.lands.year, c.lands.month, c.lands.day)) << what;
    EXPECT_EQ(dateText(ov::DateTime::gmtFields(ov::DateTime::fromGmtFields(f))), dateText(c.lands, c.landsHour))
        << what;
    EXPECT_EQ(dateText(ov::DateTime::localFields(ov::DateTime::fromLocalFields(f))), dateText(c.lands, c.landsHour))
        << what;
  }
}
