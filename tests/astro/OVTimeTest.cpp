#include "astro/OVTime.h"
#include "astro/OVTimeManager.h"
#include "astro/OVUtilsTime.h"

#include <erfa.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

#include "core/CoreFixture.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateTime.h"

namespace {

Date_str record(int year, int month, int day, int hour = 0, int min = 0, double sec = 0) {
  Date_str r{};
  r.year = static_cast<int16_t>(year);
  r.month = static_cast<int16_t>(month);
  r.day = static_cast<int16_t>(day);
  r.hour = static_cast<int16_t>(hour);
  r.min = static_cast<int16_t>(min);
  r.sec = sec;
  r.gmt = hour + min / 60.0 + sec / 3600.0;
  return r;
}

// The oracle's Julian date of a proleptic Gregorian date at 0h.
double erfaJD(int year, int month, int day) {
  double djm0 = 0, djm = 0;
  EXPECT_EQ(eraCal2jd(year, month, day, &djm0, &djm), 0);
  return djm0 + djm;
}

bool julianLeap(int year) { return ((year % 4) + 4) % 4 == 0; }

int daysInMonth(int year, int month, bool gregorian) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month != 2) return days[month - 1];
  bool leap = gregorian ? isLeapYear(year) : julianLeap(year);
  return leap ? 29 : 28;
}

// Installs a virtual clock at a given moment for the test's lifetime.
struct ClockAt {
  explicit ClockAt(double unixSeconds) {
    clock = std::make_shared<ov::VirtualClock>(unixSeconds);
    ov::Clock::install(clock);
  }
  ~ClockAt() { ov::Clock::install(nullptr); }
  std::shared_ptr<ov::VirtualClock> clock;
};

// 2024-03-10 12:34:56 UTC: a few hours after the United States' spring
// change, in the Lord Howe summer (+11:00) and at +5:30 in India.
constexpr double kMarch2024 = 1710074096.0;

}  // namespace

// ---- Julian dates of calendar dates

TEST(JulianDate, KnownDatesInBothCalendars) {
  struct Case {
    int y, mo, d, h, mi;
    double jd;
  };
  const Case cases[] = {
      {2000, 1, 1, 12, 0, 2451545.0},   {1999, 1, 0, 0, 0, 2451178.5},   {1987, 1, 27, 0, 0, 2446822.5},
      {1987, 6, 19, 12, 0, 2446966.0},  {1988, 1, 27, 0, 0, 2447187.5},  {1988, 6, 19, 12, 0, 2447332.0},
      {1900, 1, 1, 0, 0, 2415020.5},    {1600, 1, 1, 0, 0, 2305447.5},   {1600, 12, 31, 0, 0, 2305812.5},
      {1582, 10, 15, 0, 0, 2299160.5},  {1582, 10, 4, 0, 0, 2299159.5},  {837, 4, 10, 7, 12, 2026871.8},
      {333, 1, 27, 12, 0, 1842713.0},   {-122, 1, 1, 0, 0, 1676497.5},   {-123, 12, 31, 0, 0, 1676496.5},
      {-1000, 7, 12, 12, 0, 1356001.0}, {-1000, 2, 29, 0, 0, 1355866.5}, {-1001, 8, 17, 21, 36, 1355671.4},
      {-4712, 1, 1, 12, 0, 0.0},        {0, 1, 1, 0, 0, 1721057.5},      {0, 2, 29, 0, 0, 1721116.5},
      {0, 3, 1, 0, 0, 1721117.5},       {-1, 12, 31, 0, 0, 1721056.5},   {-4712, 1, 1, 0, 0, -0.5},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(getJulianDate(record(c.y, c.mo, c.d, c.h, c.mi)), c.jd, 1e-9)
        << c.y << "-" << c.mo << "-" << c.d << " " << c.h << ":" << c.mi;
}

// Every day from -4712 January 1 to 3000 December 31 is one day after the
// one before (the Julian calendar up to 1582 October 4, the Gregorian from
// October 15), starting at JD -0.5, and every Gregorian date matches the oracle.
TEST(JulianDate, EveryDayFromTheEpochTo3000) {
  double expected = -0.5;
  int mismatches = 0;
  for (int y = -4712; y <= 3000; ++y) {
    for (int m = 1; m <= 12; ++m) {
      bool gregorian = y > 1582 || (y == 1582 && m >= 10);
      int last = daysInMonth(y, m, gregorian);
      for (int d = 1; d <= last; ++d) {
        if (y == 1582 && m == 10 && d == 5) d = 15;  // the calendar reform
        double jd = getJulianDate(record(y, m, d));
        if (jd != expected && ++mismatches <= 5)
          ADD_FAILURE() << y << "-" << m << "-" << d << ": " << jd << " not " << expected;
        if (y > 1582 || (y == 1582 && (m > 10 || (m == 10 && d >= 15)))) {
          double oracle = erfaJD(y, m, d);
          if (jd != oracle && ++mismatches <= 5) ADD_FAILURE() << y << "-" << m << "-" << d << " oracle " << oracle;
        }
        expected += 1.0;
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(JulianDate, HoursAndMinutesCountSecondsDoNot) {
  EXPECT_DOUBLE_EQ(getJulianDate(record(2000, 1, 1, 18, 30)), 2451545.0 + 6.5 / 24.0);
  EXPECT_DOUBLE_EQ(getJulianDate(record(2000, 1, 1, 18, 30, 59.9)), getJulianDate(record(2000, 1, 1, 18, 30)));
  // Out-of-range fields carry through the arithmetic: hour -6 is 18h the day before.
  EXPECT_DOUBLE_EQ(getJulianDate(record(2000, 1, 2, -6, 0)), getJulianDate(record(2000, 1, 1, 18, 0)));
}

// TT - UT from the year 1000 to 3000 against astronomy-engine (its Time's
// tt - ut in seconds, the same Espenak-Meeus fit): the theories of the Sun,
// the Moon and the planets are run at UT + Delta T.
TEST(DeltaT, MatchesTheOracleFrom1000To3000) {
  struct Case {
    double jd, seconds;
  };
  const Case cases[] = {{2086308.0, 1574.33}, {2232407.5, 321.78}, {2341972.5, 8.99},   {2396758.5, 7.10},
                        {2416480.5, 2.52},    {2433282.5, 29.05},  {2451545.0, 63.85},  {2461041.5, 75.05},
                        {2469807.5, 92.97},   {2488069.5, 202.65}, {2816787.5, 4435.40}};
  for (const Case& c : cases) {
    EXPECT_NEAR(deltaTSeconds(c.jd), c.seconds, 0.5 + 2e-4 * c.seconds) << c.jd;
    EXPECT_NEAR((dynamicalJulianDate(c.jd) - c.jd) * 86400, c.seconds, 0.5 + 2e-4 * c.seconds) << c.jd;
  }
}

// The Julian date of a moment does not depend on the local zone.
TEST(DateRecordLocal, JulianDateOfAMomentMatchesTheOracle) {
  std::mt19937 rng(4);
  std::uniform_real_distribution<double> moments(-6.0e9, 6.0e9);  // about 1780 to 2160
  for (int i = 0; i < 200; ++i) {
    double t = std::floor(moments(rng)) + 0.25;
    ov::CalendarFields f = ov::DateTime::gmtFields(t);
    double oracle = erfaJD(f.year, f.month, f.day) + (f.hour + f.minute / 60.0 + f.second / 3600.0) / 24.0;
    EXPECT_NEAR(getJulianDateFromNSDate(ov::Date{t}), oracle, 1e-8) << t;
  }
  EXPECT_DOUBLE_EQ(getJulianDateFromNSDate(ov::Date{946728000.0}), 2451545.0);
}

TEST(JulianDate, DaysFromStartOfYear) {
  EXPECT_DOUBLE_EQ(getDaysFromStartOfYear(record(2023, 1, 1)), 1.0);
  EXPECT_DOUBLE_EQ(getDaysFromStartOfYear(record(2024, 12, 31, 12)), 366.5);
  EXPECT_DOUBLE_EQ(getDaysFromStartOfYear(record(0, 3, 1)), 61.0);  // year 0 is a leap year
  EXPECT_DOUBLE_EQ(getDaysFromStartOfYear(record(-1, 3, 1)), 60.0);
}

TEST(JulianDate, LeapYears) {
  for (int y : {1996, 2000, 2400, -4, 0}) EXPECT_TRUE(isLeapYear(y)) << y;
  for (int y : {1900, 2100, 2023, -1}) EXPECT_FALSE(isLeapYear(y)) << y;
}

// ---- Platform dates and records

TEST(DateRecordLocal, GMTFieldsWhateverTheZone) {
  Date_str r = record(1, 1, 1);
  r.day_number = 7;
  r.lst = 3;
  getGMTDateStr(r, ov::Date{kMarch2024 + 0.5});
  EXPECT_EQ(r.year, 2024);
  EXPECT_EQ(r.month, 3);
  EXPECT_EQ(r.day, 10);
  EXPECT_EQ(r.hour, 12);
  EXPECT_EQ(r.min, 34);
  EXPECT_DOUBLE_EQ(r.sec, 56.5);
  EXPECT_DOUBLE_EQ(r.gmt, 12 + 34 / 60.0 + 56.5 / 3600.0);
  EXPECT_EQ(r.day_number, 7);
  EXPECT_EQ(r.lst, 3);

  ClockAt clock(kMarch2024);
  Date_str now{};
  getGMTDateStr(now);
  EXPECT_EQ(now.hour, 12);
  EXPECT_EQ(now.min, 34);
}

// The universal form carries the whole offset, half and quarter hours
// included, and the date with it.
TEST(DateRecordLocal, CurrentDateInUniversalTime) {
  for (double t : {kMarch2024, kMarch2024 - 12 * 3600.0 - 34 * 60.0 - 56.0 + 30.0 /* 00:00:30 UTC */}) {
    ClockAt clock(t);
    Date_str u{};
    getCurrentDateStr(u, true);
    ov::CalendarFields g = ov::DateTime::gmtFields(t);
    EXPECT_EQ(u.year, 2024);
    EXPECT_EQ(u.month, 3);
    EXPECT_EQ(u.day, 10);
    EXPECT_EQ(u.hour, g.hour);
    EXPECT_EQ(u.min, g.minute);
    EXPECT_EQ(u.sec, 0.0);
    EXPECT_EQ(u.gmt, 0.0);
    // The local form is the same moment shifted by the zone's offset then.
    Date_str l{};
    getCurrentDateStr(l, false);
    double shift = (getJulianDate(l) - getJulianDate(u)) * 86400.0;
    EXPECT_NEAR(shift, static_cast<double>(ov::DateTime::localOffsetSeconds(t)), 1e-3);
  }
}

TEST(DateRecordLocal, MakeDateReadsLocalFieldsAtThatInstant) {
  ClockAt clock(kMarch2024);
  struct Case {
    int y, mo, d, h, mi, s;
  };
  // Winter and summer on both hemispheres, and around the spring change.
  const Case cases[] = {
      {2024, 1, 15, 9, 30, 0}, {2024, 7, 15, 21, 5, 7}, {2024, 3, 10, 12, 0, 0}, {2023, 10, 1, 3, 0, 0}};
  for (const Case& c : cases) {
    double t = makeNSDate(c.y, c.mo, c.d, c.h, c.mi, c.s).seconds;
    double asGmt = (erfaJD(c.y, c.mo, c.d) - 2440587.5) * 86400.0 + c.h * 3600.0 + c.mi * 60.0 + c.s;
    EXPECT_DOUBLE_EQ(t + static_cast<double>(ov::DateTime::localOffsetSeconds(t)), asGmt) << c.mo << "/" << c.d;
  }
  // Seconds of a record are truncated; out-of-range fields carry.
  Date_str r = record(2024, 7, 15, 21, 5, 7.9);
  EXPECT_EQ(dateStrToNSDate(r).seconds, makeNSDate(2024, 7, 15, 21, 5, 7).seconds);
  EXPECT_EQ(makeNSDate(2024, 7, 15, 24, 0, 0).seconds, makeNSDate(2024, 7, 16, 0, 0, 0).seconds);
  EXPECT_EQ(OVUtilsTime::getDateAndTime(2024, 7, 15, 21, 5, 7).seconds, makeNSDate(2024, 7, 15, 21, 5, 7).seconds);
}

TEST(DateRecordLocal, TodayAtATimeAndTheComingMidnight) {
  ClockAt clock(kMarch2024);
  ov::CalendarFields today = ov::DateTime::localFields(kMarch2024);
  ov::CalendarFields f = ov::DateTime::localFields(makeNSDateToday(6, 45, 10).seconds);
  EXPECT_EQ(f.day, today.day);
  EXPECT_EQ(f.hour, 6);
  EXPECT_EQ(f.minute, 45);
  EXPECT_EQ(f.second, 10);
  double midnight = makeNSDateToday(24, 0, 0).seconds;
  EXPECT_GT(midnight, kMarch2024);
  ov::CalendarFields m = ov::DateTime::localFields(midnight);
  EXPECT_EQ(m.hour, 0);
  EXPECT_EQ(m.minute, 0);
  EXPECT_NE(m.day, today.day);
  EXPECT_EQ(OVUtilsTime::getTime(24, 0, 0).seconds, midnight);
}

// ---- Sidereal time

TEST(SiderealTime, WorkedExample) {
  // 1980 April 22, 14:36:51.67 UT: 4h40m5.23s.
  Date_str r = record(1980, 4, 22, 14, 36, 51.67);
  // The formula's rounded day ratios leave it 0.06 s short of the book's 4.668119 h.
  EXPECT_NEAR(getGreenwichSiderealTime(r, r.gmt) * 24.0 / kTwoPiSingle, 4.6681, 5e-5);
  EXPECT_NEAR(getGreenwichSiderealTime(r, r.gmt), 1.22211, 1e-5);
}

// Against the oracle's mean sidereal time (IAU 1982) from 1600 to 2400.
TEST(SiderealTime, MatchesTheOracleOverCenturies) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> years(1600, 2400), months(1, 12), days(1, 28), hours(0, 23), minutes(0, 59);
  std::uniform_real_distribution<double> seconds(0, 60);
  double worst = 0;
  for (int i = 0; i < 2000; ++i) {
    Date_str r = record(years(rng), months(rng), days(rng), hours(rng), minutes(rng), seconds(rng));
    double ut1 = erfaJD(r.year, r.month, r.day) + r.gmt / 24.0;
    double oracle = eraGmst82(ut1, 0.0);
    double diff = std::remainder(getGreenwichSiderealTime(r, r.gmt) - oracle, 2 * M_PI);
    worst = std::max(worst, std::fabs(diff));
  }
  // Within 0.7 s of time (the two polynomials part slowly over the centuries).
  EXPECT_LT(worst, 5e-5) << worst;
}

// A moment's record and the Julian date read back from it follow one
// calendar rule, from JD 0 through the reform to 1600: JD 2299159.75 is 1582
// October 4 at 6h (Julian calendar), not a Gregorian October 14 read back
// ten days late.
TEST(DateRecord, MomentAndJulianDateAgreeFromJD0To1600) {
  auto moment = [](double jd) { return ov::Date{(jd - 2440587.5) * 86400.0}; };
  Date_str r{};
  getGMTDateStr(r, moment(2299159.75));
  EXPECT_EQ(r.year, 1582);
  EXPECT_EQ(r.month, 10);
  EXPECT_EQ(r.day, 4);
  EXPECT_EQ(r.hour, 6);
  EXPECT_DOUBLE_EQ(getJulianDate(r), 2299159.75);
  getGMTDateStr(r, moment(2299160.5));
  EXPECT_EQ(r.day, 15);

  std::mt19937 rng(12);
  std::uniform_real_distribution<double> jds(0.0, 2305447.5);  // JD 0 to 1600 January 1
  double worst = 0;
  for (int i = 0; i < 20000; ++i) {
    const double jd = jds(rng);
    getGMTDateStr(r, moment(jd));
    worst = std::max(worst, std::fabs(getJulianDate(r) + r.sec / 86400.0 - jd));
  }
  EXPECT_LT(worst, 1e-6) << worst;  // a tenth of a second: the rounding of the moment

  // Every day's first instant, and the calendar's day count, agree with the
  // Julian dates of those days.
  int mismatches = 0;
  for (int64_t day = -2440588; day <= -2440588 + 2305448; ++day) {
    int y = 0, m = 0, d = 0;
    civilFromDays(day, y, m, d);
    const double jd = getJulianDate(record(y, m, d));
    if ((jd != day + 2440587.5 || daysFromCivil(y, m, d) != day || d > daysInMonth(y, m)) && ++mismatches <= 5)
      ADD_FAILURE() << day << ": " << y << "-" << m << "-" << d << " JD " << jd;
  }
  EXPECT_EQ(mismatches, 0);
}

// Historical skies: the sidereal time of a moment's record, from JD 0 to
// 1600, against the oracle's (IAU 1982) at that Julian date.
TEST(SiderealTime, HistoricalSkiesMatchTheOracleFromJD0) {
  std::mt19937 rng(13);
  std::uniform_real_distribution<double> jds(0.0, 2305447.5);
  double worst = 0;
  Date_str r{};
  for (int i = 0; i < 5000; ++i) {
    const double jd = jds(rng);
    getGMTDateStr(r, ov::Date{(jd - 2440587.5) * 86400.0});
    const double diff = std::remainder(getLocalSiderealTime(r, 0.0) - eraGmst82(jd, 0.0), 2 * M_PI);
    worst = std::max(worst, std::fabs(diff));
  }
  // Within 2 minutes of arc; a record ten days off would be 10 degrees off.
  EXPECT_LT(worst, 6e-4) << worst;
}

TEST(SiderealTime, LocalIsReducedAndNeverNegative) {
  Date_str r = record(2024, 3, 10, 12, 34, 56);
  double g = getGreenwichSiderealTime(r, r.gmt);
  for (double longitude = -2 * M_PI; longitude <= 2 * M_PI; longitude += 0.05) {
    double lst = getLocalSiderealTime(r, longitude);
    EXPECT_GE(lst, 0.0);
    EXPECT_LE(lst, kTwoPiSingle);
    EXPECT_NEAR(std::remainder(lst - g - longitude, kTwoPiSingle), 0.0, 1e-12);
  }
  // Seconds move it through gmt.
  EXPECT_GT(getLocalSiderealTime(record(2024, 3, 10, 12, 34, 30), 0.0),
            getLocalSiderealTime(record(2024, 3, 10, 12, 34, 0), 0.0));
}

TEST(SiderealTime, WrapAngleAndFriends) {
  struct Case {
    double in, out;
  };
  const Case cases[] = {{0.0, 0.0},
                        {1.0, 1.0},
                        {7.0, 7.0 - kTwoPiSingle},
                        {-0.5, kTwoPiSingle - 0.5},
                        {-kTwoPiSingle, kTwoPiSingle},
                        {-2 * kTwoPiSingle, kTwoPiSingle},
                        {3 * kTwoPiSingle + 0.25, 0.25}};
  for (const Case& c : cases) {
    double a = c.in;
    wrapAngle(a);
    EXPECT_NEAR(a, c.out, 1e-12) << c.in;
  }
  EXPECT_DOUBLE_EQ(truncatedRemainder(-25.0, 24.0), -1.0);
  EXPECT_DOUBLE_EQ(truncatedRemainder(49.5, 24.0), 1.5);
  EXPECT_DOUBLE_EQ(angleDifference(1.0, 3.0), 1.0 - 3.0 + kTwoPiSingle);
  EXPECT_DOUBLE_EQ(angleDifference(3.0, 1.0), 2.0);
}

// Sidereal back to universal time lands where the forward step started,
// and the oracle's sidereal time at that moment is the one asked for.
TEST(SiderealTime, BackToUniversalTime) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> years(1700, 2300), months(1, 12), days(1, 28);
  std::uniform_real_distribution<double> hours(0.2, 23.5), longitudes(-M_PI, M_PI);
  for (int i = 0; i < 500; ++i) {
    Date_str r = record(years(rng), months(rng), days(rng));
    double ut = hours(rng);
    double gst = getGreenwichSiderealTime(r, ut);
    double back = siderealToUniversalTime(r, gst);
    // The two directions use 1.002738 and 0.99727 for the day ratio.
    EXPECT_NEAR(back, ut, 2e-3) << r.year << "-" << r.month << "-" << r.day << " " << ut;
    double longitude = longitudes(rng);
    double lst = gst + longitude;
    wrapAngle(lst);
    EXPECT_NEAR(localSiderealToUniversalTime(r, lst, -longitude), back, 1e-9);
    double oracle = eraGmst82(erfaJD(r.year, r.month, r.day) + back / 24.0, 0.0);
    EXPECT_NEAR(std::remainder(oracle - gst, 2 * M_PI), 0.0, 2e-4);
  }
}

// ---- Text

class TimeTextTest : public CoreTest {};

TEST_F(TimeTextTest, TimeOfDayInBothClocks) {
  struct Case {
    double hours;
    const char* twelve;
    const char* twentyFour;
  };
  const Case cases[] = {{0.5, "12:30 am", "0:30"},    {0.0, "12:00 am", "0:00"},    {11.99, "11:59 am", "11:59"},
                        {12.25, "12:15 pm", "12:15"}, {13.999, "1:59 pm", "13:59"}, {23.5, "11:30 pm", "23:30"}};
  prefs().offSessionFlag(OVSession24HourClock);
  for (const Case& c : cases) EXPECT_EQ(formatTimeOfDay(c.hours), c.twelve) << c.hours;
  prefs().orSessionFlag(OVSession24HourClock);
  for (const Case& c : cases) EXPECT_EQ(formatTimeOfDay(c.hours), c.twentyFour) << c.hours;
}

TEST(TimeText, Durations) {
  EXPECT_EQ(formatMinutesSeconds(0.25), "15m00s");
  EXPECT_EQ(formatMinutesSeconds(0.515625), "30m56s");
  EXPECT_EQ(formatHoursMinutes(1.5), "1h30m");
  EXPECT_EQ(formatHoursMinutes(10.0 + 5.0 / 60.0 + 1e-9), "10h05m");
  int h = 0, m = 0, s = 0;
  hoursToHMS(h, m, s, 3.875);
  EXPECT_EQ(h, 3);
  EXPECT_EQ(m, 52);
  EXPECT_EQ(s, 30);
}

// ---- Stepping the sky date

class IncrementDateTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    clock = std::make_shared<ov::VirtualClock>(kMarch2024);
    ov::Clock::install(clock);
  }
  void TearDown() override {
    ov::Clock::install(nullptr);
    CoreTest::TearDown();
  }
  std::shared_ptr<ov::VirtualClock> clock;
};

TEST_F(IncrementDateTest, StartsAtNowThenContinuesFromTheKeptDate) {
  prefs().setTimeState(1);
  incrementNSDate(60);
  EXPECT_EQ(prefs().getTimeState(), 3);
  EXPECT_DOUBLE_EQ(getSkyDate().seconds, kMarch2024 + 60);
  clock->advance(1000);  // real time moves on; the kept date does not
  incrementNSDate(-86400);
  EXPECT_DOUBLE_EQ(getSkyDate().seconds, kMarch2024 + 60 - 86400);
  Date_str r{};
  getSkyDateStr(r);
  EXPECT_EQ(r.day, 9);
  EXPECT_EQ(r.hour, 12);
  EXPECT_EQ(r.min, 35);
  incrementNSDate(3000000);
  EXPECT_DOUBLE_EQ(getSkyDate().seconds, kMarch2024 + 60 - 86400 + 3000000);
}

TEST_F(IncrementDateTest, AStepAboveTheBoundStops) { EXPECT_DEATH(incrementNSDate(3000001), "incrementNSDate"); }

// Large steps back stop at JD 0 instead of wrapping the record's year.
TEST_F(IncrementDateTest, StepsBackStopAtTheFirstDayTheSkyCanShow) {
  setSkyDate(ov::Date{kOVEarliestSkyDate + 100}, 3);
  incrementNSDate(-1000);
  EXPECT_EQ(getSkyDate().seconds, kOVEarliestSkyDate);
  incrementNSDate(-1e18);
  EXPECT_EQ(getSkyDate().seconds, kOVEarliestSkyDate);
  Date_str r{};
  getSkyDateStr(r);
  EXPECT_EQ(r.year, -4712);
  EXPECT_EQ(r.month, 1);
  EXPECT_EQ(r.day, 1);
  EXPECT_EQ(r.hour, 12);
  EXPECT_EQ(prefs().getTimeState(), 3);
}
