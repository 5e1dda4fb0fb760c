// The application clock: the tick's date from the time state, the Julian
// date and sidereal time it hands on, and the one timer it keeps.

#include <gtest/gtest.h>

#include "core/OVNotificationName.h"
#include "core/SupervisorFixture.h"
#include "platform/foundation/DateTime.h"

namespace {

// 2000-01-01 12:00:00 UTC
constexpr double kJ2000 = 946728000.0;

// What the plugged-in astronomy saw, in the order it was asked.
struct AstronomySpy {
  std::vector<std::string> calls;
  double engineJD = 0;
  double tableSawJD = 0;
  float tableSawLST = 0;
  Date_str lstRecord{};
  double lstLongitude = 0;
};

class ApplicationClockLocal : public SupervisorTest {
 protected:
  void SetUp() override {
    SupervisorTest::SetUp();
    AstronomySpy* s = &spy;
    astronomy = {
        .setJulianDate =
            [s](double jd) {
              s->calls.push_back("engine");
              s->engineJD = jd;
            },
        .updatePlanetsAndMoons =
            [s] {
              s->calls.push_back("table");
              s->tableSawJD = s->engineJD;
              s->tableSawLST = getSkyLST();
            },
        .localSiderealTime =
            [s](const Date_str& r, double longitude) {
              s->calls.push_back("lst");
              s->lstRecord = r;
              s->lstLongitude = longitude;
              return 1.25;
            },
    };
    OVSupervisor::setTickAstronomy(astronomy);
  }
  AstronomySpy spy;
  OVSupervisor::TickAstronomy astronomy;
};

using ApplicationClock = ApplicationClockLocal;

}  // namespace

// A kept sky date of 2000-01-01 12:00 UTC is JD 2451545.0 in every zone; the
// record is in GMT and the sidereal time is stored before the table refreshes.
TEST_F(ApplicationClockLocal, KeptDateGivesTheJulianDateInEveryZone) {
  prefs().turnOff(OVPrefFlag::UseDevicePosition);  // the home place, not the device's fix
  prefs().setLatLong(OVLocationHome, 0.8f, -1.5f, std::nullopt);
  setSkyDate(ov::Date{kJ2000}, OVTimeStateSetTime);
  Counter ticks(OVNotificationName::timeChanged);
  supervisor().updateTime();

  EXPECT_EQ(supervisor().julianDate(), 2451545.0);
  EXPECT_EQ(spy.engineJD, 2451545.0);
  EXPECT_EQ(spy.calls, (std::vector<std::string>{"engine", "lst", "table"}));
  EXPECT_EQ(spy.tableSawJD, 2451545.0);
  EXPECT_EQ(spy.tableSawLST, 1.25f);
  EXPECT_FLOAT_EQ(static_cast<float>(spy.lstLongitude), -1.5f);
  Date_str r{};
  getSkyDateStr(r);
  EXPECT_EQ(r.year, 2000);
  EXPECT_EQ(r.month, 1);
  EXPECT_EQ(r.day, 1);
  EXPECT_EQ(r.hour, 12);
  EXPECT_EQ(r.min, 0);
  EXPECT_EQ(r.gmt, 12.0);
  EXPECT_EQ(spy.lstRecord.hour, 12);
  EXPECT_EQ(prefs().getTimeState(), OVTimeStateSetTime);
  EXPECT_EQ(ticks.count, 1);
  // The status line shows the local text of the date.
  EXPECT_EQ(getStatusString(), supervisor().localTime());
  EXPECT_NE(supervisor().localTime().find(ov::DateTime::format(kJ2000, "%X")), std::string::npos);
}

TEST_F(ApplicationClockLocal, EachTimeStateChoosesTheTicksDate) {
  // Real time: now becomes the sky date and the time state stays as remembered.
  prefs().setTimeState(OVTimeStateRealTime);
  supervisor().updateTime();
  EXPECT_EQ(getSkyDate().seconds, kStart);
  EXPECT_EQ(prefs().getTimeState(), OVTimeStateRealTime);
  EXPECT_DOUBLE_EQ(supervisor().julianDate(), kStart / 86400.0 + 2440587.5);

  // The coming local midnight.
  prefs().setTimeState(OVTimeStateMidnight);
  supervisor().updateTime();
  const double midnight = (supervisor().julianDate() - 2440587.5) * 86400.0;
  ov::CalendarFields f = ov::DateTime::localFields(midnight + 0.5);
  EXPECT_GT(midnight, kStart);
  EXPECT_LE(midnight - kStart, 86400.0 + 3600.0);
  EXPECT_EQ(f.hour, 0);
  EXPECT_EQ(f.minute, 0);

  // Any other state keeps the previous tick's date, however time moves on.
  const double previous = supervisor().julianDate();
  prefs().setTimeState(5);
  clock->advance(1000);
  supervisor().updateTime();
  EXPECT_EQ(supervisor().julianDate(), previous);
}

// The start places the sky's date before the clock's first tick, in each
// time state that takes a date of its own: whatever the engine held (its
// placeholder, or an earlier start's date in the same process) is gone before
// anything made at launch can draw, so a picture drawn then is of the sky's date.
TEST_F(ApplicationClock, TheStartPlacesTheSkysDateBeforeTheFirstTick) {
  struct Case {
    const char* name;
    OVTimeState state;
    double jd;
    int year, month, day, hour, minute;
  };
  const Case cases[] = {
      {"a kept date, J2000.0", OVTimeStateSetTime, 2451545.0, 2000, 1, 1, 12, 0},
      {"real time, 2024-03-10 12:34:56", OVTimeStateRealTime, 2460380.0242592595, 2024, 3, 10, 12, 34},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clock = std::make_shared<ov::VirtualClock>(kStart);
    ov::Clock::install(clock);
    OVSupervisor::resetForTesting();
    OVSupervisor::setTickAstronomy(astronomy);
    setSkyDate(ov::Date{kJ2000}, OVTimeStateSetTime);
    prefs().setTimeState(c.state);
    spy = AstronomySpy{};
    spy.engineJD = 2452841.54;  // what the engine held before
    Counter ticks(OVNotificationName::timeChanged);
    supervisor().initEverything();
    EXPECT_EQ(ticks.count, 0) << "no tick yet";
    EXPECT_DOUBLE_EQ(spy.engineJD, c.jd);
    EXPECT_EQ(spy.calls, (std::vector<std::string>{"engine", "lst"}));
    EXPECT_EQ(getSkyLST(), 1.25f);
    Date_str r{};
    getSkyDateStr(r);
    EXPECT_EQ(std::vector<int>({r.year, r.month, r.day, r.hour, r.min}),
              std::vector<int>({c.year, c.month, c.day, c.hour, c.minute}));
    // The first tick then refreshes the table at that date (or 0.03 s on).
    run(0.03);
    EXPECT_EQ(ticks.count, 1);
    EXPECT_NEAR(spy.tableSawJD, c.jd, 0.05 / 86400);
  }
}

TEST_F(ApplicationClock, SlowedThenStartedKeepsOneTimerAtTheFastRate) {
  supervisor().initNotifications();
  Counter ticks(OVNotificationName::timeChanged);
  ov::NotificationCenter& center = ov::NotificationCenter::defaultCenter();
  center.post(OVNotificationName::slowGLAnimation);
  EXPECT_EQ(supervisor().clockInterval(), 1.0);
  center.post(OVNotificationName::startOpenGLAnimation);
  EXPECT_EQ(supervisor().clockInterval(), 0.03);
  run(1.0);
  // 33 ticks of 0.03 s and no tick of a forgotten 1 s timer.
  EXPECT_EQ(ticks.count, 33);

  center.post(OVNotificationName::stopOpenGLAnimation);
  EXPECT_FALSE(supervisor().isClockRunning());
  run(2.0);
  EXPECT_EQ(ticks.count, 33);
  center.post(OVNotificationName::timeToNow);
  EXPECT_EQ(supervisor().clockInterval(), 0.03);
  run(0.1);
  EXPECT_EQ(ticks.count, 36);
}

TEST_F(ApplicationClock, TimeChangedManuallyRunsExactlyOneTick) {
  supervisor().initNotifications();
  Counter ticks(OVNotificationName::timeChanged);
  ov::NotificationCenter& center = ov::NotificationCenter::defaultCenter();
  center.post(OVNotificationName::timeChangedManually);
  EXPECT_EQ(ticks.count, 1);
  EXPECT_FALSE(supervisor().isClockRunning());

  supervisor().slowClock();
  center.post(OVNotificationName::timeChangedManually);
  EXPECT_EQ(ticks.count, 2);
  EXPECT_EQ(supervisor().clockInterval(), 1.0);
  // The names the clock hears and leaves alone.
  for (const char* name : {OVNotificationName::statusChanged, OVNotificationName::doubleTap}) center.post(name);
  EXPECT_EQ(ticks.count, 2);
  EXPECT_EQ(supervisor().clockInterval(), 1.0);
}
