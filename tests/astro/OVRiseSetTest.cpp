#include "astro/OVRiseSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>

#include "AstroOracle.h"
#include "astro/OVTime.h"
#include "astro/OVUtilsAngle.h"
#include "core/CoreFixture.h"
#include "core/OVState.h"
#include "support/ClockMinutes.h"
#include "support/OracleRows.h"
#include "support/TimeZoneFor.h"

namespace {

// The start of a day of universal time (its 0h), as a Julian date.
double dateRecord(int year, int month, int day) {
  Date_str d{};
  d.year = static_cast<int16_t>(year);
  d.month = static_cast<int16_t>(month);
  d.day = static_cast<int16_t>(day);
  return getJulianDate(d);
}

double hoursApart(double a, double b) { return std::fabs(std::remainder(a - b, 24.0)); }

// The start of the clock's calendar day of universal time.
double skyDate() {
  Date_str date;
  getSkyDateStr(date);
  date.hour = date.min = 0;
  date.sec = 0;
  return getJulianDate(date);
}

class RiseSet : public CoreTest {};
class RiseSetLocal : public CoreTest {};

}  // namespace

// Against the reference at latitudes where the direction rises and sets, is
// circumpolar, or never rises. The procedure takes a mean sidereal rate and
// a fixed 34' of refraction: times agree within seconds at mid latitudes and
// within 2 minutes at 64 degrees north, where the direction meets the horizon
// at a shallow angle (the test allows 3); azimuths within 0.01 degree (0.2
// allowed).
TEST_F(RiseSet, MatchesReferenceAtThreeKindsOfLatitude) {
  int crossing = 0, always = 0, never = 0;
  for (const auto& row : astrotest::oracleRows("riseset")) {
    const double lat = row.value(0) / kDegreesPerRadian, lon = row.value(1) / kDegreesPerRadian;
    const double ra = row.value(2) * 15 / kDegreesPerRadian, dec = row.value(3) / kDegreesPerRadian;
    double rise = 0, set = 0, riseAz = 0, setAz = 0;
    const bool ok = getRiseSet(row.jd, rise, set, riseAz, setAz, lat, lon, ra, dec);
    SCOPED_TRACE(std::to_string(row.jd) + " lat " + row.fields[0] + " dec " + row.fields[3]);
    EXPECT_TRUE(ok);
    if (row.fields[4] == "always" || row.fields[4] == "never") {
      EXPECT_EQ(rise, row.fields[4] == "always" ? kRiseAlwaysVisible : kRiseNeverVisible);
      EXPECT_EQ(set, 0);
      EXPECT_EQ(riseAz, 0);
      EXPECT_EQ(setAz, 0);
      (row.fields[4] == "always" ? always : never)++;
      continue;
    }
    EXPECT_GE(rise, 0);
    EXPECT_LT(rise, 24);
    EXPECT_GE(set, 0);
    EXPECT_LT(set, 24);
    EXPECT_LE(hoursApart(rise, row.value(4)) * 60, 3.0);
    EXPECT_LE(hoursApart(set, row.value(5)) * 60, 3.0);
    EXPECT_NEAR(riseAz * kDegreesPerRadian, row.value(6), 0.2);
    EXPECT_NEAR(setAz * kDegreesPerRadian, row.value(7), 0.2);
    ++crossing;
  }
  EXPECT_EQ(crossing, 5);
  EXPECT_EQ(always, 2);
  EXPECT_EQ(never, 2);
}

TEST_F(RiseSet, CircumpolarAndHiddenDirections) {
  struct Case {
    double lat, dec, rise;
  };
  const Case cases[] = {{0.8, 1.0, kRiseAlwaysVisible},      {0.8, -1.0, kRiseNeverVisible},
                        {-0.8, -1.0, kRiseAlwaysVisible},    {-0.8, 1.0, kRiseNeverVisible},
                        {M_PI / 2, 0.1, kRiseAlwaysVisible},  // the pole counts as 1.56: no division by 0
                        {-M_PI / 2, 0.1, kRiseNeverVisible}};
  for (const Case& c : cases) {
    double rise = 0, set = 5, ra = 5, sa = 5;
    getRiseSet(dateRecord(2024, 3, 20), rise, set, ra, sa, c.lat, 0.3, 1.0, c.dec);
    EXPECT_EQ(rise, c.rise) << c.lat << " " << c.dec;
    EXPECT_EQ(set, 0);
  }
  // At the pole a direction on the equator of the sky still crosses.
  double rise = 0, set = 0, ra = 0, sa = 0;
  getRiseSet(dateRecord(2024, 3, 20), rise, set, ra, sa, M_PI / 2, 0.3, 1.0, 0.0);
  EXPECT_TRUE(std::isfinite(rise));
  EXPECT_TRUE(std::isfinite(set));
}

TEST_F(RiseSet, EquatorRisesEastAndSetsWest) {
  double rise = 0, set = 0, riseAz = 0, setAz = 0;
  getRiseSet(dateRecord(2024, 3, 20), rise, set, riseAz, setAz, 0, 0, 1.0, 0);
  EXPECT_NEAR(riseAz, M_PI / 2, 1e-3);
  EXPECT_NEAR(setAz, 3 * M_PI / 2, 1e-3);
  // Up for half a sidereal day plus the refraction allowance.
  const double up = std::fmod(set - rise + 24, 24);
  EXPECT_NEAR(up, 11.967 + 2 * 34.0 / 60 / 15, 0.02);
}

TEST_F(RiseSet, TextsForTheCurrentPlace) {
  prefs().setLatLong(3, 0.8f, 0.0f, std::nullopt);
  std::string riseText, setText;
  float riseTime = -1, setTime = -1;
  OVUtilsAngle::getRiseSetFormatted(dateRecord(2024, 3, 20), currentObserver(), 1.0, 1.0, riseText, setText, &riseTime,
                                    &setTime);
  EXPECT_EQ(riseText, "Object always visible");
  EXPECT_EQ(setText, "n/a");
  EXPECT_EQ(riseTime, -1);  // not written
  OVUtilsAngle::getRiseSetFormatted(dateRecord(2024, 3, 20), currentObserver(), 1.0, -1.0, riseText, setText, &riseTime,
                                    &setTime);
  EXPECT_EQ(riseText, "Object never visible");

  ov::Dict record{{"ra", 1.0}, {"dec", 1.0}};
  OVUtilsAngle::getRiseSetFormatted(record, skyDate(), currentObserver());
  EXPECT_EQ(ov::getString(record, "rise_set_formatted"), "Object always visible");

  record = {{"ra", 1.0}, {"dec", 0.2}};
  OVUtilsAngle::getRiseSetFormatted(record, skyDate(), currentObserver());
  const std::string both = ov::getString(record, "rise_set_formatted").value_or("");
  EXPECT_NE(both.find(" / "), std::string::npos) << both;

  // The one text of a rise and set: an event the day lacks keeps its "n/a"
  // beside the other; always or never visible stands alone.
  EXPECT_EQ(OVUtilsAngle::riseSetText("5:10", "n/a"), "5:10 / n/a");
  EXPECT_EQ(OVUtilsAngle::riseSetText("n/a", "20:24"), "n/a / 20:24");
  EXPECT_EQ(OVUtilsAngle::riseSetText("Object never visible", "n/a"), "Object never visible");
  EXPECT_EQ(OVUtilsAngle::riseSetText("Object always visible", "n/a"), "Object always visible");

  // A record without a position keeps what it had.
  record = {{"name", "x"}};
  OVUtilsAngle::getRiseSetFormatted(record, skyDate(), currentObserver());
  EXPECT_EQ(record.size(), 1u);
}

// Local clock times: the zone's offset of that day, never negative.
TEST_F(RiseSetLocal, ClockTimesStayWithinTheDay) {
  prefs().setLatLong(3, static_cast<float>(40.0 / kDegreesPerRadian), static_cast<float>(-105.0 / kDegreesPerRadian),
                     std::nullopt);
  for (double ra = 0; ra < 6.3; ra += 0.7) {
    std::string riseText, setText;
    float riseTime = -1, setTime = -1;
    OVUtilsAngle::getRiseSetFormatted(dateRecord(2024, 7, 1), currentObserver(), ra, 0.3, riseText, setText, &riseTime,
                                      &setTime);
    EXPECT_GE(riseTime, 0);
    EXPECT_LT(riseTime, 24);
    EXPECT_GE(setTime, 0);
    EXPECT_LT(setTime, 24);
    // The universal times moved by the zone's offset on that date.
    double rise = 0, set = 0, a = 0, b = 0;
    getRiseSet(dateRecord(2024, 7, 1), rise, set, a, b, 40.0 / kDegreesPerRadian, -105.0 / kDegreesPerRadian, ra, 0.3);
    const double offset = getTimeZoneOffsetHours(1719792000.0 + rise * 3600);  // 2024-07-01 0h UT
    EXPECT_NEAR(hoursApart(riseTime, rise + offset), 0, 1e-4) << ra;
  }
}

// The day rise and set are given for starts at the local midnight of the
// program's zone: east and west of Greenwich, at half-hour offsets, under
// daylight saving, and on a night whose midnight the clock change skips
// (São Paulo, 2018 November 4: 00:00 became 01:00, so the day began at
// 03:00 UT).
TEST_F(RiseSet, TheLocalDayStartsAtTheZonesMidnight) {
  struct Case {
    const char* zone;
    double moment, start;  // Unix seconds
  };
  const Case cases[] = {
      {"Asia/Tokyo", 1337553000, 1337526000},           // 2012-05-21 07:30 JST: from 2012-05-20 15:00 UT
      {"Asia/Tokyo", 1337598000, 1337526000},           // 21:00 JST the same day
      {"America/New_York", 1337648400, 1337572800},     // 2012-05-21 21:00 EDT: from 04:00 UT
      {"America/Los_Angeles", 1337610600, 1337583600},  // 2012-05-21 07:30 PDT: from 07:00 UT
      {"Asia/Kolkata", 1717272000, 1717266600},         // 2024-06-02 01:30 IST: from 2024-06-01 18:30 UT
      {"Australia/Lord_Howe", 1717243200, 1717162200},  // 2024-06-01 22:30 (+10:30): from 2024-05-31 13:30 UT
      {"America/Sao_Paulo", 1541332800, 1541300400},    // 2018-11-04 10:00 BRST: from 03:00 UT
      {"UTC", 1337553000, 1337472000},                  // 2012-05-20 22:30 UT: from 0h UT
  };
  for (const Case& c : cases) {
    TimeZoneFor zone(c.zone);
    const double jd = c.moment / 86400.0 + 2440587.5;
    EXPECT_NEAR((localDayStart(jd) - 2440587.5) * 86400.0, c.start, 0.01) << c.zone << " " << c.moment;
  }
}

// On a day whose clocks change, the day runs from its local midnight to the
// next, 23 or 25 hours: 96 directions at three declinations, each with the
// first rise and set of that day by astronomy-engine's sidereal time
// (tests/astro/data/dst_day_directions.tsv, tools/astro_oracle.js --dstdays),
// or "n/a" where the day has none. (New York 2026-03-08 gave times between
// 0:00 and 0:51 of the 9th.)
TEST_F(RiseSetLocal, ADayOfTwentyThreeOrTwentyFiveHoursGivesOnlyItsOwnTimes) {
  const auto rows = ovtest::oracleRows(std::filesystem::path(OV_TEST_DATA_DIR).parent_path() / "astro" / "data" /
                                       "dst_day_directions.tsv");
  ASSERT_EQ(rows.size(), 4u + 4 * 96 * 3);
  std::optional<TimeZoneFor> zone;
  double dayStart = 0;
  std::string where;
  int crossings = 0, none = 0;
  for (const std::vector<std::string>& row : rows) {
    ASSERT_GE(row.size(), 5u);
    if (row[0] == "day") {
      ASSERT_EQ(row.size(), 6u);
      const std::string& name = row[1];
      const double lat = std::stod(row[2]), lon = std::stod(row[3]), midnight = std::stod(row[4]),
                   next = std::stod(row[5]);
      zone.reset();
      zone.emplace(name);
      prefs().setLatLong(3, static_cast<float>(lat / kDegreesPerRadian), static_cast<float>(lon / kDegreesPerRadian),
                         std::nullopt);
      dayStart = localDayStart((midnight + 3600) / 86400.0 + 2440587.5);
      where = name + " from " + row[4];
      EXPECT_NEAR((dayStart - 2440587.5) * 86400.0, midnight, 0.01) << where;
      EXPECT_NEAR((localDayEnd(dayStart) - 2440587.5) * 86400.0, next, 0.01) << where;
      continue;
    }
    const std::string &raText = row[1], &decText = row[2], &rise = row[3], &set = row[4];
    const double ra = std::stod(raText) * 15 / kDegreesPerRadian, dec = std::stod(decText) / kDegreesPerRadian;
    std::string riseText, setText;
    OVUtilsAngle::getRiseSetFormatted(dayStart, currentObserver(), ra, dec, riseText, setText, nullptr, nullptr);
    for (const auto& [shown, oracle, what] : {std::tuple{riseText, rise, "rise"}, std::tuple{setText, set, "set"}}) {
      const std::string trace = where + " RA " + raText + "h Dec " + decText + " " + what + ": " + shown;
      if (oracle == "none") {
        EXPECT_EQ(shown, "n/a") << trace;
        ++none;
        continue;
      }
      const std::optional<double> minutes = ovtest::clockMinutes(shown);
      ASSERT_TRUE(minutes) << trace;
      // The text's minute is cut, not rounded.
      EXPECT_NEAR(*minutes + 0.5, std::fmod(std::stod(oracle), 1440.0), 1.0) << trace << ", oracle " << oracle;
      ++crossings;
    }
  }
  EXPECT_EQ(none, 44);
  EXPECT_EQ(crossings, 4 * 96 * 3 * 2 - 44);
}
