// The main menu comes back where it was: closed with its title row and
// opened again with the hamburger button, over and over, in windows of
// several shapes, it keeps its place (it crept a quarter of its width to
// the left at every opening).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuRows.h"
#include "ShellHarness.h"
#include "ui/OVToolbarManager.h"

TEST(MenuPlaceEndToEnd, TheMainMenuReopensWhereItWas) {
  for (const auto& size : std::vector<std::pair<int, int>>{{1024, 768}, {800, 600}, {1280, 720}}) {
    SCOPED_TRACE(std::to_string(size.first) + "x" + std::to_string(size.second));
    ShellHarness shell(size.first, size.second);
    shell.showToolbar();
    ASSERT_TRUE(shell.start());
    shell.frames(5);
    ovtest::ScreenFinger finger = shell.finger();
    std::vector<ov::kit::Rect> places;
    for (int i = 0; i < 4; ++i) {
      ASSERT_TRUE(OVToolbarManager::getObject().hamburgerButton());
      EXPECT_TRUE(menurows::tapMenuButton(shell)) << "opening " << i;
      auto main = menurows::menus().mainMenuCurrent();
      ASSERT_TRUE(main && main->isShown());
      places.push_back(main->getFrame());
      const ShellHarness::Point title = menurows::rowPoint(*main, "");
      finger.tapAt({title.x, title.y});  // the title row closes it
      shell.frames(40);
      ASSERT_FALSE(main->isShown());
    }
    for (size_t i = 1; i < places.size(); ++i) {
      EXPECT_NEAR(places[i].x, places[0].x, 0.5) << "opening " << i;
      EXPECT_NEAR(places[i].y, places[0].y, 0.5) << "opening " << i;
    }
  }
}
