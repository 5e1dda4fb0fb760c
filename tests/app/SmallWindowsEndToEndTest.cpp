// Menus and floating windows stay reachable in a small window (480 x 360)
// as in a large one (1024 x 768), with the top bar, the status icons and the
// VR exit crosses on the screen as users have them: the main menu, Extras
// and Demos open by taps, each menu taller than the window is dragged by the
// user until its last row shows, and a tap on that row does what the row
// says; Demos' last row turns on the VR split, whose shy mode fades every
// menu away until the VR exit cross is tapped; the Find window opens inside
// the window with its close cross below the top bar, its last entry and the
// last row of the list it opens are scrolled to with the wheel and act when
// tapped, and its close cross closes it.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "MenuRows.h"
#include "astro/Units.h"
#include "skyview/OVViewpointManager.h"
#include "ShellHarness.h"
#include "catalogue/OVFindManager.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "info/OVFindViewController.h"
#include "info/OVWhatsUpView.h"
#include "info/OVWhatsUpViewController.h"
#include "platform/kit/Font.h"
#include "platform/kit/Label.h"
#include "ui/OVTopBarView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/Screen.h"
#include "platform/kit/TableView.h"
#include "ui/OVDisplayManager.h"
#include "ui/OVDraggableView.h"
#include "ui/OVToolbarManager.h"

namespace N = OVNotificationName;

namespace {

const std::vector<std::pair<int, int>> kSmallWindows{{480, 360}, {1024, 768}};
// The notifications a tap posts, by name.
class Heard {
 public:
  explicit Heard(std::vector<std::string> names) {
    m_Token.observe(names, [this](const ov::Notification& n) { names_.emplace_back(n.name); });
  }
  bool heard(const std::string& name) const {
    for (const auto& n : names_)
      if (n == name) return true;
    return false;
  }

 private:
  std::vector<std::string> names_;
  ov::ObserverToken m_Token;
};

class SmallWindows : public testing::TestWithParam<std::pair<int, int>> {
 protected:
  void SetUp() override {
    m_Shell.showToolbar();
    m_Shell.showControls();
    ASSERT_TRUE(m_Shell.start());
    m_Shell.frames(5);
  }
  float w() const { return static_cast<float>(GetParam().first); }
  float h() const { return static_cast<float>(GetParam().second); }

  // Scrolls the table with the wheel until the row shows whole inside the
  // table and the window, then taps it. False when it never came in.
  bool tapTableRow(ov::kit::TableView& table, int row) {
    for (int notch = 0; notch < 80; ++notch) {
      table.layoutIfNeeded();
      const ov::kit::Rect cell = table.rectForRow({0, row});
      const ov::kit::Point top = table.convertToWindow({cell.x, cell.y});
      const ov::kit::Point bottom = table.convertToWindow({cell.x, cell.maxY()});
      const ov::kit::Rect shown = frameInWindow(table);
      if (top.y >= shown.y - 0.5f && bottom.y <= shown.maxY() + 0.5f && top.y >= 0 && bottom.y <= h()) {
        m_Finger.tapAt(table.convertToWindow({cell.midX(), cell.midY()}));
        m_Shell.frames(40);
        return true;
      }
      const ov::kit::Rect visible = frameInWindow(table);
      const float midY = (std::max(visible.y, 0.0f) + std::min(visible.maxY(), h())) / 2;
      m_Shell.wheel({visible.midX(), midY}, top.y < shown.y ? 1.0f : -1.0f);
    }
    return false;
  }

  ShellHarness m_Shell{GetParam().first, GetParam().second};
  ovtest::ScreenFinger m_Finger = m_Shell.finger();
};

std::string name(const testing::TestParamInfo<std::pair<int, int>>& info) {
  return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
}

}  // namespace

TEST_P(SmallWindows, TheLastRowOfTheMainMenuActs) {
  auto main = menurows::openMainMenu(m_Shell);
  ASSERT_TRUE(main);
  const std::string last = main->menuItems().back()->name;
  ASSERT_EQ(last, "minimize");
  Heard heard({N::minimizeMainPopupmenu});
  ASSERT_TRUE(menurows::tapRowOf(m_Shell, *main, *main->menuItems().back()))
      << "the last row never came into the window";
  EXPECT_TRUE(heard.heard(N::minimizeMainPopupmenu)) << "the last row did nothing";
}

TEST_P(SmallWindows, TheLastRowsOfExtrasAndDemosAct) {
  ASSERT_TRUE(menurows::tapMenuPath(m_Shell, {"Extras", "Demos"}));
  auto extras = menurows::menus().extrasMenu();
  ASSERT_TRUE(extras && extras->isShown());
  auto demos = menurows::menus().demoSelectionMenu();
  ASSERT_TRUE(demos && demos->isShown());
  {
    const auto& row = demos->menuItems().back();
    Heard heard({N::updatedVRMode, N::demo});
    ASSERT_TRUE(menurows::tapRowOf(m_Shell, *demos, *row)) << "Demos' last row never came into the window";
    EXPECT_TRUE(heard.heard(N::updatedVRMode)) << "Demos' last row (" << row->title << ") did nothing";
  }
  m_Shell.frames(60);
  // The split fades the menus out (shy mode): taps pass through them until
  // the user leaves it by the exit cross over either eye.
  ASSERT_TRUE(OVPrefs::getObject().isOn(OVPrefFlag::VRSplitView));
  ASSERT_TRUE(extras->isShown());
  EXPECT_FALSE(ovtest::ScreenFinger::reaches(*extras->kxMenu().getView())) << "Extras faded in the split";
  const auto& exit = OVDisplayManager::getObject().vrCloseButtonRight();
  ASSERT_TRUE(exit && m_Finger.tap(*exit)) << "the VR exit cross is under the finger";
  m_Shell.frames(60);
  ASSERT_FALSE(OVPrefs::getObject().isOn(OVPrefFlag::VRSplitView)) << "the exit cross left the VR split";
  if (!extras->isShown()) {
    ASSERT_TRUE(menurows::tapMenuPath(m_Shell, {"Extras"}));
  }
  ASSERT_TRUE(extras->isShown());
  const std::string last = extras->menuItems().back()->name;
  ASSERT_EQ(last, "showOnboarding");
  Heard heard({N::showOnboarding});
  ASSERT_TRUE(menurows::tapRowOf(m_Shell, *extras, *extras->menuItems().back()))
      << "Extras' last row never came into the window";
  EXPECT_TRUE(heard.heard(N::showOnboarding)) << "Extras' last row did nothing";
}

TEST_P(SmallWindows, TheFindWindowItsLastListRowAndItsCloseCrossAct) {
  ASSERT_TRUE(menurows::tapMenuPath(m_Shell, {"Find"}));
  auto* window = dynamic_cast<OVDraggableView*>(OVFindManager::getObject().draggableView().get());
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->superview(), nullptr) << "the Find window shows";
  const ov::kit::Rect frame = frameInWindow(*window);
  EXPECT_GE(frame.x, -0.5f);
  EXPECT_GE(frame.y, -0.5f);
  EXPECT_LE(frame.maxX(), w() + 0.5f) << "the Find window inside the window";
  EXPECT_LE(frame.maxY(), h() + 0.5f) << "the Find window inside the window";

  auto menu = OVFindViewController::getObject();
  const int lastEntry = static_cast<int>(menu->entries().size()) - 1;
  ASSERT_TRUE(tapTableRow(menu->tableView(), lastEntry)) << "the Find menu's last entry never came in";
  ov::kit::NavigationController* nav = menu->navigationController();
  ASSERT_NE(nav, nullptr);
  auto list = std::dynamic_pointer_cast<ov::kit::TableViewController>(nav->topViewController());
  ASSERT_TRUE(list) << "the last entry opened its list";
  ov::kit::TableView& table = list->tableView();
  const int rows = table.numberOfRows(0);
  ASSERT_GT(rows, 3);
  Heard heard({N::aimRADecl});
  ASSERT_TRUE(tapTableRow(table, rows - 1)) << "the list's last row never came in";
  EXPECT_TRUE(heard.heard(N::aimRADecl)) << "the list's last row did nothing";

  EXPECT_TRUE(m_Finger.tap(*window->closeButton())) << "the close cross is under the finger";
  m_Shell.frames(60);
  EXPECT_EQ(window->superview(), nullptr) << "the close cross closed the window";
}

INSTANTIATE_TEST_SUITE_P(Windows, SmallWindows, testing::ValuesIn(kSmallWindows), name);

namespace {

// The label's text as it is drawn (its drawn size, its lines) fits its box.
void expectTextFits(const ov::kit::Label& label, const std::string& what) {
  ov::kit::Font font = label.font();
  if (label.numberOfLines() == 1) font.size = label.drawnFontSize();
  const float lineHeight = ov::kit::measureText("Ag", font, 0, 1, false).height;
  if (label.numberOfLines() == 1) {
    EXPECT_LE(ov::kit::measureText(label.text(), font, 0, 1, false).width, label.width() + 0.5f) << what;
  } else {
    const ov::kit::Size laid = ov::kit::measureText(label.text(), font, label.width(), 0, true);
    EXPECT_LE(laid.height, std::min(label.height(), 2.2f * lineHeight) + 0.5f)
        << what << ": more than two lines: \"" << label.text() << "\" at " << font.size << " in " << label.width();
  }
  EXPECT_GE(font.size, label.font().size / 2 - 1e-3f) << what << ": smaller than half its size";
  const ov::kit::Point left = label.convertToWindow({0, 0}), right = label.convertToWindow({label.width(), 0});
  EXPECT_GE(left.x, -0.5f) << what;
  EXPECT_LE(right.x, ov::kit::Screen::main().rootView()->width() + 0.5f) << what;
}

}  // namespace

// The status line on the sky and, on the What's Up chart opened from the
// main menu, the caption with the place and the time: in a small window, a
// tablet's and a portrait phone's, each shows its whole text, the caption
// clear of the clock and observatory buttons.
TEST(SmallWindowTexts, TheStatusLineAndTheWhatsUpCaptionFit) {
  struct Window {
    int width, height;
    bool phone;
  } windows[] = {{480, 360, false}, {1024, 768, false}, {375, 667, true}};
  for (const Window& w : windows) {
    const std::string where = std::to_string(w.width) + "x" + std::to_string(w.height);
    ShellHarness shell(w.width, w.height, {}, w.phone);
    shell.showToolbar();
    shell.showControls();
    ASSERT_TRUE(shell.start());
    // A look angle whose status line is among the longest: three-figure
    // field and azimuth, a negative elevation and declination.
    OVViewpointManager::getObject().aimAt(0, 245.55 * kRadiansPerDegree, -12.55 * kRadiansPerDegree,
                                          100.55 * kRadiansPerDegree, false);
    shell.frames(10);
    const auto& bar = OVDisplayManager::getObject().topBar();
    ASSERT_TRUE(bar) << where;
    ASSERT_FALSE(bar->statusLabel()->text().empty()) << where;
    expectTextFits(*bar->statusLabel(), "the status line in " + where);

    ASSERT_TRUE(menurows::tapMenuPath(shell, {"What's Up"})) << where;
    shell.frames(50);
    OVWhatsUpView& chart = OVWhatsUpViewController::getObject().chart();
    ASSERT_TRUE(chart.superview()) << where << ": the chart shows";
    const auto& caption = chart.dateTimeLocationDisplay();
    ASSERT_FALSE(caption->text().empty());
    expectTextFits(*caption, "the caption in " + where);
    for (const auto* icon : {chart.clockButton().get(), chart.planetariumButton().get()}) {
      ASSERT_EQ(icon->superview(), caption->superview());
      EXPECT_LE(caption->frame().maxX(), icon->frame().x) << where << ": the caption runs under an icon";
    }
  }
}
