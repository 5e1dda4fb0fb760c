// Popup menus lie above what a pick puts on the sky: with the main menu,
// Extras and Demos open and a pick's popup over the whole sky (a
// window-sized popup in the pick overlay), every row is under the finger
// where it shows, and a tap on a Demos row plays its demo.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuRows.h"
#include "ShellHarness.h"
#include "core/OVNotificationName.h"
#include "platform/foundation/NotificationCenter.h"
#include "skyview/OVPickManager.h"
#include "ui/OVToolbarManager.h"

namespace N = OVNotificationName;

namespace {

// Whether the finger at each row of a shown menu reaches the menu.
void expectRowsReachable(const OVPopupMenu& menu, const char* what) {
  SCOPED_TRACE(what);
  const KxMenuView& view = *menu.kxMenu().getView();
  int reached = 0;
  for (const auto& row : menu.menuItems()) {
    const ov::kit::Point at = view.contentView()->convertToWindow({row->frame.midX(), row->frame.midY()});
    const ov::kit::View* hit = ovtest::ScreenFinger::viewAt(at);
    EXPECT_TRUE(hit && hit->isDescendantOf(&view)) << "row " << row->name;
    ++reached;
  }
  EXPECT_GT(reached, 1);
}

}  // namespace

TEST(MenuLayeringEndToEnd, MenusLieAbovePickPopups) {
  for (const auto& size : std::vector<std::pair<int, int>>{{1024, 768}, {800, 600}}) {
    SCOPED_TRACE(std::to_string(size.first) + "x" + std::to_string(size.second));
    ShellHarness shell(size.first, size.second);
    shell.showToolbar();
    ASSERT_TRUE(shell.start());
    shell.frames(5);

    std::vector<std::string> posted;
    ov::ObserverToken token;
    token.observe({N::demo}, [&](const ov::Notification& n) { posted.emplace_back(n.name); });

    ASSERT_TRUE(menurows::tapMenuPath(shell, {"Extras", "Demos"}, 30));
    auto main = menurows::menus().mainMenuCurrent();
    auto extras = menurows::menus().extrasMenu();
    ASSERT_TRUE(extras && extras->isShown());
    auto demos = menurows::menus().demoSelectionMenu();
    ASSERT_TRUE(demos && demos->isShown());

    // A popup of a pick over the whole sky, in the overlay the picks use.
    const auto& overlay = OVPickManager::getObject().pickView();
    ASSERT_TRUE(overlay);
    auto popup = ov::kit::View::make(overlay->bounds());
    popup->setBackgroundColor(ov::kit::Color::white(0.5f, 0.5f));
    overlay->addSubview(popup);
    expectRowsReachable(*main, "main menu");
    expectRowsReachable(*extras, "Extras");
    expectRowsReachable(*demos, "Demos");
    ASSERT_TRUE(menurows::tapMenuPath(shell, {"Extras", "Demos", "Moon Map"}, 30));
    EXPECT_EQ(posted, std::vector<std::string>{N::demo});
  }
}
