#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ctime>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "astro/OVTime.h"
#include "core/InterfaceFixture.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/FlatPillButton.h"
#include "core/RNBlurModalView.h"
#include "platform/foundation/DateTime.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/Label.h"
#include "settings/OVDateTimeViewController.h"
#include "settings/OVDateTimeWheels.h"
#include "ui/STSegmentedControl.h"
#include "WheelTurns.h"
#include "support/OracleRows.h"
#include "support/TimeZoneFor.h"

namespace W = OVDateTimeWheels;

namespace {

class DateTimeScreenLocal : public InterfaceTest {
 protected:
  void SetUp() override {
    InterfaceTest::SetUp();
    OVDateTimeViewController::resetForTesting();
    m_Clock->setWallTime(1718454000);  // 2024-06-15 12:20 UT
    ov::NotificationCenter::defaultCenter().addObserver(
        this, {"prefsWhenWhereChanged"}, [this](const ov::Notification& n) {
          posted.push_back(n.userInfo ? ov::getInt(*n.userInfo, "whenWhereChanged").value_or(-1) : 0);
        });
  }
  void TearDown() override {
    ov::NotificationCenter::defaultCenter().removeObserver(this);
    OVDateTimeViewController::resetForTesting();
    InterfaceTest::TearDown();
  }
  // The chooser where its popover shows it on a portrait tablet: in the
  // middle of the window, so that one drag up or down the window turns a
  // wheel by up to 9 rows.
  std::shared_ptr<OVDateTimeViewController> open() {
    ov::kit::Screen::main().setSize({768, 1024});
    screen = OVDateTimeViewController::getObject();
    screen->view()->setFrame({184, 162, 400, 700});
    root().addSubview(screen->view());
    return screen;
  }
  // Turns one wheel of a picker to a row with the finger.
  void turn(ov::kit::PickerView& picker, int component, int row) {
    ASSERT_TRUE(settingstest::turnWheel(finger(), picker, component, row));
  }
  std::string engineJD() {
    Date_str ut;
    fillDateStrGMT(ut, getSkyDate().seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%.5lf", getJulianDate(ut));
    return text;
  }
  std::vector<int64_t> posted;
  std::shared_ptr<OVDateTimeViewController> screen;
};

}  // namespace

TEST_F(DateTimeScreenLocal, TurningAWheelSetsTheSkyToTheLocalTimeShown) {
  prefs().orSessionFlag(OVSession24HourClock);
  open();
  EXPECT_EQ(prefs().getTimeState(), OVTimeStateRealTime) << "the first opening returns to now";
  turn(screen->timePicker(), 0, 15);
  EXPECT_EQ(prefs().getTimeState(), OVTimeStateSetTime);
  const ov::CalendarFields f = ov::DateTime::localFields(getSkyDate().seconds);
  EXPECT_EQ(f.hour, 15);
  EXPECT_EQ(f.second, 0);
  EXPECT_EQ(screen->julianDateText(), engineJD()) << "the label is the engine's Julian date";
  EXPECT_EQ(posted, std::vector<int64_t>{0});
  EXPECT_EQ(screen->widthForComponent(screen->timePicker(), 2), 0) << "no AM/PM wheel in 24-hour mode";
}

TEST_F(DateTimeScreenLocal, ARejectedDayPutsTheWheelBackOnTheKeptOne) {
  open();
  auto& date = screen->datePicker();
  turn(date, 2, 2023 - 1600);
  turn(date, 0, 1 + 24);  // February
  turn(date, 1, 27);      // the 28th
  turn(date, 1, 28);      // the 29th: rejected in 2023
  EXPECT_EQ(screen->currentPickerDate().day, 28);
  EXPECT_EQ(date.selectedRow(1), 27) << "the wheel shows the kept day";
  turn(date, 2, 2024 - 1600);
  turn(date, 1, 28);
  EXPECT_EQ(screen->currentPickerDate().day, 29);
  EXPECT_EQ(ov::DateTime::localFields(getSkyDate().seconds).day, 29);
}

TEST_F(DateTimeScreenLocal, AChangeFromElsewhereReachesTheWheelsInLocalTime) {
  open();
  const double moment = 1700000000;  // 2023-11-14 22:13:20 UT
  setSkyDate(ov::Date{moment}, OVTimeStateSetTime);
  ov::NotificationCenter::defaultCenter().post(
      ov::Notification{OVNotificationName::timeChangedManually, std::nullopt, this});
  const ov::CalendarFields local = ov::DateTime::localFields(moment);
  EXPECT_EQ(screen->currentPickerDate().hour, local.hour);
  EXPECT_EQ(screen->currentPickerDate().day, local.day);
  EXPECT_EQ(screen->timePicker().selectedRow(0) % 24, local.hour);
  EXPECT_EQ(screen->datePicker().selectedRow(1) + 1, local.day);
  // Round trip: turning the minute wheel to the minute it shows gives the same minute back.
  turn(screen->timePicker(), 1, screen->timePicker().selectedRow(1));
  EXPECT_EQ(getSkyDate().seconds, moment - 20) << "the same minute, seconds 0";
  // A year the wheel lacks leaves the wheels alone.
  const Date_str before = screen->currentPickerDate();
  setSkyDate(ov::Date{-12000000000.0}, OVTimeStateSetTime);  // 1589
  ov::NotificationCenter::defaultCenter().post(
      ov::Notification{OVNotificationName::timeChangedManually, std::nullopt, this});
  EXPECT_EQ(screen->currentPickerDate().year, before.year);
}

TEST_F(DateTimeScreenLocal, TheJumpSegmentsAndASecondOpening) {
  open();
  screen->sunRiseSunsetSegmentAction(2);
  EXPECT_EQ(prefs().getTimeState(), OVTimeStateSetTime);
  const ov::CalendarFields midnight = ov::DateTime::localFields(getSkyDate().seconds);
  EXPECT_EQ(midnight.hour, 0);
  EXPECT_EQ(midnight.minute, 0);
  screen->sunRiseSunsetSegmentAction(3);
  EXPECT_EQ(prefs().getTimeState(), OVTimeStateRealTime);
  EXPECT_EQ(posted, (std::vector<int64_t>{2, 2}));
  // Opening again keeps what the wheels show.
  turn(screen->timePicker(), 0, 5);
  const double set = getSkyDate().seconds;
  auto again = OVDateTimeViewController::getObject();
  EXPECT_EQ(again, screen);
  EXPECT_EQ(getSkyDate().seconds, set);
  EXPECT_EQ(prefs().getTimeState(), OVTimeStateSetTime);
}

TEST_F(DateTimeScreenLocal, NoSunriseInThePolarNightLeavesTheSky) {
  prefs().turnOff(OVPrefFlag::UseDevicePosition);
  prefs().setLatLong(OVLocationAway, static_cast<float>(80 / 57.29577951308232), 0, std::nullopt);
  m_Clock->setWallTime(1703073600);  // 2023-12-20 12:00 UT
  open();
  screen->sunRiseSunsetSegmentAction(0);
  advance(0.5);
  EXPECT_EQ(prefs().getTimeState(), OVTimeStateRealTime) << "no jump";
  EXPECT_TRUE(posted.empty());
  EXPECT_GT(root().subviews().size(), 0u) << "an alert says so";
}

namespace {

// The Sun's rise and set by astronomy-engine (tools/astro_oracle.js --sunriseset).
struct SunRow {
  std::string place;
  double jd0 = 0, lat = 0, lon = 0;
  std::string rise, set;  // UT hours after jd0, or "up" / "down"
};

std::vector<SunRow> sunOracle() {
  std::ifstream in(std::filesystem::path(OV_TEST_DATA_DIR).parent_path() / "settings" / "data" / "sun_riseset.tsv");
  std::vector<SunRow> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream cells(line);
    std::string kind;
    SunRow r;
    cells >> kind >> r.place >> r.jd0 >> r.lat >> r.lon >> r.rise >> r.set;
    rows.push_back(r);
  }
  return rows;
}

}  // namespace

// Tapping Sunrise and Sunset puts the sky where astronomy-engine has the
// Sun's upper limb on the horizon (34' of refraction, the Sun's radius) at
// Greenwich in December, Cape Town at the equinox and Tromsø in March; in
// Tromsø's polar day neither moves the sky.
TEST_F(DateTimeScreenLocal, SunriseAndSunsetAreWhenTheSunsLimbMeetsTheHorizon) {
  TimeZoneFor utc("UTC");
  const auto rows = sunOracle();
  ASSERT_EQ(rows.size(), 4u);
  prefs().turnOff(OVPrefFlag::UseDevicePosition);
  int crossings = 0, polar = 0;
  for (const SunRow& row : rows) {
    SCOPED_TRACE(row.place + " " + std::to_string(row.jd0));
    prefs().setLatLong(OVLocationAway, static_cast<float>(row.lat / 57.29577951308232),
                       static_cast<float>(row.lon / 57.29577951308232), std::nullopt);
    const double midnight = (row.jd0 - 2440587.5) * 86400;
    m_Clock->setWallTime(midnight + 12 * 3600);
    prefs().setTimeState(OVTimeStateRealTime);
    open();
    root().addSubview(screen->view());
    screen->view()->layoutIfNeeded();
    posted.clear();
    for (int segment : {0, 1}) {
      tap(*screen->jumpControl().segmentButton(segment));
      advance(0.5);
      if (row.rise == "up" || row.rise == "down") {
        EXPECT_EQ(prefs().getTimeState(), OVTimeStateRealTime) << "no jump in the polar day";
        EXPECT_TRUE(posted.empty());
        // The alert says so; its button closes it.
        RNBlurModalView* alert = nullptr;
        for (auto& v : root().subviews())
          if (auto* a = dynamic_cast<RNBlurModalView*>(v.get())) alert = a;
        ASSERT_NE(alert, nullptr);
        const auto& ok = alert->button1() ? static_cast<const ov::kit::View&>(*alert->button1())
                                          : static_cast<const ov::kit::View&>(*alert->dismissButton());
        EXPECT_TRUE(tap(ok));
        advance(1);
        for (auto& v : root().subviews()) EXPECT_EQ(dynamic_cast<RNBlurModalView*>(v.get()), nullptr) << "closed";
        ++polar;
        continue;
      }
      const double hours = (getSkyDate().seconds - midnight) / 3600;
      const double expected = std::stod(segment == 0 ? row.rise : row.set);
      EXPECT_EQ(prefs().getTimeState(), OVTimeStateSetTime);
      EXPECT_LT(std::fabs(hours - expected) * 3600, 20) << (segment == 0 ? "sunrise " : "sunset ") << hours;
      ++crossings;
    }
    screen->view()->removeFromSuperview();
    OVError::resetForTesting();
  }
  EXPECT_EQ(crossings, 6);
  EXPECT_EQ(polar, 2);
}

// Sunrise and Sunset jump to the Sun's rise and set of the user's own day
// (from the local midnight of the program's zone), east and west of
// Greenwich, tapped in the morning and in the evening: at Tokyo and Sydney
// the day of universal time began the evening before. Against
// astronomy-engine's first rise and set after that midnight
// (tests/app/data/local_day_riseset.tsv, tools/astro_oracle.js --localday).
TEST_F(DateTimeScreenLocal, SunriseAndSunsetAreThoseOfTheUsersOwnDay) {
  std::ifstream in(std::filesystem::path(OV_TEST_DATA_DIR).parent_path() / "app" / "data" / "local_day_riseset.tsv");
  ASSERT_TRUE(in.good());
  struct Day {
    std::string zone;
    double moment = 0, lat = 0, lon = 0, midnight = 0, sunrise = 0, sunset = 0;
  };
  std::vector<Day> days;
  for (std::string line; std::getline(in, line);) {
    std::istringstream f(line);
    std::string kind, body, rise, set;
    f >> kind;
    if (kind == "localday") {
      Day d;
      f >> d.zone >> d.moment >> d.lat >> d.lon >> d.midnight;
      days.push_back(d);
    } else if (kind == "event" && (f >> body >> rise >> set) && body == "sun") {
      days.back().sunrise = std::stod(rise);
      days.back().sunset = std::stod(set);
    }
  }
  ASSERT_EQ(days.size(), 8u);
  prefs().turnOff(OVPrefFlag::UseDevicePosition);
  for (const Day& day : days) {
    SCOPED_TRACE(day.zone + " at " + std::to_string((day.moment - day.midnight) / 3600) + " h");
    TimeZoneFor zone(day.zone);
    prefs().setLatLong(OVLocationAway, static_cast<float>(day.lat / 57.29577951308232),
                       static_cast<float>(day.lon / 57.29577951308232), std::nullopt);
    m_Clock->setWallTime(day.moment);
    prefs().setTimeState(OVTimeStateRealTime);
    open();
    screen->view()->layoutIfNeeded();
    for (int segment : {0, 1}) {
      ASSERT_TRUE(tap(*screen->jumpControl().segmentButton(segment)));
      advance(0.5);
      const double expected = segment == 0 ? day.sunrise : day.sunset;
      EXPECT_LT(std::fabs(getSkyDate().seconds - expected), 20)
          << (segment == 0 ? "sunrise " : "sunset ") << (getSkyDate().seconds - day.midnight) / 3600
          << " h after local midnight, the oracle's " << (expected - day.midnight) / 3600;
    }
    screen->view()->removeFromSuperview();
  }
}

// The day wheel marks the days the month of its date lacks in colour 29:
// below February 28, 2023 the 29th shows grey, above it the 27th in the
// wheels' colour 3; in 2024 the 29th is a day like the others.
TEST_F(DateTimeScreenLocal, TheDayWheelMarksTheDaysTheMonthLacks) {
  open();
  root().addSubview(screen->view());
  auto& date = screen->datePicker();
  turn(date, 2, 2023 - 1600);
  turn(date, 0, 1 + 24);  // February
  turn(date, 1, 27);      // the 28th
  advance(0.5);
  const auto grey = screen->colorForRow(date, 28, 1);
  ASSERT_TRUE(grey.has_value()) << "the 29th";
  EXPECT_TRUE(screen->colorForRow(date, 29 + 31, 1).has_value()) << "the 30th, a turn of the wheel later";
  EXPECT_FALSE(screen->colorForRow(date, 27, 1).has_value());
  EXPECT_FALSE(screen->colorForRow(date, 28, 0).has_value()) << "only the days";

  // As drawn: the row under the band grey, the row over it sky blue.
  const ov::Image picture = ov::kit::Screen::main().snapshot(1);
  const ov::kit::Rect days = date.componentRect(1);
  const float mid = date.height() / 2;
  auto inks = [&](float rowCentre) {
    int blue = 0, neutral = 0;
    const ov::kit::Point o = date.convertToWindow({days.x, rowCentre - date.rowHeight() / 2});
    for (int y = static_cast<int>(o.y) + 4; y < static_cast<int>(o.y + date.rowHeight()) - 4; ++y)
      for (int x = static_cast<int>(o.x) + 4; x < static_cast<int>(o.x + days.width) - 4; ++x) {
        const uint8_t* p = picture.pixel(x, y);
        blue += p[2] > p[0] + 60;
        neutral += std::abs(p[2] - p[0]) < 12 && std::abs(p[1] - p[0]) < 12 && p[0] > 40;
      }
    return std::pair{blue, neutral};
  };
  const auto [overBlue, overGrey] = inks(mid - date.rowHeight());
  const auto [underBlue, underGrey] = inks(mid + date.rowHeight());
  EXPECT_GT(overBlue, 10) << "the 27th";
  EXPECT_GT(underGrey, 10) << "the 29th";
  EXPECT_LT(underBlue, overBlue / 4);

  turn(date, 2, 2024 - 1600);
  EXPECT_FALSE(screen->colorForRow(date, 28, 1).has_value()) << "2024 has a 29th of February";
  EXPECT_TRUE(screen->colorForRow(date, 29, 1).has_value());
}

namespace {

// The texts of the alert on the screen, a line each; empty when none shows.
std::string alertTexts(ov::kit::View& root) {
  std::string texts;
  std::function<void(const ov::kit::View&)> walk = [&](const ov::kit::View& v) {
    if (auto* label = dynamic_cast<const ov::kit::Label*>(&v); label && !label->text().empty())
      texts += label->text() + "\n";
    for (const auto& s : v.subviews()) walk(*s);
  };
  for (const auto& v : root.subviews())
    if (dynamic_cast<const RNBlurModalView*>(v.get())) walk(*v);
  return texts;
}

}  // namespace

// Sunrise and Sunset land on the Sun's rise and set of the user's own local
// day (what the Sun's pane shows), whatever the hour of the tap: every day of
// a year at Tromsø and Vadsø (midnight sun, polar night, days of 23 and 25
// hours), Inuvik (mountain time) and McMurdo (New Zealand's clocks, which
// change in the southern spring and autumn), tapped at 00:10 and at 23:50 on
// the local clock, against astronomy-engine's first crossing of the Sun's
// centre at -0.833 degree between that day's local midnight and the next
// (tests/settings/data/sun_local_year.tsv, tools/astro_oracle.js --sunyear).
// The wheels show the minute landed on. A day without the event leaves the
// sky and says which event it lacks. (Tromsø 2027-05-17, which has a sunrise
// but no sunset, landed Sunset on 00:23 of the 18th or 23:55 of the 17th;
// 2027-05-18 and 2026-11-27 at 23:50 said the Sun did not rise or set. The
// Sun above the horizon for 16 minutes between two half hours, Vadsø
// 2027-01-17, or for 23, Inuvik 2026-12-05, was not seen at all.)
TEST_F(DateTimeScreenLocal, SunriseAndSunsetOfTheLocalDayOnEveryDayOfAYearBeyondThePolarCircles) {
  prefs().orSessionFlag(OVSession24HourClock);
  prefs().turnOff(OVPrefFlag::UseDevicePosition);
  const auto rows = ovtest::oracleRows(std::filesystem::path(OV_TEST_DATA_DIR).parent_path() / "settings" / "data" /
                                       "sun_local_year.tsv");
  ASSERT_EQ(rows.size(), 4u * 365);
  std::optional<TimeZoneFor> zone;
  std::string zoneName, place;
  int landed = 0, lacking = 0, neither = 0, longDays = 0, shortDays = 0;
  double worst = 0;
  for (const std::vector<std::string>& row : rows) {
    ASSERT_EQ(row.size(), 9u);
    if (row[1] + row[2] + row[3] != place) {
      if (screen) screen->view()->removeFromSuperview();
      zone.reset();
      zone.emplace(row[1]);
      zoneName = row[1];
      place = row[1] + row[2] + row[3];
      prefs().setLatLong(OVLocationAway, static_cast<float>(std::stod(row[2]) / 57.29577951308232),
                         static_cast<float>(std::stod(row[3]) / 57.29577951308232), std::nullopt);
      open();
      screen->view()->layoutIfNeeded();
    }
    const double midnight = std::stod(row[4]), next = std::stod(row[5]);
    longDays += next - midnight > 86400;
    shortDays += next - midnight < 86400;
    const std::optional<double> events[2] = {row[6] == "none" ? std::nullopt : std::optional(std::stod(row[6])),
                                             row[7] == "none" ? std::nullopt : std::optional(std::stod(row[7]))};
    for (double tapped : {midnight + 600, next - 600}) {
      for (int segment : {0, 1}) {
        const std::time_t day = static_cast<std::time_t>(midnight + 43200);
        char trace[128];
        std::strftime(trace, sizeof trace, "%Y-%m-%d", std::localtime(&day));
        SCOPED_TRACE(zoneName + " " + trace + (tapped < midnight + 43200 ? " at 00:10 " : " at 23:50 ") +
                     (segment == 0 ? "Sunrise" : "Sunset"));
        m_Clock->setWallTime(tapped);
        prefs().setTimeState(OVTimeStateRealTime);
        posted.clear();
        ASSERT_TRUE(tap(*screen->jumpControl().segmentButton(segment)));
        advance(0.3);
        const std::string alert = alertTexts(root());
        // Taken away at once, so that a wrong alert does not cover the next tap.
        for (auto& v : std::vector(root().subviews()))
          if (dynamic_cast<RNBlurModalView*>(v.get())) v->removeFromSuperview();
        if (!events[segment]) {
          const char* expected = !events[0] && !events[1] ? "The Sun does not rise or set here today."
                                 : segment == 0           ? "The Sun does not rise here today."
                                                          : "The Sun does not set here today.";
          EXPECT_NE(alert.find(expected), std::string::npos) << "the alert says: " << alert;
          EXPECT_EQ(prefs().getTimeState(), OVTimeStateRealTime) << "no jump";
          EXPECT_TRUE(posted.empty());
          ++(events[0] || events[1] ? lacking : neither);
          continue;
        }
        EXPECT_EQ(alert, "");
        EXPECT_EQ(prefs().getTimeState(), OVTimeStateSetTime);
        const double sky = getSkyDate().seconds, off = std::fabs(sky - *events[segment]);
        worst = std::max(worst, off);
        // Where the Sun only skims the horizon (up or down for under an
        // hour) a thousandth of a degree moves the crossing by seconds.
        const bool skims = events[0] && events[1] && std::fabs(*events[0] - *events[1]) < 3600;
        EXPECT_LT(off, skims ? 120 : 60) << "landed " << (sky - midnight) / 60
                                         << " min after local midnight, the oracle's "
                                         << (*events[segment] - midnight) / 60;
        // The wheels show the minute landed on.
        const ov::CalendarFields local = ov::DateTime::localFields(sky);
        EXPECT_EQ(screen->datePicker().selectedRow(1) % 31 + 1, local.day);
        EXPECT_EQ(screen->timePicker().selectedRow(0) % 24, local.hour);
        EXPECT_EQ(screen->timePicker().selectedRow(1) % 60, local.minute);
        ++landed;
      }
    }
  }
  screen->view()->removeFromSuperview();
  EXPECT_EQ(longDays, 4);
  EXPECT_EQ(shortDays, 4);
  EXPECT_EQ(landed, 4 * 893 + 2 * 5);
  EXPECT_EQ(lacking, 2 * 5) << "five days with one event (Tromsø's 2027-05-17 has no sunset), each tapped twice";
  EXPECT_EQ(neither, 4 * 562) << "the days of midnight sun and polar night";
  RecordProperty("worst_seconds", std::to_string(worst));
}
