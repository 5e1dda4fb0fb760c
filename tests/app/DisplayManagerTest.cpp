// The display manager in the running program: what it builds at start, the
// routing of the screen-level names to its operations and to the screens of
// the subsystems above it (fakes in the screen slots), the first-run
// question, and the root controller's answer to a resize.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ShellHarness.h"
#include "TextAudit.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/RNBlurModalView.h"
#include "platform/device/Device.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/Screen.h"
#include "skyview/OVSkyviewES2.h"
#include "skyview/OVViewpointManager.h"
#include "support/LogCapture.h"
#include "ui/OVDisplayManager.h"
#include "ui/OVParentTableViewController.h"
#include "ui/OVScreenSlots.h"
#include "ui/OVTimeWidgetView.h"
#include "ui/OVToolbarManager.h"

namespace {

namespace N = OVNotificationName;

// Names posted from now on, in order.
struct Recorder {
  explicit Recorder(const std::vector<std::string>& names) {
    token.observe(names, [this](const ov::Notification& n) { posts.push_back(std::string(n.name)); });
  }
  int count(const std::string& name) const { return static_cast<int>(std::count(posts.begin(), posts.end(), name)); }
  std::vector<std::string> posts;
  ov::ObserverToken token;
};

// A screen of a subsystem above the shell: records what it was shown in.
struct ShownIn {
  const ov::kit::View* host = nullptr;
  const ov::kit::NavigationController* nav = nullptr;
  int times = 0;
};

class FakePanel : public OVScreenPanel {
 public:
  explicit FakePanel(ShownIn& log) : m_Log(log) {}
  void show(const std::shared_ptr<ov::kit::View>& parent) override {
    m_Log.host = parent.get();
    ++m_Log.times;
  }

 private:
  ShownIn& m_Log;
};

class FakeDropdown : public OVObjectDropdownSlot {
 public:
  std::shared_ptr<ov::kit::View> view() override { return m_View; }
  void loadObjects(const std::vector<ObjectRecord>& objects) override {
    calls.push_back("load " + std::to_string(objects.size()));
  }
  size_t objectCount() const override { return count; }
  void fadeIn(double, float) override { calls.push_back("fadeIn"); }
  void fadeOut(double) override { calls.push_back("fadeOut"); }
  void start(double delay, double) override { calls.push_back("start " + std::to_string(int(delay * 10))); }
  size_t count = 0;
  std::vector<std::string> calls;

 private:
  std::shared_ptr<ov::kit::View> m_View = ov::kit::View::make(ov::kit::Rect{0, 0, 10, 10});
};

OVDisplayManager& display() { return *OVDisplayManager::existing(); }

}  // namespace

// One program for the routing tests (starting one takes a while): a small
// tablet screen, the splash kept (no settling frames); the slots emptied
// after each test.
class DisplayManagerRouting : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_Shell = new ShellHarness(160, 120);
    s_Shell->keepSplash();
    ASSERT_TRUE(s_Shell->start());
  }
  static void TearDownTestSuite() {
    delete s_Shell;
    s_Shell = nullptr;
  }
  // Each case starts with empty screen slots, whatever the program's start
  // or an earlier test filled.
  void SetUp() override { OVScreenSlots::resetForTesting(); }
  void TearDown() override {
    OVScreenSlots::resetForTesting();
    OVDisplayManager::setNotchedPhoneTest(nullptr);
  }
  ShellHarness& shell() { return *s_Shell; }
  static ShellHarness* s_Shell;
};
ShellHarness* DisplayManagerRouting::s_Shell = nullptr;

// Layout class 5 (tablet): the host straight under the window's root view,
// no navigation controller; the sky view the host's first subview, filling
// it; the host fully shown once the launch fades are done; the VR exit
// buttons parked off the screen.
TEST(DisplayManager, BuildsTheScreenOfEachLayoutClass) {
  struct Case {
    bool phone;
    int layoutClass;
  };
  for (const Case c : {Case{false, 5}, Case{true, 3}}) {
    SCOPED_TRACE(c.phone ? "phone" : "tablet");
    ShellHarness shell(c.phone ? 240 : 400, c.phone ? 427 : 300, {}, c.phone);
    shell.showControls();
    shell.keepSplash();
    ASSERT_TRUE(shell.start());
    shell.frames(40);  // the host's fade
    OVDisplayManager& dm = display();
    EXPECT_EQ(dm.layoutClass(), c.layoutClass);
    const ov::kit::View& host = *dm.hostView();
    EXPECT_EQ(host.subviews().front().get(), dm.getSkyView());
    EXPECT_EQ(dm.getSkyView()->frame(), host.bounds());
    EXPECT_FLOAT_EQ(host.alpha(), 1);
    EXPECT_TRUE(dm.isSkyOnScreen());
    EXPECT_EQ(dm.vrCloseButtonLeft()->frame().origin(), (ov::kit::Point{-50, -50}));
    EXPECT_EQ(getToolbarHeight(), 55);
    // The toolbar manager comes with the screen: its hamburger button is on it.
    ASSERT_NE(OVToolbarManager::existing(), nullptr);
    EXPECT_EQ(OVToolbarManager::existing()->hamburgerButton()->rootAncestor(),
              ov::kit::Screen::main().rootView().get());
    if (c.layoutClass == 3) {
      ASSERT_NE(dm.navController(), nullptr);
      EXPECT_TRUE(dm.navController()->isNavigationBarHidden());
      EXPECT_EQ(host.superview()->rootAncestor(), ov::kit::Screen::main().rootView().get());
      // A pushed screen covers the sky: it is not drawn; back at the root it is.
      dm.showViewController(std::make_shared<ov::kit::ViewController>(), true);
      shell.frames(30);
      EXPECT_FALSE(dm.isSkyOnScreen());
      postNotification(N::lockTarget);
      shell.frames(30);
      EXPECT_TRUE(dm.isSkyOnScreen());
    } else {
      EXPECT_EQ(dm.navController(), nullptr);
      EXPECT_EQ(host.superview(), dm.rootView().get());
      // Nothing to pop or push in this layout.
      dm.showViewController(std::make_shared<ov::kit::ViewController>(), true);
      postNotification(N::lockTarget);
      postNotification(N::popToFront);
      EXPECT_TRUE(dm.isSkyOnScreen());
    }
  }
}

// The routing table: each name runs its row once.
TEST_F(DisplayManagerRouting, RoutesTheScreenNamesToItsOperations) {
  OVDisplayManager& dm = display();
  OVPrefs& prefs = OVPrefs::getObject();
  EXPECT_EQ(dm.welcomeAlert(), nullptr);  // started before: no first-run question

  // "showPlanetariumClock" toggles the time strip and flag 113.
  const bool before = dm.clockVisible();
  postNotification(N::showPlanetariumClock);
  EXPECT_EQ(dm.clockVisible(), !before);
  EXPECT_EQ(prefs.isOn(OVPrefFlag::TimeStrip), !before);
  postNotification(N::showPlanetariumClock);
  EXPECT_EQ(dm.clockVisible(), before);

  // "updatedVRMode": on (flag 89, shy mode), the field of view set to 60
  // degrees the first time only; off again.
  Recorder shy({N::enterShyMode, N::exitShyMode});
  OVViewpointManager& vm = OVViewpointManager::getObject();
  vm.setFOV(-1, 1, 0.5);
  postNotification(N::updatedVRMode);
  EXPECT_TRUE(prefs.isOn(OVPrefFlag::VRSplitView));
  EXPECT_NEAR(vm.getFOV(-1, 2), std::numbers::pi / 3, 1e-9);
  postNotification(N::updatedVRMode);
  EXPECT_FALSE(prefs.isOn(OVPrefFlag::VRSplitView));
  vm.setFOV(-1, 1, 0.5);
  postNotification(N::updatedVRMode);
  EXPECT_NEAR(vm.getFOV(-1, 2), 0.5, 1e-9);
  postNotification(N::updatedVRMode);
  EXPECT_EQ(shy.posts, (std::vector<std::string>{N::enterShyMode, N::exitShyMode, N::enterShyMode, N::exitShyMode}));
  // A VR exit button posts "updatedVRMode"; another button changes nothing.
  Recorder vr({N::updatedVRMode});
  dm.clickedOnAnimatedButton(*dm.vrCloseButtonRight());
  OVButton other;
  dm.clickedOnAnimatedButton(other);
  EXPECT_EQ(vr.count(N::updatedVRMode), 1);
  postNotification(N::updatedVRMode);  // the button's post turned VR on: off again

  // "showSpinner" / "hideSpinner": the activity indicator in the host.
  postNotification(N::showSpinner);
  ASSERT_TRUE(dm.spinner());
  EXPECT_TRUE(dm.spinner()->isAnimating());
  EXPECT_EQ(dm.spinner()->superview(), dm.hostView().get());
  postNotification(N::hideSpinner);
  EXPECT_TRUE(dm.spinner()->isHidden());

  // "presentationMode": the touch markers follow flag 131.
  prefs.turnOn(OVPrefFlag::PresentationMode);
  postNotification(N::presentationMode);
  EXPECT_TRUE(ov::kit::Screen::main().touchMarkersOn());
  prefs.turnOff(OVPrefFlag::PresentationMode);
  postNotification(N::presentationMode);
  EXPECT_FALSE(ov::kit::Screen::main().touchMarkersOn());
}

// The screens of the subsystems above the shell: an empty slot does nothing
// and is logged once; a filled one is shown in the sky view (the root view
// for onboarding) with no navigation controller in layout class 5; the mini
// window and the legend are made once and shown on every ask.
TEST_F(DisplayManagerRouting, ShowsTheScreensOfTheSlotsAndLogsAnEmptySlotOnce) {
  OVDisplayManager& dm = display();
  {
    ovtest::LogCapture log(ov::LogLevel::Info);
    postNotification(N::showHelp);
    postNotification(N::showHelp);
    postNotification(N::overviewOn);
    int helpLines = 0;
    for (const std::string& line : log.lines()) helpLines += line.find("no help in this build") != std::string::npos;
    EXPECT_EQ(helpLines, 1);
  }
  ShownIn help, news, onboarding, mini, legend;
  int miniMade = 0;
  OVScreenSlots::setHelp([&](const std::shared_ptr<ov::kit::View>& h, ov::kit::NavigationController* n) {
    help = {h.get(), n, help.times + 1};
  });
  OVScreenSlots::setNews([&](const std::shared_ptr<ov::kit::View>& h, ov::kit::NavigationController* n) {
    news = {h.get(), n, news.times + 1};
  });
  OVScreenSlots::setOnboarding([&](const std::shared_ptr<ov::kit::View>& h, ov::kit::NavigationController* n) {
    onboarding = {h.get(), n, onboarding.times + 1};
  });
  OVScreenSlots::setMiniWindow([&] {
    ++miniMade;
    return std::make_shared<FakePanel>(mini);
  });
  OVScreenSlots::setLegend([&] { return std::make_shared<FakePanel>(legend); });
  postNotification(N::showHelp);
  postNotification(N::showNSNList);
  postNotification(N::showOnboarding);
  postNotification(N::overviewOn);
  postNotification(N::overviewOn);
  postNotification(N::overviewLegendOn);
  const ov::kit::View* sky = dm.getSkyView();
  EXPECT_EQ(help.host, sky);
  EXPECT_EQ(help.nav, nullptr);
  EXPECT_EQ(news.host, sky);
  EXPECT_EQ(onboarding.host, dm.rootView().get());
  EXPECT_EQ(miniMade, 1);
  EXPECT_EQ(mini.times, 2);
  EXPECT_EQ(mini.host, sky);
  EXPECT_EQ(legend.times, 1);

  // The tutorial slot: "showTutorial".
  int tutorials = 0;
  OVScreenSlots::setTutorial([&] { ++tutorials; });
  dm.showTutorial();
  EXPECT_EQ(tutorials, 1);
}

// The What's Up chart in and out: faded in over the host below the time
// strip (with sound 7 and the sky's swipe stopped), and faded out again with
// the strip coming back over the host.
TEST_F(DisplayManagerRouting, SwitchesBetweenTheSkyAndTheChart) {
  OVDisplayManager& dm = display();
  postNotification(N::showWUFromObservatory);  // no chart in this build: nothing happens
  EXPECT_EQ(dm.whatsUpController(), nullptr);

  auto chart = std::make_shared<ov::kit::ViewController>();
  int asked = 0;
  OVScreenSlots::setWhatsUpChart([&] {
    ++asked;
    return chart;
  });
  postNotification(N::showWUFromObservatory);
  const ov::kit::View& host = *dm.hostView();
  ASSERT_EQ(chart->view()->superview(), &host);
  const auto& views = host.subviews();
  const auto at = [&](const ov::kit::View* v) {
    return std::find_if(views.begin(), views.end(), [v](const auto& p) { return p.get() == v; }) - views.begin();
  };
  EXPECT_EQ(at(chart->view().get()) + 1, at(OVTimeWidgetView::existing()));
  EXPECT_FLOAT_EQ(chart->view()->presentedAlpha(), 0);
  shell().frames(40);
  EXPECT_FLOAT_EQ(chart->view()->presentedAlpha(), 1);

  postNotification(N::showPlanetariumDisplayFromWU);
  EXPECT_EQ(OVTimeWidgetView::existing()->superview(), dm.rootView().get());
  shell().frames(40);
  EXPECT_EQ(chart->view()->superview(), nullptr);
  EXPECT_FLOAT_EQ(OVTimeWidgetView::existing()->presentedAlpha(), 1);
  EXPECT_EQ(asked, 2);
}

// The favourites drop-down: made from the attribute rows when flag 130 is
// on; with no favourites the request shows the favourites alert and leaves
// the drop-down closed; a refresh with flag 130 off changes nothing.
TEST_F(DisplayManagerRouting, OpensTheFavouritesDropDownOnlyWithFavourites) {
  auto dropdown = std::make_shared<FakeDropdown>();
  ov::kit::Rect madeAt;
  float tile = 0;
  OVScreenSlots::setFavoritesDropdown(
      [&](ov::kit::Rect frame, const std::string& name, const std::vector<ObjectRecord>&, float size) {
        EXPECT_EQ(name, "Favorites");
        madeAt = frame;
        tile = size;
        return dropdown;
      });
  OVPrefs& prefs = OVPrefs::getObject();
  prefs.turnOff(OVPrefFlag::FavouritesMenu);
  postNotification(N::showFavoritesMenu);
  postNotification(N::refreshAttributeDisplays);
  EXPECT_EQ(display().favoritesDropdown(), nullptr);

  prefs.turnOn(OVPrefFlag::FavouritesMenu);
  postNotification(N::showFavoritesMenu);
  ASSERT_EQ(display().favoritesDropdown(), dropdown);
  EXPECT_EQ(madeAt, (ov::kit::Rect{80, 70, 128, 1000}));
  EXPECT_EQ(tile, 55);                   // a tablet
  EXPECT_TRUE(dropdown->calls.empty());  // no favourites: the alert, not the menu

  dropdown->count = 2;
  postNotification(N::showFavoritesMenu);
  EXPECT_EQ(dropdown->calls, (std::vector<std::string>{"load 0", "fadeIn", "start 35"}));
  dropdown->calls.clear();
  dropdown->count = 0;
  postNotification(N::refreshAttributeDisplays);
  EXPECT_EQ(dropdown->calls, (std::vector<std::string>{"load 0", "fadeOut"}));
  dropdown->calls.clear();
  prefs.turnOff(OVPrefFlag::FavouritesMenu);
  postNotification(N::refreshAttributeDisplays);
  EXPECT_TRUE(dropdown->calls.empty());
  postNotification(N::showFavoritesMenu);
  EXPECT_EQ(dropdown->calls, (std::vector<std::string>{"fadeOut"}));
}

// A fresh folder is a first run: the question is asked over the host, in
// the words drawn in its box; "Later" posts "startLocationServices" and shows
// no tutorial, "Yes" shows it.
TEST(DisplayManager, AsksAFirstTimeUserAboutTheTutorial) {
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "Yes" : "Later");
    ShellHarness shell(160, 120, {}, false, /*firstRun=*/true);
    shell.keepSplash();
    ASSERT_TRUE(shell.start());
    int tutorials = 0;
    OVScreenSlots::setTutorial([&] { ++tutorials; });
    Recorder later({N::startLocationServices});
    const auto& alert = display().welcomeAlert();
    ASSERT_TRUE(alert);
    ASSERT_TRUE(alert->button1() && alert->button2());
    shell.frames(30);
    texttest::Walk drawn;
    ov::kit::View& root = *ov::kit::Screen::main().rootView();
    drawn.visit(*alert, 1, texttest::windowRect(root, root.bounds()));
    std::string texts = "\n";
    for (const texttest::Text& t : drawn.texts) texts += t.text + "\n";
    EXPECT_NE(texts.find("\nSince this is your first time, would you like to see the tutorial?\n"), std::string::npos)
        << texts;
    if (yes)
      alert->button1Clicked();
    else
      alert->button2Clicked();
    shell.frames(60);
    EXPECT_EQ(tutorials, yes ? 1 : 0);
    EXPECT_EQ(later.count(N::startLocationServices), yes ? 0 : 1);
  }
}

// A notched phone (none is, but the test says yes): the window's frame
// alternates between its two frames as the orientation turns, and the
// screen size stored with it.
TEST_F(DisplayManagerRouting, TheNotchedPhoneStepsAlternateTheWindowFrame) {
  OVDisplayManager::setNotchedPhoneTest([] { return true; });
  ov::Device::setScreen(375, 812, 1);
  EXPECT_EQ(display().adjustScreenSizeForIPhoneX(), (ov::kit::Rect{0, 30, 375, 752}));
  ov::Device::setScreen(812, 375, 1);
  postNotification(N::orientationChanged);
  float w = 0, h = 0;
  getScreenSize(w, h);
  EXPECT_EQ(w, 752);
  EXPECT_EQ(h, 375);
  // A table screen keeps its bar 44 points high after every turn, and
  // listens once however often it is shown.
  class Table : public OVParentTableViewController {};
  auto table = std::make_shared<Table>();
  ov::kit::NavigationController nav(table);
  nav.view();
  nav.navigationBar().setFrame({0, 0, 300, 60});
  table->viewWillAppear(false);
  table->viewWillAppear(false);
  EXPECT_EQ(nav.navigationBar().frame().height, 44);
  nav.navigationBar().setFrame({0, 0, 300, 60});
  postNotification(N::orientationChanged);
  EXPECT_EQ(nav.navigationBar().frame().height, 44);
}

// A resize reaches the root controller once, before the next frame: the new
// size is stored before the one "orientationChanged"; an empty (minimised)
// size is no resize.
TEST_F(DisplayManagerRouting, AResizeStoresTheSizeBeforeItsOnePost) {
  std::vector<std::pair<float, float>> seen;
  ov::ObserverToken token;
  token.observe({N::orientationChanged}, [&](const ov::Notification&) {
    float w = 0, h = 0;
    getScreenSize(w, h);
    seen.emplace_back(w, h);
  });
  auto resize = [&](int w, int h) {
    ov::SurfaceEvent e;
    e.kind = ov::SurfaceEvent::Kind::Resized;
    e.width = w;
    e.height = h;
    shell().shell().surface().queueEvent(e);
  };
  resize(0, 0);
  shell().frames(2);
  EXPECT_TRUE(seen.empty());
  shell().shell().surface().resize(240, 320);
  resize(200, 200);
  resize(240, 320);
  shell().frames(1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], (std::pair<float, float>{240, 320}));
  EXPECT_EQ(getOrientation(), 1);
  EXPECT_EQ(display().hostView()->frame(), (ov::kit::Rect{0, 0, 240, 320}));
}
