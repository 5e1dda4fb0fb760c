// Start-up: the managers in their order, the launch count, the first look
// angle, the display's last step, the eye point, the clock, "doneLaunching".

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "core/OVNotificationName.h"
#include "core/OVUtilsMisc.h"
#include "core/SupervisorFixture.h"
#include "support/LogCapture.h"

namespace {

using Slot = OVSupervisor::Slot;

class StartUpTest : public SupervisorTest {
 protected:
  void SetUp() override {
    SupervisorTest::SetUp();
    OVDisplayManagerLink::setFinalizer([this](bool flag) { log.push_back(flag ? "finalize yes" : "finalize no"); });
    m_Done.observe({OVNotificationName::doneLaunching}, [this](const ov::Notification&) {
      const OVSupervisor& s = OVSupervisor::getObject();
      log.push_back(s.isClockRunning() && s.clockInterval() == 0.03 ? "doneLaunching, clock at 0.03 s"
                                                                    : "doneLaunching, clock not running");
    });
  }
  void fillEverySlot() {
    for (int i = 0; i < static_cast<int>(Slot::Count); ++i) {
      const Slot slot = static_cast<Slot>(i);
      OVSupervisor::registerManagerMaker(slot, [this, slot] { log.push_back(OVSupervisor::slotName(slot)); });
    }
  }

  // A later launch: the process ends and starts again with the same user folders.
  void nextLaunch() {
    OVSupervisor::resetForTesting();
    ov::kit::Application::resetForTesting();
    crashAndRelaunch();
  }

  ov::ObserverToken m_Done;
};

}  // namespace

TEST_F(StartUpTest, RunsItsStepsInOrderWithTheManagersInSlotOrder) {
  prefs().turnOff(OVPrefFlag::RestoreLookAngle);
  // Registered in reverse: the order is the slots', not the registration's.
  for (int i = static_cast<int>(Slot::Count) - 1; i >= 0; --i) {
    const Slot slot = static_cast<Slot>(i);
    OVSupervisor::registerManagerMaker(slot, [this, slot] { log.push_back(OVSupervisor::slotName(slot)); });
  }
  supervisor().initEverything();
  // clang-format off
  const std::vector<std::string> expected = {
      "display manager", "time manager", "sensor manager", "find manager", "spaceflight manager",
      "gesture manager", "test harness", "favourites manager", "attributed-objects manager", "catalogue",
      "viewpoint manager", "aim 1 0 20 65", "finalize yes", "home", "doneLaunching, clock at 0.03 s"};
  // clang-format on
  EXPECT_EQ(log, expected);
  EXPECT_EQ(supervisor().startDate().seconds, kStart);
}

TEST_F(StartUpTest, AnEmptySlotIsSkippedAndReportedOnce) {
  ovtest::LogCapture captured(ov::LogLevel::Info);
  std::vector<std::string>& logLines = captured.lines();
  OVSupervisor::registerManagerMaker(Slot::TimeManager, [this] { log.push_back("time manager"); });
  OVSupervisor::registerManagerMaker(Slot::Catalogue, [this] { log.push_back("catalogue"); });
  supervisor().initManagers();
  supervisor().initManagers();
  EXPECT_EQ(log, (std::vector<std::string>{"time manager", "catalogue", "time manager", "catalogue"}));
  ASSERT_EQ(logLines.size(), 1u);
  for (const char* name : {"display manager", "viewpoint manager", "test harness", "favourites manager"})
    EXPECT_NE(logLines[0].find(name), std::string::npos) << name;
  EXPECT_EQ(logLines[0].find("time manager"), std::string::npos);

  // An emptied slot is skipped as well.
  OVSupervisor::registerManagerMaker(Slot::Catalogue, {});
  log.clear();
  supervisor().initManagers();
  EXPECT_EQ(log, std::vector<std::string>{"time manager"});
}

// The launch is counted; permission for notifications is asked from the
// second launch on; the badge is cleared.
TEST_F(StartUpTest, CountsLaunchesAndAsksPermissionFromTheSecond) {
  ov::kit::Application& app = ov::kit::Application::shared();
  app.setBadgeNumber(4);
  supervisor().initEverything();
  EXPECT_EQ(OVUtilsMisc::getSessionNumber(), 1);
  EXPECT_EQ(app.authorizationRequests(), 0);
  EXPECT_EQ(app.badgeNumber(), 0);

  nextLaunch();
  OVSupervisor::getObject().initEverything();
  EXPECT_EQ(OVUtilsMisc::getSessionNumber(), 2);
  EXPECT_EQ(ov::kit::Application::shared().authorizationRequests(), 1);
  EXPECT_EQ(ov::kit::Application::shared().lastAuthorizationOptions(), 7u);
}

// The count stops at its largest value: it never wraps round to a first
// launch (which would stop asking for notifications).
TEST_F(StartUpTest, TheLaunchCountStopsAtItsLargestValue) {
  OVUtilsMisc::setSessionNumber(INT64_MAX);
  supervisor().initEverything();
  EXPECT_EQ(OVUtilsMisc::getSessionNumber(), INT64_MAX);
  EXPECT_EQ(ov::kit::Application::shared().authorizationRequests(), 1);
}

// A stored angle that is no finite number gives way to its default alone:
// an infinite elevation once made the first look NaN for the session.
TEST_F(StartUpTest, AStoredAngleThatIsNoFiniteNumberIsItsDefault) {
  for (double bad : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()}) {
    ov::UserDefaults::standard().set("azimuth", 1.0);
    ov::UserDefaults::standard().set("elevation", bad);
    ov::UserDefaults::standard().set("fov", 0.2);
    OVPrefs::resetForTesting();
    prefs().turnOn(OVPrefFlag::RestoreLookAngle);
    prefs().turnOff(OVPrefFlag::CompassAiming);
    prefs().turnOff(OVPrefFlag::Clear);
    log.clear();
    supervisor().initLookangle();
    EXPECT_EQ(log, std::vector<std::string>{"aim 1 57.3 0 40"}) << bad;
  }
}

TEST_F(StartUpTest, FirstLookAngleFollowsTheRestoreAndCompassFlags) {
  struct Case {
    bool restore, compass;
    std::vector<std::string> aims;
  };
  // The saved start direction: azimuth 1 rad, elevation 0.5 rad.
  const std::vector<Case> cases = {
      {false, false, {"aim 1 0 20 65"}},
      {false, true, {"aim 1 0 20 65"}},
      {true, false, {"aim 1 57.3 28.65 40"}},
      {true, true, {}},
  };
  for (const Case& c : cases) {
    ov::UserDefaults::standard().set("azimuth", 1.0);
    ov::UserDefaults::standard().set("elevation", 0.5);
    ov::UserDefaults::standard().set("fov", 0.2);
    OVPrefs::resetForTesting();  // the start direction is read when the preferences start
    c.restore ? prefs().turnOn(OVPrefFlag::RestoreLookAngle) : prefs().turnOff(OVPrefFlag::RestoreLookAngle);
    c.compass ? prefs().turnOn(OVPrefFlag::CompassAiming) : prefs().turnOff(OVPrefFlag::CompassAiming);
    prefs().turnOff(OVPrefFlag::Clear);
    log.clear();
    supervisor().initLookangle();
    EXPECT_EQ(log, c.aims) << "restore " << c.restore << " compass " << c.compass;
  }
}

TEST_F(StartUpTest, ClockStartsStoppedAndTicksOnceStarted) {
  fillEverySlot();
  Counter ticks(OVNotificationName::timeChanged);
  EXPECT_FALSE(supervisor().isClockRunning());
  run(0.1);
  EXPECT_EQ(ticks.count, 0);
  supervisor().initEverything();
  run(0.1);
  EXPECT_EQ(ticks.count, 3);
}
