// The rows of the popup menus show their icons: a row that opens a submenu
// (Extras in the main menu, Demos in Extras) draws its icon, as the other rows
// do, at the 3:1 a graphic needs against the menu's dark ground, read back
// from the window after the menus are opened with taps, in a landscape window
// and on a phone.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "MenuRows.h"
#include "ShellHarness.h"
#include "support/Contrast.h"
#include "ui/OVToolbarManager.h"

namespace {

// The contrast of the lightest pixel of a row's icon column against its
// darkest: the icon against the menu's ground under it.
double iconContrast(const ov::Image& picture, const OVPopupMenu& menu, const std::string& name) {
  const auto row = menu.rowNamed(name);
  if (!row) return 0;
  const KxMenuView& view = *menu.kxMenu().getView();
  const ov::kit::Rect f = row->frame;
  const ov::kit::Point a = view.contentView()->convertToWindow({f.x + KxMenuView::kIconX, f.y + 2});
  const ov::kit::Point b =
      view.contentView()->convertToWindow({f.x + KxMenuView::kIconX + KxMenuView::kIconWidth, f.maxY() - 2});
  double lightest = 0, darkest = 1;
  for (int y = std::max(0, static_cast<int>(a.y)); y < std::min(picture.height, static_cast<int>(b.y)); ++y)
    for (int x = std::max(0, static_cast<int>(a.x)); x < std::min(picture.width, static_cast<int>(b.x)); ++x) {
      const uint8_t* p = picture.pixel(x, y);
      const double l = ovtest::relativeLuminance({p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1});
      lightest = std::max(lightest, l);
      darkest = std::min(darkest, l);
    }
  return (lightest + 0.05) / (darkest + 0.05);
}

}  // namespace

TEST(MenuIconsEndToEnd, ARowThatOpensASubmenuShowsItsIconAsTheOthersDo) {
  for (const WindowKind& win : kWideAndPhone) {
    SCOPED_TRACE(std::to_string(win.width) + " x " + std::to_string(win.height));
    ShellHarness shell(win.width, win.height, {}, win.phone);
    shell.showToolbar();
    ASSERT_TRUE(shell.start());
    shell.frames(5);
    auto main = menurows::openMainMenu(shell);
    ASSERT_TRUE(main);
    ASSERT_NE(main->rowNamed("extras"), nullptr);
    const ov::Image mainPicture = shell.picture();
    const double find = iconContrast(mainPicture, *main, "find");
    EXPECT_GT(find, 3);
    EXPECT_GT(iconContrast(mainPicture, *main, "extras"), 3) << "the Extras icon";
    ASSERT_TRUE(menurows::tapMenuPath(shell, {"Extras"}, 30));
    auto extras = menurows::menus().extrasMenu();
    ASSERT_TRUE(extras && extras->isShown());
    const ov::Image picture = shell.picture();
    picture.savePNG(::testing::TempDir() + "orvane-menu-icons-" + std::to_string(win.width) + ".png");

    // The plain rows' icons stand out of the ground, and so does the submenu row's.
    const double plain = std::min(iconContrast(picture, *extras, "whatsup"), iconContrast(picture, *extras, "moonmap"));
    EXPECT_GT(plain, 3);
    EXPECT_GT(iconContrast(picture, *extras, "demos"), 3) << "the Demos icon";
  }
}
