#include "astro/OVTimeManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "astro/OVAstroLib.h"
#include "astro/OVTime.h"
#include "astro/SunTimes.h"
#include "core/CoreFixture.h"
#include "core/OVNotificationName.h"
#include "platform/foundation/Clock.h"

namespace {

constexpr double kNow = 1718000000.0;  // 2024-06-10 06:13:20 UTC

class TimeManager : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    clock = std::make_shared<ov::VirtualClock>(kNow);
    ov::Clock::install(clock);
  }
  void TearDown() override {
    OVTimeManager::resetForTesting();
    ov::Clock::install(nullptr);
    CoreTest::TearDown();
  }
  std::shared_ptr<ov::VirtualClock> clock;
};

}  // namespace

TEST_F(TimeManager, TimeToNowReturnsFromAUserDate) {
  OVTimeManager::getObject();
  setTimeIncrement(3600);
  setSkyDate(ov::Date{946728000.0}, 3);  // 2000-01-01 12:00
  prefs().setTimeState(3);
  clock->advance(10);

  ov::NotificationCenter::defaultCenter().post(OVNotificationName::timeToNow);
  EXPECT_EQ(prefs().getTimeState(), 1);
  EXPECT_EQ(getTimeIncrement(), 0.0f);
  EXPECT_DOUBLE_EQ(getSkyDate().seconds, kNow + 10);
  Date_str record;
  getSkyDateStr(record);
  EXPECT_EQ(record.year, 2024);
  EXPECT_EQ(record.month, 6);
  EXPECT_EQ(record.day, 10);

  // Other names change nothing; the registration ends with the manager.
  setSkyDate(ov::Date{946728000.0}, 3);
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::timeChanged);
  EXPECT_EQ(prefs().getTimeState(), 3);
  OVTimeManager::resetForTesting();
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::timeToNow);
  EXPECT_EQ(prefs().getTimeState(), 3);
}

TEST_F(TimeManager, IncrementDateStartsAtNowThenContinues) {
  OVTimeManager& manager = OVTimeManager::getObject();
  prefs().setTimeState(1);
  setTimeIncrement(0);
  manager.incrementDate();  // frozen at now
  EXPECT_EQ(prefs().getTimeState(), 3);
  EXPECT_DOUBLE_EQ(getSkyDate().seconds, kNow);

  setTimeIncrement(86400);
  clock->advance(500);  // the kept date, not now, is the base from here on
  manager.incrementDate();
  manager.incrementDate();
  EXPECT_DOUBLE_EQ(getSkyDate().seconds, kNow + 2 * 86400);
  setTimeIncrement(-3 * 86400);
  manager.incrementDate();
  EXPECT_DOUBLE_EQ(getSkyDate().seconds, kNow - 86400);
}

TEST_F(TimeManager, IncrementDateStopsAtTheEdgesOfTheEngine) {
  OVTimeManager& manager = OVTimeManager::getObject();
  prefs().setTimeState(3);
  setSkyDate(ov::Date{kNow}, 3);
  // Steps far beyond what a Julian date of the engine or the date record
  // holds stop at the last year instead of reaching an assertion.
  setTimeIncrement(std::numeric_limits<float>::max());
  manager.incrementDate();
  Date_str record;
  getSkyDateStr(record);
  EXPECT_EQ(record.year, 32767);
  EXPECT_EQ(record.month, 12);
  EXPECT_EQ(record.day, 31);
  manager.incrementDate();  // stays there
  getSkyDateStr(record);
  EXPECT_EQ(record.year, 32767);
  setJulianDate(getJulianDateFromNSDate(getSkyDate()));  // the engine accepts it

  setTimeIncrement(-std::numeric_limits<float>::max());
  manager.incrementDate();
  EXPECT_NEAR(getJulianDateFromNSDate(getSkyDate()), 0.0, 1e-6);

  // A step that is not a number leaves the date where it was.
  const double before = getSkyDate().seconds;
  setTimeIncrement(std::numeric_limits<float>::quiet_NaN());
  manager.incrementDate();
  EXPECT_DOUBLE_EQ(getSkyDate().seconds, before);
}

TEST_F(TimeManager, RegistersTheSunForTheGlobalState) {
  setJulianDate(2451545.0);
  double ra = 0, dec = -1000;
  getSunRADec(ra, dec);
  EXPECT_EQ(dec, 0);  // no engine behind it yet: the (empty) cache
  OVTimeManager::getObject();
  ra = 0;
  dec = -1000;
  getSunRADec(ra, dec);
  double ra2 = 0, dec2 = 0;
  getEquLocation("sun", "", ra2, dec2, getAstroJulianDate(), currentObserver());
  EXPECT_FLOAT_EQ(static_cast<float>(ra), static_cast<float>(ra2));
  EXPECT_FLOAT_EQ(static_cast<float>(dec), static_cast<float>(dec2));
  EXPECT_NEAR(dec * 57.29577951308232, -23.0, 0.1);  // 1 January
}

TEST_F(TimeManager, SunTimesAtAnEquinoxOnTheEquator) {
  clock->setWallTime(1710892800.0);  // 2024-03-20 0h UT
  SunTimes& sun = SunTimes::getInstance();
  const auto now = [this] { return ov::Date{clock->wallTime()}; };
  sun.calculate(0, 0, 0, now());
  // Twelve hours and a few minutes of day around noon less the equation of time (-7.5 min).
  EXPECT_NEAR(sun.sunRiseHours(), 6.0 + 7.5 / 60 - 2.0 / 60, 0.05);
  EXPECT_NEAR(sun.sunSetHours(), 18.0 + 7.5 / 60 + 2.0 / 60, 0.05);
  EXPECT_EQ(sun.sunRiseString().substr(0, 4), "06:0");
  clock->setWallTime(1710892800.0 + 3 * 3600);
  EXPECT_TRUE(sun.isNight(0, now()));
  clock->setWallTime(1710892800.0 + 12 * 3600);
  EXPECT_FALSE(sun.isNight(0, now()));
  // Midsummer at 78 degrees north: the Sun never sets.
  clock->setWallTime(1718928000.0);  // 2024-06-21
  sun.calculate(78.2, 15.6, 2, now());
  EXPECT_EQ(sun.sunRiseHours(), 0);
  EXPECT_EQ(sun.sunSetHours(), 24);
  EXPECT_FALSE(sun.isNight(2, now()));
}
