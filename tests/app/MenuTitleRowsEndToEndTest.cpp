// The title row of every popup menu (the main menu, Extras, Demos) opens
// below the top bar, in a small window, a wide one and on a phone upright and
// on its side: the row lies between the bar's foot and the window's bottom,
// a tap at its close cross reaches the menu's panel and closes the menu. A
// menu taller than the window, dragged up to show its last row, comes back
// with the wheel until its title row is below the bar again.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "MenuRows.h"
#include "ShellHarness.h"
#include "platform/kit/Screen.h"
#include "ui/KxMenuView.h"
#include "ui/OVDisplayManager.h"
#include "ui/OVTopBarView.h"

namespace {

// clang-format off
constexpr WindowKind kTitleWindows[] = {
    {"480x360", 480, 360, false},
    {"320x240", 320, 240, false},
    {"1024x768", 1024, 768, false},
    {"phone 390x844", 390, 844, true},
    {"phone 844x390", 844, 390, true},
};
// clang-format on

// The title row of a shown menu in window points.
ov::kit::Rect titleRowInWindow(const OVPopupMenu& menu) {
  const KxMenuView& panel = *menu.kxMenu().getView();
  const ov::kit::Rect f = menu.menuItems().front()->frame;
  const ov::kit::Point o = panel.contentView()->convertToWindow({f.x, f.y});
  return {o.x, o.y, f.width, f.height};
}

// The middle of the title row's close cross (its icon column) in window points.
ov::kit::Point crossInWindow(const OVPopupMenu& menu) {
  const ov::kit::Rect row = titleRowInWindow(menu);
  return {row.x + KxMenuView::kIconX + KxMenuView::kIconWidth / 2, row.midY()};
}

// The foot of the top bar in window points.
float barFoot() {
  const auto& bar = OVDisplayManager::getObject().topBar();
  if (!bar || bar->isHidden()) return 0;
  return frameInWindow(*bar).maxY();
}

std::string describe(ov::kit::Rect r) {
  return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
         std::to_string(r.height) + ")";
}

// The menu's title row lies below the bar and inside the window, and the
// kit's hit test at its cross finds the menu's own panel.
void expectTitleReachable(const OVPopupMenu& menu, const std::string& what) {
  const ov::kit::Rect row = titleRowInWindow(menu);
  const ov::kit::Size window = ov::kit::Screen::main().size();
  EXPECT_GE(row.y, barFoot() - 0.5f) << what << ": the title row " << describe(row) << " lies under the top bar";
  EXPECT_LE(row.maxY(), window.height + 0.5f) << what << ": the title row " << describe(row) << " below the window";
  const ov::kit::View* hit = ovtest::ScreenFinger::viewAt(crossInWindow(menu));
  EXPECT_TRUE(hit && hit->isDescendantOf(menu.kxMenu().getView().get()))
      << what << ": a tap at the close cross reaches " << (hit ? typeid(*hit).name() : "nothing");
}

}  // namespace

TEST(MenuTitleRowsEndToEnd, EachMenusTitleRowOpensBelowTheBarAndItsCrossCloses) {
  unsetenv("ORVANE_DEVELOPER");
  const std::vector<std::vector<std::string>> paths{{}, {"Extras"}, {"Extras", "Demos"}};
  for (const WindowKind& w : kTitleWindows) {
    SCOPED_TRACE(w.what);
    ShellHarness shell(w.width, w.height, {}, w.phone);
    shell.showToolbar();
    shell.showControls();
    ASSERT_TRUE(shell.start());
    shell.frames(5);
    int tall = 0;
    for (const auto& path : paths) {
      const std::string what = std::string(w.what) + " " + (path.empty() ? "main menu" : path.back());
      std::shared_ptr<OVPopupMenu> menu;
      if (path.empty()) {
        menu = menurows::openMainMenu(shell);
      } else {
        ASSERT_TRUE(menurows::tapMenuPath(shell, path)) << what;
        const std::string& last = path.back();
        menu = last == "Extras" ? std::shared_ptr<OVPopupMenu>(menurows::menus().extrasMenu())
                                : std::shared_ptr<OVPopupMenu>(menurows::menus().demoSelectionMenu());
      }
      ASSERT_TRUE(menu && menu->isShown()) << what;
      shell.frames(20);
      keepPicture(shell.picture(), "menu-title-" + std::string(w.what) + "-" + std::to_string(path.size()) + ".png");
      expectTitleReachable(*menu, what);
      const ov::kit::Rect panel = frameInWindow(*menu->kxMenu().getView());
      if (panel.height > w.height - barFoot()) {
        ++tall;
        // Taller than the room below the bar: dragged up until its last row
        // shows, then the wheel brings the title row back below the bar.
        for (int drag = 0; drag < 4 && frameInWindow(*menu->kxMenu().getView()).maxY() > w.height; ++drag) {
          const ov::kit::Rect now = frameInWindow(*menu->kxMenu().getView());
          const float middle = (std::max(now.y, barFoot()) + std::min(now.maxY(), float(w.height))) / 2;
          shell.finger().dragAt({now.midX(), middle}, {0, -std::min(now.maxY() - w.height + 20, middle - 5)}, 12, 0.1);
          shell.frames(60);
        }
        const ov::kit::Rect dragged = frameInWindow(*menu->kxMenu().getView());
        EXPECT_LE(dragged.maxY(), w.height + 0.5f) << what << ": the drag brought the last row in";
        EXPECT_LT(dragged.y, panel.y) << what << ": the panel followed the drag";
        for (int notch = 0; notch < 20; ++notch) {
          const ov::kit::Rect now = frameInWindow(*menu->kxMenu().getView());
          shell.wheel({now.midX(), (std::max(now.y, barFoot()) + std::min(now.maxY(), float(w.height))) / 2}, 1);
          shell.frames(2);
        }
        expectTitleReachable(*menu, what + " after the wheel");
      }
      shell.finger().tapAt(crossInWindow(*menu));
      shell.frames(40);
      EXPECT_FALSE(menu->isShown()) << what << ": the cross closed the menu";
    }
    if (w.height <= 360) EXPECT_GT(tall, 0) << "a menu taller than the room below the bar was tried";
  }
}
