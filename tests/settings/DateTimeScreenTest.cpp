#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "astro/OVTime.h"
#include "core/InterfaceFixture.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "platform/foundation/DateTime.h"
#include "platform/foundation/NotificationCenter.h"
#include "settings/OVDateTimeViewController.h"
#include "settings/OVDateTimeWheels.h"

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
  std::shared_ptr<OVDateTimeViewController> open() {
    screen = OVDateTimeViewController::getObject();
    screen->view()->setFrame({0, 0, 400, 700});
    return screen;
  }
  void turn(ov::kit::PickerView& picker, int component, int row) {
    picker.selectRow(row, component, false);
    screen->didSelectRow(picker, row, component);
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
