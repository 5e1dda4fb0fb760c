/*
 * Drives the shared Application through its life cycle and checks what a delegate and the
 * notification centre hear. Both write into one log, so a single comparison covers which calls
 * came, which were left out and how the two sources interleave. The fixture resets the shared
 * instance around each test and installs a fresh recorder. Badge, permission and quit requests are
 * checked through their observer or getters instead of the log.
 */
#include "platform/kit/Application.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"

using ov::kit::Application;

namespace {

// Writes what the delegate hears ("d:...") and what the centre carries ("n:...").
class DelegateRecorder : public ov::kit::ApplicationDelegate {
 public:
  DelegateRecorder() {
    // The callback captures this, so the recorder must stay at one address while the token
    // observes.
    m_Token.observe({Application::didBecomeActiveNotification, Application::willResignActiveNotification,
                     Application::didEnterBackgroundNotification, Application::willEnterForegroundNotification,
                     Application::willTerminateNotification},
                    [this](const ov::Notification& n) { log.push_back("n:" + std::string(n.name)); });
  }
  void didFinishLaunching(const ov::Dict& options) override {
    log.push_back("d:launched");
    launchOptions = options;
  }
  void didBecomeActive() override { log.push_back("d:active"); }
  void willResignActive() override { log.push_back("d:resign"); }
  void didEnterBackground() override { log.push_back("d:background"); }
  void willEnterForeground() override { log.push_back("d:foreground"); }
  void willTerminate() override { log.push_back("d:terminate"); }

  std::vector<std::string> log;
  ov::Dict launchOptions;

 private:
  ov::ObserverToken m_Token;
};

class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application::resetForTesting();
    // The application gets the address of a fixture member. TearDown resets it before the fixture,
    // and with it the recorder, is destroyed.
    app().setDelegate(&recorder);
  }
  void TearDown() override { Application::resetForTesting(); }
  static Application& app() { return Application::shared(); }
  DelegateRecorder recorder;
};

}  // namespace

// The window's events arrive in any order; the application takes the steps a
// transition skips and ignores the ones that do not apply.
TEST_F(ApplicationTest, TransitionsCallTheDelegateThenPostAndTakeSkippedSteps) {
  using S = Application::State;
  // An empty heard list means that the call must be ignored, with neither a delegate call nor a
  // notification.
  struct Step {
    void (Application::*transition)();
    std::vector<std::string> heard;
    S state;
  };
  // The rows form one sequence: each starts in the state the row before left, so reordering them
  // changes what they test. The third finds the application Active, so enterBackground must resign
  // first and logs four entries; the sixth starts in Background and passes through foreground.
  const std::vector<Step> steps = {
      {&Application::becomeActive, {"d:active", "n:applicationDidBecomeActive"}, S::Active},
      {&Application::becomeActive, {}, S::Active},
      {&Application::enterBackground,
       {"d:resign", "n:applicationWillResignActive", "d:background", "n:applicationDidEnterBackground"},
       S::Background},
      {&Application::resignActive, {}, S::Background},
      {&Application::enterBackground, {}, S::Background},
      {&Application::becomeActive,
       {"d:foreground", "n:applicationWillEnterForeground", "d:active", "n:applicationDidBecomeActive"},
       S::Active},
      {&Application::resignActive, {"d:resign", "n:applicationWillResignActive"}, S::Inactive},
      {&Application::enterForeground, {}, S::Inactive},
      {&Application::terminate, {"d:terminate", "n:applicationWillTerminate"}, S::NotRunning},
      {&Application::terminate, {}, S::NotRunning},
      {&Application::becomeActive, {}, S::NotRunning},
  };
  // Nothing happens before launching has finished.
  app().becomeActive();
  EXPECT_TRUE(recorder.log.empty());
  app().finishLaunching(ov::Dict{{"remoteNotification", ov::Dict{{"t", "hello"}}}});
  EXPECT_EQ(recorder.log, std::vector<std::string>{"d:launched"});
  EXPECT_TRUE(recorder.launchOptions.count("remoteNotification"));
  // A second launch is ignored: the log still holds the one entry.
  app().finishLaunching();
  EXPECT_EQ(recorder.log.size(), 1u);

  for (size_t i = 0; i < steps.size(); ++i) {
    // Cleared per step so that the comparison sees this transition alone.
    recorder.log.clear();
    (app().*steps[i].transition)();
    EXPECT_EQ(recorder.log, steps[i].heard) << "step " << i;
    EXPECT_EQ(app().state(), steps[i].state) << "step " << i;
  }
}

TEST_F(ApplicationTest, BadgeObserverHearsChangesAndPermissionRequestsAreRecorded) {
  std::vector<int> badges;
  app().setBadgeObserver([&](int n) { badges.push_back(n); });
  app().setBadgeNumber(0);  // no change
  app().setBadgeNumber(3);
  app().setBadgeNumber(3);
  app().setBadgeNumber(0);
  // Of the four sets, the first 0 matches the starting value and the second 3 repeats the first,
  // leaving 3 and 0.
  EXPECT_EQ(badges, (std::vector<int>{3, 0}));
  EXPECT_EQ(app().badgeNumber(), 0);

  EXPECT_EQ(app().authorizationRequests(), 0);
  app().requestNotificationAuthorization(Application::AuthorizationAlert | Application::AuthorizationSound |
                                         Application::AuthorizationBadge);
  EXPECT_EQ(app().authorizationRequests(), 1);
  // The three options combined set the lowest three bits, 1 + 2 + 4 = 7.
  EXPECT_EQ(app().lastAuthorizationOptions(), 7u);

  EXPECT_FALSE(app().quitRequested());
  app().requestQuit();
  EXPECT_TRUE(app().quitRequested());
}
