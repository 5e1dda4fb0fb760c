/*
 * Checks the arithmetic between picker rows and a date record: a record becomes rows, changed rows
 * become a record again, and a local record becomes a moment and back. Rows may lie in later
 * cycles of a repeating wheel, so several cases use large row numbers and expect them reduced. The
 * first tests must hold in whatever zone the machine uses, while the last one sets the zone for
 * each case through a scoped guard.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "astro/OVTime.h"
#include "platform/foundation/DateTime.h"
#include "settings/OVDateTimeWheels.h"

namespace W = OVDateTimeWheels;

namespace {

Date_str record(int y, int mo, int d, int h, int mi) {
  Date_str r;
  r.year = static_cast<int16_t>(y);
  r.month = static_cast<int16_t>(mo);
  r.day = static_cast<int16_t>(d);
  r.hour = static_cast<int16_t>(h);
  r.min = static_cast<int16_t>(mi);
  return r;
}

// Runs the test body in another zone, then back to the one before.
class InZone {
 public:
  // The old value is copied before setenv, which may invalidate the pointer getenv returned. tzset
  // then makes the C library reread TZ.
  explicit InZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) m_Saved = old, m_Had = true;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~InZone() {
    if (m_Had)
      setenv("TZ", m_Saved.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::string m_Saved;
  // Tells an unset TZ from one set to an empty string, so that the destructor restores the right
  // state.
  bool m_Had = false;
};

// The day count becomes a double before the multiplication: 1 January 1700 times 86400 seconds
// would overflow a 32-bit int.
double utc(int y, int mo, int d, int h, int mi) {
  return static_cast<double>(daysFromCivil(y, mo, d)) * 86400 + h * 3600 + mi * 60;
}

}  // namespace

// Whatever the machine's zone: a wheel turn and the record it shows agree
// both ways, and the labels are the engine's.
TEST(DateTimeWheelsLocal, TurningTheWheelsGivesTheMomentTheyShow) {
  for (bool h24 : {true, false}) {
    const Date_str start = record(2024, 6, 15, 10, 20);
    W::Rows rows = W::rowsFor(start, h24, 0);
    rows[W::Hour] = 15;
    // Hour 15 is row 15 on the 24-hour wheel, but row 3 with the second AMPM row on the 12-hour
    // one.
    if (!h24) rows[W::Hour] = 3, rows[W::AMPM] = 1;
    const Date_str r = W::turned(start, rows, false, h24);
    EXPECT_EQ(r.hour, 15) << h24;
    EXPECT_EQ(r.sec, 0);
    const double t = W::momentOfLocal(r);
    const ov::CalendarFields f = ov::DateTime::localFields(t);
    EXPECT_EQ(f.hour, 15);
    EXPECT_EQ(f.minute, 20);
    EXPECT_EQ(f.day, 15);
    // Round trip: the moment back to rows.
    EXPECT_EQ(W::rowsFor(W::localRecordOf(t), h24, rows[W::AMPM]), W::rowsFor(r, h24, rows[W::AMPM]));
    // The expected label comes from the moment in GMT, so a label made from the local fields would
    // fail in a zone away from UTC.
    Date_str ut;
    fillDateStrGMT(ut, t);
    char jd[32];
    std::snprintf(jd, sizeof jd, "%.5lf", getJulianDate(ut));
    EXPECT_EQ(W::julianDateLabel(r), jd);
  }
}

TEST(DateTimeWheelsLocal, TwelveHourWheelsFollowAMAndPM) {
  const Date_str start = record(2024, 1, 1, 0, 0);
  // The hour row is reduced modulo 12 and PM adds 12: row 27 gives 3, then 15 with PM. Row 12
  // gives 0, so it is midnight with AM and noon with PM.
  struct Case {
    int hourRow, ampm, hour;
  } cases[] = {{3, 1, 15}, {12, 0, 0}, {0, 0, 0}, {12, 1, 12}, {15, 0, 3}, {27, 1, 15}};
  for (const Case& c : cases) {
    W::Rows rows = W::rowsFor(start, false, 0);
    rows[W::Hour] = c.hourRow;
    rows[W::AMPM] = c.ampm;
    EXPECT_EQ(W::turned(start, rows, false, false).hour, c.hour) << c.hourRow << " " << c.ampm;
  }
  EXPECT_EQ(W::hourTitle(0, false), "12");
  EXPECT_EQ(W::hourTitle(13, false), "1");
  EXPECT_EQ(W::hourTitle(13, true), "13");
  EXPECT_EQ(W::minuteTitle(127), "07");
}

TEST(DateTimeWheelsLocal, TheTwentyNinthOfFebruaryOnlyInLeapYears) {
  // Day rows count from 0, so row 28 asks for day 29. A day the month lacks is refused, not
  // clamped, and 1900 is no leap year although 2000 is.
  struct Case {
    int year, dayRow, month;
    int day;  // the record's day after the turn
  } cases[] = {
      {2023, 28, 2, 10},  // 29 February 2023: rejected, the kept day stays
      {2024, 28, 2, 29},           {2000, 28, 2, 29}, {1900, 28, 2, 10}, {2023, 30, 4, 10},  // 31 April
      {2023, 30 + 31 * 20, 5, 31},                                                           // row 650 is day 31 too
  };
  for (const Case& c : cases) {
    Date_str start = record(c.year, c.month, 10, 8, 0);
    W::Rows rows = W::rowsFor(start, true, 0);
    rows[W::Day] = c.dayRow;
    EXPECT_EQ(W::turned(start, rows, true, true).day, c.day) << c.year << "-" << c.month;
  }
  // Turning only the month from 31 March to February: the month's last day.
  Date_str march = record(2023, 3, 31, 8, 0);
  W::Rows rows = W::rowsFor(march, true, 0);
  // Row 37 is February, as 37 % 12 + 1 = 2. Here the day wheel was not touched, so the leftover 31
  // is clamped to 28.
  rows[W::Month] = 1 + 36;
  EXPECT_EQ(W::turned(march, rows, true, true).day, 28);
}

TEST(DateTimeWheelsLocal, MonthAndYearRowsReduceAndTheYearWheelEnds) {
  const Date_str start = record(2024, 5, 5, 5, 5);
  W::Rows rows = W::rowsFor(start, true, 0);
  EXPECT_EQ(rows[W::Month], 28) << "third cycle";
  for (int row : {0, 11, 12, 47}) {
    rows[W::Month] = row;
    EXPECT_EQ(W::turned(start, rows, true, true).month, row % 12 + 1);
  }
  // Years do not wrap: row 0 is 1600 and the last row is 2599.
  rows[W::Year] = 0;
  EXPECT_EQ(W::turned(start, rows, true, true).year, 1600);
  rows[W::Year] = W::kYearRows - 1;
  EXPECT_EQ(W::turned(start, rows, true, true).year, 2599);
  EXPECT_FALSE(W::yearOnWheel(record(1599, 1, 1, 0, 0)));
  EXPECT_FALSE(W::yearOnWheel(record(2600, 1, 1, 0, 0)));
  EXPECT_TRUE(W::yearOnWheel(record(2599, 12, 31, 0, 0)));
  EXPECT_EQ(W::dayOfYearLabel(record(2024, 1, 1, 0, 0)), "1");
  EXPECT_EQ(W::dayOfYearLabel(record(2024, 12, 31, 23, 59)), "366");
  EXPECT_EQ(W::dayOfYearLabel(record(2023, 3, 1, 12, 0)), "60");
}

TEST(DateTimeWheels, ClockChangesInBerlinAndKathmanduOffsets) {
  // A skipped time is read with the offset before the jump: Berlin's 02:30 minus 1 hour is 01:30
  // UT, the same moment as 03:30 CEST. A repeated time takes the earlier offset, so 02:30 minus 2
  // hours is 00:30 UT. New York's old mean time lies 4:56:02 behind UT, hence the 2 added seconds.
  struct Case {
    const char* zone;
    Date_str local;
    double moment;  // UT
    const char* why;
  } cases[] = {
      {"Europe/Berlin", record(2024, 3, 31, 2, 30), utc(2024, 3, 31, 1, 30), "skipped: 03:30 CEST"},
      {"Europe/Berlin", record(2024, 3, 31, 3, 30), utc(2024, 3, 31, 1, 30), "after the jump"},
      {"Europe/Berlin", record(2024, 10, 27, 2, 30), utc(2024, 10, 27, 0, 30), "repeated: the earlier, CEST"},
      {"Europe/Berlin", record(2024, 10, 27, 3, 30), utc(2024, 10, 27, 2, 30), "after the repeat"},
      {"Europe/Berlin", record(2024, 7, 1, 12, 0), utc(2024, 7, 1, 10, 0), "summer"},
      {"Asia/Kathmandu", record(2024, 7, 1, 12, 0), utc(2024, 7, 1, 6, 15), "+5:45"},
      {"Australia/Lord_Howe", record(2024, 10, 6, 2, 15), utc(2024, 10, 5, 15, 45),
       "half-hour jump skipped: 02:45 +11"},
      {"America/New_York", record(1700, 1, 1, 0, 0), utc(1700, 1, 1, 4, 56) + 2, "local mean time before zones"},
  };
  for (const Case& c : cases) {
    InZone zone(c.zone);
    EXPECT_EQ(W::momentOfLocal(c.local), c.moment) << c.zone << ": " << c.why;
  }
  // Built after the loop, whose guards have each restored the machine's zone by then.
  InZone berlin("Europe/Berlin");
  const Date_str shown = W::localRecordOf(W::momentOfLocal(record(2024, 3, 31, 2, 30)));
  EXPECT_EQ(shown.hour, 3) << "the wheels then show 03:30";
  EXPECT_EQ(shown.min, 30);
}
