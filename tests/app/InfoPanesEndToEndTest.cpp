// The object-information screens in the running program: a long press on
// M42 opens its popup with the fan of its record, and a tap on its info
// button opens its pane: in the shared window, or on a phone pushed on the
// main navigation under its bar. The VR split, chosen from the menus, hides
// the pick's marks until its exit cross ends it.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>

#include "MenuRows.h"
#include "ShellHarness.h"
#include "astro/Units.h"
#include "core/OVPrefs.h"
#include "platform/foundation/NotificationCenter.h"
#include "info/OVDataPaneManager.h"
#include "info/OVInfoPickPopup.h"
#include "layers/CGLDSOCollection.h"
#include "layers/OVDSOManager.h"
#include "platform/kit/Screen.h"
#include "skyview/OVPickHighlightCursor.h"
#include "skyview/OVPickManager.h"
#include "skyview/OVSkyviewES2.h"
#include "skyview/OVViewpointManager.h"
#include "ui/OVDisplayManager.h"
#include "ui/OVDataPaneDraggable.h"
#include "ui/OVToolbarManager.h"

namespace {
constexpr int kInfoPanesW = 640, kInfoPanesH = 480;
}  // namespace

namespace {

// The program aimed at M42 (J2000, the Messier list's place) in the middle
// of a 4-degree chart, deep sky only.
void aimAtM42(ShellHarness& shell) {
  shell.deepSkyChart();
  OVViewpointManager::getObject().setFOV(OVViewpointManager::kCurrentViewpoint, 1, 4.0 * kRadiansPerDegree);
  OVViewpointManager::getObject().aimAtRADec(nullptr, 0, J2000RaDec{1.462913162405997, -0.09406839854568326}, 0, false,
                                             false);
  shell.frames(3);
}

// The same and a long press on it.
OVInfoPickPopup* holdOnM42(ShellHarness& shell, float w, float h) {
  aimAtM42(shell);
  shell.hold({w / 2.0f, h / 2.0f}, 0.5);
  shell.frames(120);  // the popup grows over a second, its rows over two
  OVPickManager* picks = OVPickManager::existing();
  if (!picks || picks->getNumberOfPickedObjects() != 1) return nullptr;
  return dynamic_cast<OVInfoPickPopup*>(picks->pickedObjects()[0]->popup());
}

}  // namespace

TEST(InfoPanesEndToEnd, ALongPressOnM42ShowsItsPopupAndInfoOpensItsPane) {
  ShellHarness shell(kInfoPanesW, kInfoPanesH, "orvane://commandURL?year=2025&month=1&day=15&hour=21&GMT=1");
  shell.emptyLayersBut({OVSkyLayerSlot::DeepSky, OVSkyLayerSlot::PickHighlight});
  ASSERT_TRUE(shell.start());
  OVInfoPickPopup* popup = holdOnM42(shell, kInfoPanesW, kInfoPanesH);
  ASSERT_NE(popup, nullptr) << "one pick, with the information screens' popup";
  EXPECT_TRUE(popup->isVisible());
  EXPECT_TRUE(popup->getView()->isDescendantOf(ov::kit::Screen::main().rootView().get()));
  OVDataFan& fan = popup->fanController().fan();
  EXPECT_EQ(fan.value(0).text().substr(0, 3), "M42");
  EXPECT_FLOAT_EQ(fan.value(0).presentedAlpha(), 1.0f);
  EXPECT_EQ(popup->sidebar().record().count("uuid"), 1u);

  // Info, tapped where it shows.
  EXPECT_TRUE(shell.finger().tap(popup->sidebar().infoButton()));
  shell.frames(30);
  OVDataPaneManager* panes = OVDataPaneManager::existing();
  ASSERT_TRUE(panes);
  ASSERT_TRUE(panes->sharedWindow());
  EXPECT_TRUE(panes->sharedWindow()->getDraggableView()->isDescendantOf(ov::kit::Screen::main().rootView().get()));
  auto pane = panes->getDSODataViewController(true);
  EXPECT_EQ(pane->rowTexts(0)[0], "ID=M42 (Great Orion Nebula)");
  EXPECT_EQ(pane->rowTexts(0)[1], "Constellation=Orion");
}

// On a phone, info pushes the pane on the main navigation under its bar (no
// floating window); Back returns to the sky.
TEST(InfoPanesEndToEnd, OnAPhoneInfoPushesThePaneOnTheMainNavigation) {
  constexpr int kPhoneW = 375, kPhoneH = 667;
  ShellHarness shell(kPhoneW, kPhoneH, "orvane://commandURL?year=2025&month=1&day=15&hour=21&GMT=1", true);
  shell.emptyLayersBut({OVSkyLayerSlot::DeepSky, OVSkyLayerSlot::PickHighlight});
  ASSERT_TRUE(shell.start());
  OVDisplayManager& display = OVDisplayManager::getObject();
  ov::kit::NavigationController* nav = display.navController();
  ASSERT_NE(nav, nullptr);
  const auto host = nav->topViewController();
  EXPECT_TRUE(nav->isNavigationBarHidden());

  OVInfoPickPopup* popup = holdOnM42(shell, kPhoneW, kPhoneH);
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(shell.finger().tap(popup->sidebar().infoButton()));
  shell.frames(40);
  OVDataPaneManager* panes = OVDataPaneManager::existing();
  ASSERT_TRUE(panes);
  auto pane = panes->getDSODataViewController(true);
  EXPECT_EQ(nav->topViewController(), pane) << "pushed on the main navigation";
  EXPECT_FALSE(nav->isNavigationBarHidden());
  EXPECT_TRUE(!panes->sharedWindow() || !panes->sharedWindow()->getDraggableView()->superview())
      << "no floating window on a phone";
  const ov::kit::Point paneTop = pane->view()->convertToWindow({0, 0});
  const ov::kit::Point barTop = nav->navigationBar().convertToWindow({0, 0});
  EXPECT_GE(paneTop.y, barTop.y + ov::kit::NavigationController::kBarHeight - 0.5f) << "under the bar";
  EXPECT_EQ(pane->rowTexts(0)[0], "ID=M42 (Great Orion Nebula)");

  // Back: the sky again.
  EXPECT_TRUE(shell.finger().tap(nav->backButton()));
  shell.frames(40);
  EXPECT_EQ(nav->topViewController(), host);
  EXPECT_EQ(pane->navigationController(), nullptr) << "the pane left the stack";
}

// A drag that starts on the popup's star moves the popup and leaves the
// favourite as it was; a tap on the star then marks it (1024 x 768).
TEST(InfoPanesEndToEnd, DraggingThePopupByItsStarMovesItAndOnlyATapMarksTheFavourite) {
  constexpr int kWide = 1024, kTall = 768;
  ShellHarness shell(kWide, kTall, "orvane://commandURL?year=2025&month=1&day=15&hour=21&GMT=1");
  shell.emptyLayersBut({OVSkyLayerSlot::DeepSky, OVSkyLayerSlot::PickHighlight});
  ASSERT_TRUE(shell.start());
  OVInfoPickPopup* popup = holdOnM42(shell, kWide, kTall);
  ASSERT_NE(popup, nullptr);
  OVPickSidebarViewController& sidebar = popup->sidebar();
  ASSERT_FALSE(sidebar.showsFavorite());
  ovtest::ScreenFinger finger = shell.finger();
  const ov::kit::Point before = popup->getView()->convertToWindow({0, 0});
  const ov::kit::Point star = ovtest::ScreenFinger::centreOf(sidebar.favoriteButton());
  struct Drag {
    const char* what;
    ov::kit::Point by;
  } drags[] = {{"away", {-160, 90}}, {"and back where it began", {160, -90}}};
  ov::kit::Point moved = before;
  for (const Drag& d : drags) {
    SCOPED_TRACE(d.what);
    EXPECT_TRUE(finger.drag(sidebar.favoriteButton(), d.by));
    shell.frames(30);
    const ov::kit::Point now = popup->getView()->convertToWindow({0, 0});
    EXPECT_NEAR(now.x - moved.x, d.by.x, 1.0f) << "the popup went with the finger";
    EXPECT_NEAR(now.y - moved.y, d.by.y, 1.0f);
    moved = now;
    EXPECT_FALSE(sidebar.showsFavorite()) << "a drag is not a tap";
    EXPECT_EQ(ov::getInt(sidebar.record(), "favorite").value_or(0), 0);
  }
  EXPECT_NEAR(ovtest::ScreenFinger::centreOf(sidebar.favoriteButton()).x, star.x, 1.0f);

  EXPECT_TRUE(finger.tap(sidebar.favoriteButton()));
  shell.frames(30);
  EXPECT_TRUE(sidebar.showsFavorite()) << "a tap marks it";
  EXPECT_EQ(ov::getInt(sidebar.record(), "favorite").value_or(0), 1);
}

// A drag from M42 that sets off slowly (a quarter of a point to two points a frame,
// each move a frame apart in the program's time) turns the sky and picks
// nothing; a hold there then picks it (1024 x 768, the shipped settings'
// pick delay).
TEST(InfoPanesEndToEnd, ASlowDragFromM42TurnsTheSkyAndPicksNothing) {
  constexpr int kWide = 1024, kTall = 768;
  ShellHarness shell(kWide, kTall, "orvane://commandURL?year=2025&month=1&day=15&hour=21&GMT=1");
  shell.emptyLayersBut({OVSkyLayerSlot::DeepSky, OVSkyLayerSlot::PickHighlight});
  ASSERT_TRUE(shell.start());
  int presses = 0;
  ov::ObserverToken token;
  token.observe({"longPressStart"}, [&](const ov::Notification&) { ++presses; });
  ovtest::ScreenFinger finger = shell.finger();
  const ov::kit::Point centre{kWide / 2.0f, kTall / 2.0f};
  for (const float perFrame : {0.25f, 0.4f, 1.0f, 2.0f}) {
    SCOPED_TRACE(perFrame);
    aimAtM42(shell);
    double ra0 = 0, dec0 = 0, ra1 = 0, dec1 = 0;
    OVViewpointManager::getObject().getRADecNew(0, ra0, dec0);
    constexpr float kBy = 40;
    finger.dragAt(centre, {kBy, 0}, static_cast<int>(kBy / perFrame), 0.2);
    shell.frames(30);
    OVViewpointManager::getObject().getRADecNew(0, ra1, dec1);
    const double turned =
        std::acos(std::sin(dec0) * std::sin(dec1) + std::cos(dec0) * std::cos(dec1) * std::cos(ra1 - ra0)) /
        kRadiansPerDegree;
    EXPECT_GT(turned, 0.05) << "the sky turned with the drag";
    EXPECT_EQ(presses, 0) << "no pick began";
    OVPickManager* picks = OVPickManager::existing();
    EXPECT_TRUE(!picks || picks->getNumberOfPickedObjects() == 0);
  }
  // Held still there, it picks.
  aimAtM42(shell);
  finger.longPressAt(centre, 0.5);
  shell.frames(30);
  EXPECT_EQ(presses, 1);
  ASSERT_NE(OVPickManager::existing(), nullptr);
  EXPECT_EQ(OVPickManager::existing()->getNumberOfPickedObjects(), 1);
}

// The VR split picks nothing, so a pick's marks made before it would stand
// still over one eye: chosen by taps (main menu > Extras > Demos > VR), the
// split hides the cross-hair and the popup, and a tap where the popup's info
// button was reaches nothing of it; the split's exit cross brings both back
// (1024 x 768 and 800 x 600, with the bar and the controls as users have them).
TEST(InfoPanesEndToEnd, TheVRSplitChosenFromTheMenusHidesThePickUntilItsExitCrossIsTapped) {
  for (const auto& [w, h] : {std::pair{1024, 768}, std::pair{800, 600}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    ShellHarness shell(w, h, "orvane://commandURL?year=2025&month=1&day=15&hour=21&GMT=1");
    shell.emptyLayersBut({OVSkyLayerSlot::DeepSky, OVSkyLayerSlot::PickHighlight});
    shell.showToolbar();
    shell.showControls();
    ASSERT_TRUE(shell.start());
    OVInfoPickPopup* popup = holdOnM42(shell, static_cast<float>(w), static_cast<float>(h));
    ASSERT_NE(popup, nullptr);
    const OVPickHighlightCursor& cursor = *OVPickManager::existing()->pickedObjects()[0];
    auto shown = [&] { return !cursor.cursorImageView()->isHidden() && !popup->getView()->isHidden(); };
    ASSERT_TRUE(shown());
    ovtest::ScreenFinger finger = shell.finger();
    ASSERT_TRUE(finger.reaches(popup->sidebar().infoButton()));

    ASSERT_TRUE(menurows::tapMenuPath(shell, {"Extras", "Demos"}));
    auto demos = menurows::menus().demoSelectionMenu();
    ASSERT_TRUE(demos && demos->isShown());
    ASSERT_TRUE(menurows::tapMenuPath(shell, {"Extras", "Demos", "VR"}));
    shell.frames(30);
    ASSERT_TRUE(OVPrefs::getObject().isOn(OVPrefFlag::VRSplitView)) << "the VR row turned the split on";
    EXPECT_TRUE(cursor.cursorImageView()->isHidden()) << "the cross-hair hides in the split";
    EXPECT_TRUE(popup->getView()->isHidden()) << "the popup hides in the split";
    EXPECT_FALSE(finger.reaches(popup->sidebar().infoButton())) << "nothing of the popup takes a tap";
    EXPECT_EQ(OVPickManager::existing()->getNumberOfPickedObjects(), 1) << "the pick is kept for later";

    ASSERT_TRUE(finger.tap(*OVDisplayManager::getObject().vrCloseButtonLeft()));
    shell.frames(30);
    ASSERT_FALSE(OVPrefs::getObject().isOn(OVPrefFlag::VRSplitView)) << "the exit cross ended the split";
    EXPECT_TRUE(shown()) << "the cross-hair and the popup are back";
  }
}
