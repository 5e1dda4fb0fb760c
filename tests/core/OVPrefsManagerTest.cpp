/*
 * Drives the preferences manager through its public calls and through posted notifications, then
 * looks at three things: what it announces, which flags it stores, and what becomes of its
 * settings window. A maker registered before each test hands the manager a fake window, whose
 * calls land in windowLog, while an observer token copies the watched notifications into posted.
 * The manager and both makers outlive a test, so the fixture resets them at both ends.
 */
#include <string>
#include <vector>

#include "core/InterfaceFixture.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefsManager.h"

using namespace ov::kit;

namespace {

// Stands in for the settings topic list in its draggable window.
struct FakeWindow : OVPrefsWindow {
  // Width 380 matters to the rotation test, which expects half of it, 190, to be back on the
  // screen.
  std::shared_ptr<View> view = View::make(Rect{110, 110, 380, 540});
  std::vector<std::string>* log;
  explicit FakeWindow(std::vector<std::string>* l) : log(l) {}
  ViewController* topicList() override { return reinterpret_cast<ViewController*>(this); }
  std::shared_ptr<View> getDraggableView() override { return view; }
  void allowDragging() override { log->push_back("allow"); }
  void preventDragging() override { log->push_back("prevent"); }
  void pushTopicList(NavigationController*) override { log->push_back("push"); }
};

class PrefsManagerTest : public InterfaceTest {
 protected:
  // The reset comes before the maker is registered, so a manager left by an earlier test cannot
  // keep its old window.
  void SetUp() override {
    InterfaceTest::SetUp();
    OVPrefsManager::resetForTesting();
    OVPrefsWindow::registerMaker([this] {
      auto w = std::make_unique<FakeWindow>(&windowLog);
      // A borrowed pointer: the manager owns the window it is handed. The object stays put when
      // the unique_ptr moves out, so the pointer holds until that window is destroyed.
      window = w.get();
      return w;
    });
    // Names outside this list are not recorded, so the size of posted counts just these five.
    token.observe({"clearskies", "x", OVNotificationName::turnOnCompass, OVNotificationName::minimizeMainPopupmenu,
                   OVNotificationName::updatedVRMode},
                  [this](const ov::Notification& n) { posted.push_back(n); });
  }
  // The window maker captures the fixture and the sensor maker a local counter of its test, so
  // both must be unregistered before those are gone. The token goes first, so nothing posted
  // during the rest of the teardown is recorded.
  void TearDown() override {
    token.reset();
    OVPrefsWindow::registerMaker(nullptr);
    OVPrefsManager::registerSensorManagerMaker(nullptr);
    OVPrefsManager::resetForTesting();
    InterfaceTest::TearDown();
  }
  std::vector<std::string> windowLog;
  FakeWindow* window = nullptr;
  std::vector<ov::Notification> posted;
  ov::ObserverToken token;
};

}  // namespace

TEST_F(PrefsManagerTest, FlagChangesAreAnnouncedUnderTheCallersName) {
  auto& m = OVPrefsManager::getObject();
  prefs().turnOn(OVPrefFlag::Clear);  // Clear on: the stored bit changes all the same
  m.turnOn(OVPrefFlag::ShyMode, "clearskies");
  EXPECT_TRUE(prefs().userSettings().isOn(OVPrefFlag::ShyMode));
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].name, "clearskies");
  EXPECT_EQ(ov::getInt(posted[0].info(), "flagState"), 1);
  EXPECT_EQ(posted[0].info().size(), 1u);
  m.turnOff(OVPrefFlag::ShyMode, "x");
  EXPECT_FALSE(prefs().userSettings().isOn(OVPrefFlag::ShyMode));
  EXPECT_EQ(ov::getInt(posted[1].info(), "flagState"), 0);
  m.toggle(OVPrefFlag::ShyMode, "x");
  EXPECT_TRUE(prefs().userSettings().isOn(OVPrefFlag::ShyMode));
  EXPECT_FALSE(posted[2].userInfo.has_value()) << "a toggle carries no user info";
  m.turnOn(OVPrefFlag::ObservatoryDisplayFirst, "");
  m.toggle(OVPrefFlag::ObservatoryDisplayFirst, "");
  // Still the three from the on, the off and the toggle above.
  EXPECT_EQ(posted.size(), 3u) << "no name, no announcement";
  EXPECT_EQ(m.isOn(OVPrefFlag::ShyMode), prefs().isOn(OVPrefFlag::ShyMode));
  EXPECT_EQ(m.getDoubleValue(OVPrefFlag::FadeTime), 0.6);
  EXPECT_EQ(m.getDoubleValue(OVPrefFlag::Unread1), 1.0);
}

// Compass comes before the minimised menu, and the menu before VR. The first two cases leave
// VRSplitView on as well, so a second post would show that the search did not stop at its first
// hit.
TEST_F(PrefsManagerTest, SyncPrefsPostsTheFirstStateThatApplies) {
  struct Case {
    std::vector<OVPrefFlag> on;
    std::string expect;
  };
  using enum OVPrefFlag;
  const Case cases[] = {{{CompassAiming, VRSplitView}, "turnOnCompass"},
                        {{MainMenuMinimised, VRSplitView}, "minimizeMainPopupmenu"},
                        {{VRSplitView}, "updatedVRMode"},
                        {{}, ""}};
  for (const Case& c : cases) {
    for (OVPrefFlag f : {CompassAiming, MainMenuMinimised, VRSplitView}) prefs().turnOff(f);
    for (OVPrefFlag f : c.on) prefs().turnOn(f);
    // Drops the previous case's notification, so that posted[0] is the one from syncPrefs.
    posted.clear();
    int sensorsMade = 0;
    OVPrefsManager::registerSensorManagerMaker([&] { ++sensorsMade; });
    OVPrefsManager::getObject().syncPrefs();
    if (c.expect.empty()) {
      EXPECT_TRUE(posted.empty());
      continue;
    }
    ASSERT_EQ(posted.size(), 1u) << c.expect;
    EXPECT_EQ(posted[0].name, c.expect);
    EXPECT_EQ(sensorsMade, c.expect == "turnOnCompass" ? 1 : 0);
    if (c.expect == "turnOnCompass")
      EXPECT_EQ(ov::getString(posted[0].info(), "ToggleState"), "No");
    else
      EXPECT_FALSE(posted[0].userInfo.has_value());
  }
}

TEST_F(PrefsManagerTest, ClearWindowsFadesTheSettingsWindowOutAndBackIn) {
  auto& m = OVPrefsManager::getObject();
  auto host = View::make(Rect{0, 0, 1024, 768});
  m.showView(host, nullptr);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->view->superview(), host.get());
  advance(0.5);
  EXPECT_EQ(window->view->presentedAlpha(), 1);
  auto& center = ov::NotificationCenter::defaultCenter();
  center.post(OVNotificationName::clearWindows);
  advance(0.45);
  EXPECT_EQ(window->view->presentedAlpha(), 0);
  EXPECT_EQ(window->view->superview(), host.get()) << "faded, not removed";
  center.post(OVNotificationName::clearWindows);
  advance(0.45);
  EXPECT_EQ(window->view->presentedAlpha(), 1);
  // A window at alpha 0 that was not faded by the last one stays as it is.
  window->view->setAlpha(0);
  // Alpha was set to 0 by hand here, so the manager has no fade of its own to undo and must not
  // bring the window back.
  center.post(OVNotificationName::clearWindows);
  advance(0.45);
  EXPECT_EQ(window->view->alpha(), 0);
  EXPECT_FALSE(m.fadedDueToClearWindows());
  // A hidden window stays hidden.
  window->view->setAlpha(1);
  window->view->setHidden(true);
  center.post(OVNotificationName::clearWindows);
  // Two posts, because one might fade out and the next fade in: neither may unhide the window.
  center.post(OVNotificationName::clearWindows);
  advance(0.45);
  EXPECT_TRUE(window->view->isHidden());

  center.post(OVNotificationName::allowDragging);
  center.post(OVNotificationName::preventDragging);
  EXPECT_EQ(windowLog, (std::vector<std::string>{"allow", "prevent"}));
}

TEST_F(PrefsManagerTest, PhonesPushTheTopicListAndAMissingWindowShowsNothing) {
  // The reset after the new start makes the manager begin again on a phone, where the list is
  // pushed instead of being added to the host view.
  freshStart(ov::Device::Idiom::Phone, 2.0f);
  OVPrefsManager::resetForTesting();
  auto host = View::make();
  OVPrefsManager::getObject().showView(host, nullptr);
  EXPECT_EQ(windowLog, std::vector<std::string>{"push"});
  EXPECT_TRUE(host->subviews().empty());

  OVPrefsWindow::registerMaker(nullptr);
  OVPrefsManager::resetForTesting();
  auto& m = OVPrefsManager::getObject();
  EXPECT_EQ(m.getBestView(), nullptr);
  EXPECT_EQ(m.getBestViewController(), nullptr);
  // With no window to act on, these two posts pass by simply returning.
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::clearWindows);
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::orientationChanged);
}

TEST_F(PrefsManagerTest, AfterARotationTheWindowComesBackOnTheScreen) {
  auto host = View::make(Rect{0, 0, 1024, 768});
  OVPrefsManager::getObject().showView(host, nullptr);
  // At x 900 the window still shows 124 points of a 1024-wide screen but lies wholly outside one
  // 768 wide. It must come back to x 578, which leaves 190 of its 380 points visible.
  window->view->setFrame({900, 100, 380, 540});
  ov::Device::setScreen(768, 1024, 2);
  setScreenSize(1, 768, 1024);
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::orientationChanged);
  EXPECT_EQ(window->view->frame().x, 768 - 190);
}
