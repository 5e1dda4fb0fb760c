// The application delegate: the delayed launch step, the lifecycle turned
// into clock changes, beacon calls and saves, and the base view controller.

#include "core/OVAppDelegate.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/OVBaseViewController.h"
#include "core/OVNotificationName.h"
#include "core/OVUtilsMisc.h"
#include "core/SupervisorFixture.h"
#include "platform/foundation/Paths.h"

namespace {

class AppDelegateTest : public SupervisorTest {
 protected:
  void SetUp() override {
    SupervisorTest::SetUp();
    app().setDelegate(&delegate);
  }
  void TearDown() override {
    // The application is shared and outlives the test, while the delegate is a member of the
    // fixture, so the pointer is cleared before the member is destroyed.
    app().setDelegate(nullptr);
    SupervisorTest::TearDown();
  }
  static ov::kit::Application& app() { return ov::kit::Application::shared(); }

  // Launched and active, as the shell leaves the program after start.
  void launchAndActivate() {
    // finishLaunching leaves the launch step to a timer; launchNow runs that step at once, so
    // these tests need not wait half a second before activating.
    app().finishLaunching();
    delegate.launchNow();
    app().becomeActive();
  }

  OVAppDelegate delegate;
};

}  // namespace

TEST_F(AppDelegateTest, LaunchStepRunsHalfASecondAfterLaunching) {
  Counter done(OVNotificationName::doneLaunching);
  // Edition 1 differs from the 3 expected below, so the check proves that finishing the launch
  // sets the edition.
  setAppType(1);
  app().finishLaunching();
  EXPECT_EQ(getAppType(), 3);
  EXPECT_EQ(OVAppDelegate::delegate(), &delegate);
  ASSERT_NE(delegate.rootViewController(), nullptr);
  // 0.48 s ends just before the half second and 0.48 + 0.04 = 0.52 s just after it, which pins the
  // delay from both sides.
  run(0.48);
  EXPECT_FALSE(delegate.hasLaunched());
  EXPECT_EQ(done.count, 0);
  run(0.04);
  EXPECT_TRUE(delegate.hasLaunched());
  EXPECT_EQ(done.count, 1);
  EXPECT_TRUE(supervisor().isClockRunning());
  EXPECT_EQ(OVUtilsMisc::getSessionNumber(), 1);
  // It runs once.
  delegate.launchNow();
  run(1.0);
  EXPECT_EQ(done.count, 1);
}

TEST_F(AppDelegateTest, ALaunchFromARemoteNotificationPutsItInTheInbox) {
  // The short keys are mapped on the way in: t becomes title, u becomes URL, and the body nested
  // in aps and alert becomes description.
  ov::Dict payload{{"t", "Eclipse tonight"},
                   {"u", "https://example.org/eclipse"},
                   {"aps", ov::Dict{{"alert", ov::Dict{{"body", "Look west at 20:10"}}}}}};
  app().finishLaunching(ov::Dict{{OVAppDelegate::kRemoteNotificationKey, payload}});
  delegate.launchNow();
  ASSERT_EQ(online->messages.size(), 1u);
  const ov::Dict& m = online->messages[0];
  EXPECT_EQ(ov::getString(m, "title"), "Eclipse tonight");
  EXPECT_EQ(ov::getString(m, "URL"), "https://example.org/eclipse");
  EXPECT_EQ(ov::getString(m, "description"), "Look west at 20:10");
  EXPECT_EQ(ov::getDouble(m, "date"), kStart - 978307200.0);

  // Parts of the wrong type are left out; nothing else changes.
  delegate.handleAPN(nullptr, false);
  // The count goes from 1 to 2 over both calls: a null payload adds no message, while one with
  // unusable parts still adds a message without those fields.
  const ov::Dict wrongTypes{{"t", ov::Array{}}, {"aps", "junk"}};
  delegate.handleAPN(&wrongTypes, false);
  ASSERT_EQ(online->messages.size(), 2u);
  EXPECT_FALSE(ov::find(online->messages[1], "title"));
  EXPECT_FALSE(ov::find(online->messages[1], "description"));
}

// Minimising stops the clock and saves; restoring starts the clock again.
TEST_F(AppDelegateTest, HidingStopsTheClockAndSavesRestoringRestartsIt) {
  launchAndActivate();
  EXPECT_EQ(supervisor().clockInterval(), 0.03);
  const std::string settings = ov::Paths::documentsDir() + "/defaultPrefs.plist";
  // With the file removed first, finding it again after enterBackground shows that hiding wrote
  // it, not the launch.
  std::filesystem::remove(settings);

  app().enterBackground();
  EXPECT_FALSE(supervisor().isClockRunning());
  EXPECT_TRUE(std::filesystem::exists(settings));
  Counter ticks(OVNotificationName::timeChanged);
  run(0.5);
  EXPECT_EQ(ticks.count, 0);

  app().becomeActive();
  EXPECT_EQ(supervisor().clockInterval(), 0.03);
  // At an interval of 0.03 s the ticks fall at 0.03, 0.06 and 0.09 s; the fourth, at 0.12 s, lies
  // beyond the 0.1 s run.
  run(0.1);
  EXPECT_EQ(ticks.count, 3);
}

// Hiding gives stop and unregister, even before this run has registered anything; coming back
// gives register and start. Terminating gives a lone unregister, and only while a registration of
// this run still stands: in the last case the second hiding has already taken it down, so
// terminating adds nothing.
TEST_F(AppDelegateTest, BeaconFollowsFlag10AndExitOnlyTakesDownOneThisRunPutUp) {
  struct Case {
    bool flag10;
    std::vector<void (ov::kit::Application::*)()> transitions;
    std::vector<std::string> beacon;
  };
  using A = ov::kit::Application;
  const std::vector<Case> cases = {
      {false, {&A::enterBackground, &A::becomeActive, &A::terminate}, {}},
      {true, {&A::terminate}, {}},  // never registered this run
      {true, {&A::enterBackground, &A::becomeActive}, {"stop", "unregister", "register", "start"}},
      {true,
       {&A::enterBackground, &A::becomeActive, &A::terminate},
       {"stop", "unregister", "register", "start", "unregister"}},
      {true,
       {&A::enterBackground, &A::becomeActive, &A::enterBackground, &A::terminate},
       {"stop", "unregister", "register", "start", "stop", "unregister"}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    // Each case gets a new application and a new delegate, because whether this run has registered
    // the beacon must not carry over from the case before.
    ov::kit::Application::resetForTesting();
    OVAppDelegate d;
    app().setDelegate(&d);
    cases[i].flag10 ? prefs().turnOn(OVPrefFlag::ShareLocationAsBeacon)
                    : prefs().turnOff(OVPrefFlag::ShareLocationAsBeacon);
    prefs().turnOff(OVPrefFlag::Clear);
    online->beacon.clear();
    app().finishLaunching();
    app().becomeActive();
    for (auto t : cases[i].transitions) (app().*t)();
    EXPECT_EQ(online->beacon, cases[i].beacon) << "case " << i;
    // The delegate of this case is a local that dies at the end of the pass, so it is detached
    // first.
    app().setDelegate(nullptr);
  }
}

TEST_F(AppDelegateTest, QuitAppAsksTheShellToLeaveThroughItsExit) {
  launchAndActivate();
  EXPECT_FALSE(app().quitRequested());
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::quitApp);
  EXPECT_TRUE(app().quitRequested());
}

// The statement runs in a child process, so the test program survives. Plain std::terminate would
// abort with a signal; exit status 1 with the text on stderr shows that the program's own
// terminate handler ran.
TEST_F(AppDelegateTest, AnUncaughtExceptionEndsTheProcessWithStatus1) {
  EXPECT_EXIT(
      {
        launchAndActivate();
        std::terminate();
      },
      ::testing::ExitedWithCode(1), "uncaught exception");
}

TEST_F(AppDelegateTest, DeviceTokenLosesBracketsAndBlanks) {
  delegate.didRegisterForRemoteNotifications("<0a1b 2c3d 4e5f>");
  EXPECT_EQ(delegate.deviceToken(), "0a1b2c3d4e5f");
}

TEST_F(AppDelegateTest, BaseControllerTakesTheScreenAndAnnouncesASizeChange) {
  OVBaseViewController controller;
  EXPECT_FALSE(controller.isRotatable());
  // The first call of view() also turns rotation on: isRotatable is false before it and true
  // after.
  const auto& view = controller.view();
  EXPECT_TRUE(controller.isRotatable());
  EXPECT_EQ(view->frame().width, 1024);
  EXPECT_EQ(view->frame().height, 768);
  EXPECT_TRUE(view->clipsToBounds());

  // A tablet rotates whatever it is told; a phone as told.
  controller.enableRotation(false);
  EXPECT_TRUE(controller.isRotatable());
  // The idiom is set before initAppState runs, the same order as in a launch by the fixture.
  ov::Device::setIdiom(ov::Device::Idiom::Phone);
  initAppState();
  controller.enableRotation(false);
  EXPECT_FALSE(controller.isRotatable());

  // The window turns to portrait, then back to landscape.
  Counter changes(OVNotificationName::orientationChanged);
  // The device has its new size before the controller is told. 600 x 900 is higher than wide and
  // gives orientation 1, 1200 x 700 is landscape, and the two turns post two notifications in all.
  ov::Device::setScreen(600, 900, 2.0f);
  controller.viewWillTransitionToSize(600, 900);
  float w = 0, h = 0;
  getScreenSize(w, h);
  EXPECT_EQ(getOrientation(), 1);
  EXPECT_EQ(w, 600);
  EXPECT_EQ(h, 900);
  ov::Device::setScreen(1200, 700, 2.0f);
  controller.viewWillTransitionToSize(1200, 700);
  getScreenSize(w, h);
  EXPECT_TRUE(isLandscape());
  EXPECT_EQ(w, 1200);
  EXPECT_EQ(h, 700);
  EXPECT_EQ(changes.count, 2);
}
