// The hamburger button and the popup menus in the running program: a click
// opens the main menu where the manager puts it, rows post their names,
// Extras and Demos open from their rows, the title row closes everything,
// an open menu comes back at the next start, phones in landscape get the
// small menu, and a resized window keeps menu and button inside.

#include <gtest/gtest.h>

#include <cstdlib>

#include "MenuRows.h"
#include "ShellHarness.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/Screen.h"
#include "ui/OVToolbarManager.h"

namespace N = OVNotificationName;

namespace {

ShellHarness::Point middle(ov::kit::Rect r) { return {r.midX(), r.midY()}; }

using menurows::menus;
using menurows::rowPoint;

bool inside(ov::kit::Rect r, float w, float h) { return r.x >= 0 && r.y >= 0 && r.maxX() <= w && r.maxY() <= h; }

void resize(ShellHarness& shell, int w, int h) {
  shell.shell().surface().resize(w, h);
  ov::SurfaceEvent e;
  e.kind = ov::SurfaceEvent::Kind::Resized;
  e.width = w;
  e.height = h;
  shell.shell().surface().queueEvent(e);
  shell.frames(70);
}

}  // namespace

TEST(MenusEndToEnd, HamburgerOpensTheMenuAndRowsAct) {
  unsetenv("ORVANE_DEVELOPER");
  ShellHarness shell(1024, 768);
  shell.showToolbar();
  ASSERT_TRUE(shell.start());
  shell.frames(5);
  auto button = OVToolbarManager::getObject().hamburgerButton();
  ASSERT_TRUE(button);
  EXPECT_EQ(button->frame(), (ov::kit::Rect{930, 94, 47, 47}));
  EXPECT_FALSE(OVPrefs::getObject().isOn(OVPrefFlag::ToolbarMenus, true));

  std::vector<std::string> posted;
  ov::ObserverToken token;
  token.observe({N::showFindDialog, N::demo, N::mainMenuXButtonSelected},
                [&](const ov::Notification& n) { posted.emplace_back(n.name); });
  shell.click(middle(button->frame()));
  shell.frames(40);
  auto main = menus().mainMenuCurrent();
  ASSERT_TRUE(main && main->isShown());
  EXPECT_EQ(main, menus().mainMenuLarge());
  EXPECT_TRUE(OVPrefs::getObject().isOn(OVPrefFlag::ToolbarMenus, true));
  // At its launch place: 0.1 of the width from the right (held 10 points in)
  // and 0.1 of the height down, clear of the top bar.
  const ov::kit::Rect f = main->getFrame();
  EXPECT_NEAR(f.maxX(), 1024 - 10, 0.5);
  EXPECT_NEAR(f.y, 76.8 + 0.5, 0.5);
  EXPECT_FLOAT_EQ(button->presentedAlpha(), 0);

  shell.click(rowPoint(*main, "find"));
  shell.frames(2);
  EXPECT_EQ(posted, std::vector<std::string>{N::showFindDialog});

  // Extras opens beside its row with an arrow, Demos beside Extras.
  shell.click(rowPoint(*main, "extras"));
  shell.frames(30);
  auto extras = menus().extrasMenu();
  ASSERT_TRUE(extras && extras->isShown());
  // The developer rows only with ORVANE_DEVELOPER=1 (DeveloperMenuEndToEnd).
  for (const char* row : {N::adjustSkyImageTool, N::testSomethingB, N::testSomethingC})
    EXPECT_EQ(extras->rowNamed(row), nullptr) << row;
  EXPECT_NE(extras->kxMenu().getView()->arrowDirection(), KxMenuView::kArrowNone);
  shell.click(rowPoint(*extras, "demos"));
  shell.frames(30);
  auto demos = menus().demoSelectionMenu();
  ASSERT_TRUE(demos && demos->isShown());
  if (const char* dir = std::getenv("ORVANE_MENU_PICTURE")) shell.picture().savePNG(dir);

  // A Demos row plays its demo and closes the menu.
  shell.click(rowPoint(*demos, "demo"));
  shell.frames(30);
  EXPECT_EQ(posted.back(), N::demo);
  EXPECT_FALSE(demos->isShown());

  // The title row closes the main menu and Extras, and the button returns.
  shell.click(rowPoint(*main, ""));
  shell.frames(40);
  EXPECT_FALSE(main->isShown());
  EXPECT_FALSE(extras->isShown());
  EXPECT_EQ(posted.back(), N::mainMenuXButtonSelected);
  EXPECT_FALSE(OVPrefs::getObject().isOn(OVPrefFlag::ToolbarMenus, true));
  EXPECT_FLOAT_EQ(button->presentedAlpha(), 0.5f);
}

TEST(MenusEndToEnd, AnOpenMenuComesBackAtTheNextStart) {
  ShellHarness shell(1024, 768);
  // The settings of a run that quit with the menu open.
  initAppState();
  OVPrefs::getObject().turnOn(OVPrefFlag::ToolbarMenus);
  OVPrefs::getObject().savePrefs();
  OVPrefs::resetForTesting();
  resetAppStateForTesting();
  shell.showToolbar();
  ASSERT_TRUE(shell.start());
  shell.frames(40);
  ASSERT_TRUE(menus().mainMenuCurrent());
  EXPECT_TRUE(menus().mainMenuCurrent()->isShown());
  EXPECT_FLOAT_EQ(OVToolbarManager::getObject().hamburgerButton()->alpha(), 0);
}

TEST(MenusEndToEnd, PhoneInLandscapeShowsTheSmallMenu) {
  ShellHarness shell(667, 375, {}, true);
  shell.showToolbar();
  ASSERT_TRUE(shell.start());
  shell.frames(5);
  auto button = OVToolbarManager::getObject().hamburgerButton();
  EXPECT_NEAR(button->frame().x, 667 - 188.0 / 3, 1e-3);
  shell.click(middle(button->frame()));
  shell.frames(40);
  ASSERT_TRUE(menus().mainMenuCurrent());
  EXPECT_EQ(menus().mainMenuCurrent(), menus().mainMenuSmall());
  EXPECT_EQ(menus().mainMenuCurrent()->menuItems().size(), 5u);
  EXPECT_TRUE(inside(menus().mainMenuCurrent()->getFrame(), 667, 375));
}

TEST(MenusEndToEnd, ResizeKeepsMenuAndButtonInside) {
  ShellHarness shell(1024, 768);
  shell.showToolbar();
  ASSERT_TRUE(shell.start());
  shell.frames(5);
  auto button = OVToolbarManager::getObject().hamburgerButton();
  shell.click(middle(button->frame()));
  shell.frames(40);
  for (auto [w, h] : {std::pair{800, 600}, std::pair{1280, 720}, std::pair{600, 800}}) {
    resize(shell, w, h);
    auto main = menus().mainMenuCurrent();
    ASSERT_TRUE(main->isShown()) << w;
    EXPECT_TRUE(inside(main->getFrame(), w, h)) << w << " " << main->getFrame().x << "," << main->getFrame().y;
    EXPECT_TRUE(inside(button->frame(), w, h)) << w;
    // The button keeps its distances to the top and right edges.
    EXPECT_FLOAT_EQ(button->frame().x, w - 94.0f) << w;
    EXPECT_FLOAT_EQ(button->frame().y, 94) << w;
  }
}
