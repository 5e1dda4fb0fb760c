// Screens hear when they come back on top, driven by taps. On a phone each
// screen the main menu or the help list pushes on the main navigation comes
// back off it with the bar's Back button, and then the sky fills the window
// again with no navigation bar left over it (the host hides the bar when it
// hears that it is on top again). On a tablet the help and settings windows,
// closed and shown again, show fresh values: About the place now in use, a
// settings screen the flags now set.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <typeinfo>

#include "astro/Units.h"
#include "MenuRows.h"
#include "ShellHarness.h"
#include "core/FlatPillButton.h"
#include "core/OVPrefs.h"
#include "core/OVPrefsManager.h"
#include "core/OVState.h"
#include "core/RNBlurModalView.h"
#include "core/RNCloseButton.h"
#include "info/OVDataPaneManager.h"
#include "info/OVInfoPickPopup.h"
#include "catalogue/OVFindManager.h"
#include "info/OVFindViewController.h"
#include "online/OVInfoViewController.h"
#include "online/OVHelpManager.h"
#include "online/OVHelpTopicViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kit/Button.h"
#include "platform/kit/Screen.h"
#include "settings/OVPrefsViewController.h"
#include "platform/kit/TableView.h"
#include "settings/OVMarkerPrefsViewController.h"
#include "settings/OVPrefsCell2.h"
#include "settings/OVPrefsTopicViewController.h"
#include "skyview/OVPickManager.h"
#include "skyview/OVSkyviewES2.h"
#include "skyview/OVViewpointManager.h"
#include "ui/OVDisplayManager.h"
#include "ui/OVDraggable.h"
#include "ui/OVDraggableView.h"
#include "ui/OVEmptyViewController.h"
#include "ui/OVToolbarManager.h"

namespace {

constexpr int kWidth = 375, kHeight = 667;
RNBlurModalView* findAlert(ov::kit::View& v) {
  if (v.isHidden() || v.alpha() <= 0) return nullptr;
  if (auto* a = dynamic_cast<RNBlurModalView*>(&v)) return a;
  for (const auto& sub : v.subviews())
    if (auto* a = findAlert(*sub)) return a;
  return nullptr;
}

// A tap on a table's row.
void tapRow(ShellHarness& shell, ovtest::ScreenFinger&, ov::kit::TableView& table, int row) {
  ASSERT_TRUE(shell.tapRow(table, {0, row}));
}

class PhoneNavigation : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Shell.showToolbar();
    m_Shell.showControls();
    ASSERT_TRUE(m_Shell.start());
    m_Shell.frames(5);
    ASSERT_NE(nav(), nullptr) << "a phone's sky sits under the main navigation";
  }

  ov::kit::NavigationController* nav() { return OVDisplayManager::getObject().navController(); }
  bool skyOnTop() { return nav()->topViewController() == OVDisplayManager::getObject().getRootViewController(); }

  void menuRow(const std::string& title) { ASSERT_TRUE(menurows::tapMenuPath(m_Shell, {title})); }

  // A tap on the row of the help topic list whose type is `type`.
  void helpRow(const std::string& type) {
    const auto& list = OVHelpTopicViewController::getObject();
    ASSERT_EQ(nav()->topViewController(), list);
    ov::kit::TableView* table = findTable(*list->view());
    ASSERT_NE(table, nullptr);
    const int row = helpTopicRow(type);
    ASSERT_GE(row, 0) << type;
    tapRow(m_Shell, m_Finger, *table, row);
  }

  // An alert the screen raised (News without its service) is answered with
  // a tap on its first button or its close button.
  void answerAlerts() {
    for (int i = 0; i < 3; ++i) {
      RNBlurModalView* alert = findAlert(*ov::kit::Screen::main().rootView());
      if (!alert) return;
      ov::kit::View* button = alert->button1() ? static_cast<ov::kit::View*>(alert->button1().get())
                                               : static_cast<ov::kit::View*>(alert->dismissButton().get());
      ASSERT_NE(button, nullptr);
      m_Finger.tap(*button);
      m_Shell.frames(60);
    }
  }

  // Taps Back until the sky is on top again (at most `pops` times).
  void backToTheSky(int pops) {
    for (int i = 0; i < pops && !skyOnTop(); ++i) {
      answerAlerts();
      ov::kit::Button& back = nav()->backButton();
      ASSERT_FALSE(back.isHidden());
      ov::kit::View* over = ovtest::ScreenFinger::viewAt(ovtest::ScreenFinger::centreOf(back));
      EXPECT_TRUE(m_Finger.tap(back)) << "the Back button is under the finger, not "
                                      << (over ? typeid(*over).name() : "nothing");
      m_Shell.frames(40);
    }
    ASSERT_TRUE(skyOnTop());
  }

  // The sky after the last pop: the whole window, no bar over it.
  void expectTheSkyAlone(const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_TRUE(nav()->isNavigationBarHidden());
    EXPECT_TRUE(nav()->navigationBar().isHidden());
    const OVSkyviewES2& sky = *OVDisplayManager::getObject().getSkyView();
    const ov::kit::Point origin = sky.convertToWindow({sky.bounds().x, sky.bounds().y});
    EXPECT_EQ((ov::kit::Rect{origin.x, origin.y, sky.width(), sky.height()}),
              (ov::kit::Rect{0, 0, static_cast<float>(kWidth), static_cast<float>(kHeight)}));
    EXPECT_TRUE(OVDisplayManager::getObject().isSkyOnScreen());
  }

  ShellHarness m_Shell{kWidth, kHeight, {}, /*phone=*/true};
  ovtest::ScreenFinger m_Finger = m_Shell.finger();
};

}  // namespace

TEST_F(PhoneNavigation, BackFromEachPushedScreenLeavesTheSkyAlone) {
  struct Case {
    const char* what;
    const char* menuRow;
    const char* helpType;  // then a row of the help list, or none
    int pops;
  };
  const Case cases[] = {
      {"help", "Help", nullptr, 1},
      {"news", "News", nullptr, 1},
      {"settings", "Settings", nullptr, 1},
      {"find", "Find", nullptr, 1},
      {"about", "Help", "about", 2},
      {"inbox", "Help", "messageinbox", 2},
      {"onboarding", "Help", "onboardingTest", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    menuRow(c.menuRow);
    ASSERT_FALSE(skyOnTop()) << "the screen was pushed";
    EXPECT_FALSE(nav()->isNavigationBarHidden()) << "its bar shows";
    if (c.helpType) {
      const size_t depth = nav()->viewControllers().size();
      helpRow(c.helpType);
      EXPECT_GT(nav()->viewControllers().size(), depth) << "the row pushed its screen";
    }
    backToTheSky(c.pops);
    expectTheSkyAlone(c.what);
  }
}

// The data pane, opened as a user opens it: a hold on M42 (the shipped
// catalogue's, in the middle of a 4-degree chart) and a tap on its popup's
// info; on a phone the pane is pushed under the bar, and Back leaves the sky.
TEST_F(PhoneNavigation, BackFromAPaneOpenedByAHoldLeavesTheSkyAlone) {
  OVPrefs& prefs = OVPrefs::getObject();
  for (OVPrefFlag flag : {OVPrefFlag::CompassAiming, OVPrefFlag::Slew, OVPrefFlag::Clear, OVPrefFlag::NGCObjects})
    prefs.turnOff(flag);
  for (OVPrefFlag flag : {OVPrefFlag::ChartMode, OVPrefFlag::QuickPickOnTap, OVPrefFlag::DeepSky}) prefs.turnOn(flag);
  m_Shell.frames(2);
  OVViewpointManager::getObject().setFOV(OVViewpointManager::kCurrentViewpoint, 1, 4.0 * kRadiansPerDegree);
  OVViewpointManager::getObject().aimAtRADec(nullptr, 0, J2000RaDec{1.462913162405997, -0.09406839854568326}, 0, false,
                                             false);
  m_Shell.frames(3);
  m_Finger.longPressAt({kWidth / 2.0f, kHeight / 2.0f}, 0.5);
  m_Shell.frames(120);
  OVPickManager* picks = OVPickManager::existing();
  ASSERT_TRUE(picks && picks->getNumberOfPickedObjects() == 1) << "the hold picked";
  auto* popup = dynamic_cast<OVInfoPickPopup*>(picks->pickedObjects()[0]->popup());
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(ov::getString(popup->sidebar().record(), "bestname").value_or(""), "M42");
  EXPECT_TRUE(m_Finger.tap(popup->sidebar().infoButton()));
  m_Shell.frames(40);
  ASSERT_FALSE(skyOnTop()) << "the pane was pushed";
  EXPECT_FALSE(nav()->isNavigationBarHidden()) << "its bar shows";
  OVDataPaneManager* panes = OVDataPaneManager::existing();
  ASSERT_NE(panes, nullptr);
  EXPECT_EQ(nav()->topViewController(), panes->getDSODataViewController(true));
  backToTheSky(1);
  expectTheSkyAlone("pane");
}

namespace {

// A tablet: the help and the settings float in windows over the sky.
class FloatingWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Shell.showToolbar();
    ASSERT_TRUE(m_Shell.start());
    m_Shell.frames(5);
  }
  // A tap on a floating window's close cross.
  void close(OVDraggableView& window) {
    EXPECT_TRUE(m_Finger.tap(*window.closeButton())) << "the close cross is under the finger";
    m_Shell.frames(60);
    EXPECT_EQ(window.superview(), nullptr) << "closed";
  }

  // Help from the main menu, then About from its topic list, by taps; the
  // help window (a failure and none when a step is missing).
  OVDraggable* openAboutInTheHelpWindow() {
    if (!menurows::tapMenuPath(m_Shell, {"Help"})) return nullptr;
    OVDraggable* window = OVHelpManager::getObject().draggable();
    EXPECT_NE(window, nullptr);
    auto topics = window ? std::dynamic_pointer_cast<OVHelpTopicViewController>(window->hostedController()) : nullptr;
    EXPECT_NE(topics, nullptr);
    const int about = helpTopicRow("about");
    if (!topics || about < 0) return nullptr;
    EXPECT_TRUE(m_Shell.tapRow(topics->tableView(), {0, about}));
    return window;
  }

  ShellHarness m_Shell{1024, 768};
  ovtest::ScreenFinger m_Finger = m_Shell.finger();
};

}  // namespace

TEST_F(FloatingWindows, AboutShowsThePlaceInUseWhenTheHelpWindowIsShownAgain) {
  ov::UserDefaults& defaults = ov::UserDefaults::standard();
  defaults.set("city", "Greenwich");
  OVDraggable* window = openAboutInTheHelpWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->navigationController()->topViewController(), OVInfoViewController::getObject());
  EXPECT_NE(OVInfoViewController::getObject()->value("Location").find("(Greenwich)"), std::string::npos);
  close(*window->getDraggableView());

  // Another place while the window is away; the window again, About on top.
  defaults.set("city", "Paris");
  ASSERT_TRUE(menurows::tapMenuPath(m_Shell, {"Help"}));
  ASSERT_EQ(window->navigationController()->topViewController(), OVInfoViewController::getObject());
  EXPECT_NE(OVInfoViewController::getObject()->value("Location").find("(Paris)"), std::string::npos)
      << OVInfoViewController::getObject()->value("Location");
}

TEST_F(FloatingWindows, ASettingsScreenShowsTheFlagsSetWhileItsWindowWasAway) {
  OVPrefs::getObject().turnOff(OVPrefFlag::CelestialGrid);
  ASSERT_TRUE(menurows::tapMenuPath(m_Shell, {"Settings"}));
  auto* list = dynamic_cast<OVPrefsTopicViewController*>(OVPrefsManager::getObject().getBestViewController());
  ASSERT_NE(list, nullptr);
  ov::kit::NavigationController* nav = list->navigationController();
  ASSERT_NE(nav, nullptr);
  int markers = -1;
  for (int i = 0; i < static_cast<int>(list->topics().size()); ++i)
    if (OVPrefsTopicViewController::screenForRow(i, getAppType()) == OVPrefsTopicViewController::Screen::Markers)
      markers = i;
  ASSERT_GE(markers, 0);
  tapRow(m_Shell, m_Finger, list->tableView(), markers);
  auto screen = std::dynamic_pointer_cast<OVPrefsViewController>(nav->topViewController());
  ASSERT_NE(screen, nullptr);
  auto gridCell = [&] {
    screen->tableView().layoutIfNeeded();
    int row = -1;
    for (size_t i = 0; i < screen->menuList().size(); ++i)
      if (screen->menuList()[i].command == "celestial_grid") row = static_cast<int>(i);
    auto* cell = dynamic_cast<OVPrefsCell2*>(screen->tableView().cellForRow({0, row}));
    return cell ? cell->accessory() : -1;
  };
  EXPECT_EQ(gridCell(), OVPrefsCell2::kNone);
  ov::kit::View* v = screen->view().get();
  while (v && !dynamic_cast<OVDraggableView*>(v)) v = v->superview();
  ASSERT_NE(v, nullptr) << "the settings window";
  close(*static_cast<OVDraggableView*>(v));

  // The grid turned on elsewhere; the settings again, the screen still on top.
  OVPrefs::getObject().turnOn(OVPrefFlag::CelestialGrid);
  ASSERT_TRUE(menurows::tapMenuPath(m_Shell, {"Settings"}));
  ASSERT_EQ(nav->topViewController(), screen);
  EXPECT_EQ(gridCell(), OVPrefsCell2::kCheck);
}

namespace {
bool rectsOverlap(ov::kit::Rect a, ov::kit::Rect b) {
  return a.x < b.maxX() && b.x < a.maxX() && a.y < b.maxY() && b.y < a.maxY();
}

}  // namespace

// On a tablet a floating window's close cross and its bar's Back button lie
// apart, and its resize handle lies below the rows, not over the last one:
// the help window with About pushed, and the Find window with the Messier list.
TEST_F(FloatingWindows, TheCloseCrossBackAndResizeHandleLieApartFromTheContent) {
  OVDraggable* help = openAboutInTheHelpWindow();
  ASSERT_NE(help, nullptr);
  auto topics = std::dynamic_pointer_cast<OVHelpTopicViewController>(help->hostedController());
  ov::kit::NavigationController* nav = help->navigationController();
  ASSERT_NE(nav, nullptr);
  ASSERT_EQ(nav->topViewController(), OVInfoViewController::getObject());
  const OVDraggableView& helpWindow = *help->getDraggableView();
  ov::kit::Button& back = nav->backButton();
  ASSERT_FALSE(back.isHidden());
  EXPECT_FALSE(rectsOverlap(frameInWindow(*helpWindow.closeButton()), frameInWindow(back)))
      << "the cross over Back in the help window";
  EXPECT_TRUE(m_Finger.tap(back));
  m_Shell.frames(40);
  EXPECT_EQ(nav->topViewController(), topics) << "Back went back";
  close(*help->getDraggableView());

  ASSERT_TRUE(menurows::tapMenuPath(m_Shell, {"Find"}));
  auto* findWindow = dynamic_cast<OVDraggableView*>(OVFindManager::getObject().draggableView().get());
  ASSERT_NE(findWindow, nullptr);
  auto menu = OVFindViewController::getObject();
  ov::kit::TableView& table = menu->tableView();
  ASSERT_TRUE(findWindow->resizeButton());
  const ov::kit::Rect handle = frameInWindow(*findWindow->resizeButton());
  EXPECT_FALSE(rectsOverlap(handle, frameInWindow(table))) << "the handle over the Find menu's rows";
  EXPECT_FALSE(rectsOverlap(frameInWindow(*findWindow->closeButton()),
                            frameInWindow(menu->navigationController()->backButton())));
  EXPECT_LE(frameInWindow(table).maxY(), handle.y + 0.5f);
}
