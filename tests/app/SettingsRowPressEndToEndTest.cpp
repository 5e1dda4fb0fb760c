// A settings row pressed on the screen: while the finger is down the row
// shows it (its labels take the highlight colour), a finger that drags away
// leaves it as it was and selects nothing, and a lift selects it. A row
// greyed until Clear mode is off (the observatory-news row of the edition
// that has it) is drawn dim, at rest and pressed. In the running program, in
// a wide window (the settings window) and on a portrait phone (pushed over
// the sky), on a black sky.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "ShellHarness.h"
#include "support/PixelProbe.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVPrefsManager.h"
#include "core/OVState.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/TableView.h"
#include "settings/OVDisplayPrefsViewController.h"
#include "settings/OVPrefsCell2.h"
#include "settings/OVPrefsTopicViewController.h"

namespace {

using Kind = ov::SurfaceEvent::Kind;

// Summed differences of r, g and b between two pictures over a window rectangle.
long difference(const ov::Image& a, const ov::Image& b, ov::kit::Rect r) {
  long sum = 0;
  ovtest::forEachPixelIn(a, r.x, r.y, r.width, r.height, [&](int x, int y) {
    const uint8_t* p = a.pixel(x, y);
    const uint8_t* q = b.pixel(x, y);
    sum += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
  });
  return sum;
}

int peak(const ov::Image& a, ov::kit::Rect r) { return ovtest::peakIn(a, r.x, r.y, r.width, r.height); }

}  // namespace

TEST(SettingsRowPressEndToEnd, APressedRowShowsItAndAGreyedRowIsDim) {
  unsetenv("ORVANE_DEVELOPER");
  for (const WindowKind& c : kWideAndPhone) {
    SCOPED_TRACE(c.what);
    ShellHarness shell(c.width, c.height, {}, c.phone);
    shell.emptyLayersBut();
    ASSERT_TRUE(shell.start());
    shell.frames(2);
    OVPrefs& prefs = OVPrefs::getObject();
    prefs.turnOff(OVPrefFlag::ChartMode);
    // The edition with a row greyed while Clear mode is on shows it on the
    // display screen.
    setAppType(5);
    ov::NotificationCenter::defaultCenter().post(OVNotificationName::showPrefs);
    shell.frames(40);
    auto* topics = dynamic_cast<OVPrefsTopicViewController*>(OVPrefsManager::getObject().getBestViewController());
    ASSERT_NE(topics, nullptr);
    ov::kit::NavigationController* nav = topics->navigationController();
    ASSERT_NE(nav, nullptr);
    int displayRow = 0;
    while (displayRow < 9 &&
           OVPrefsTopicViewController::screenForRow(displayRow, 5) != OVPrefsTopicViewController::Screen::Display)
      ++displayRow;
    ov::kit::TableView& topicTable = topics->tableView();
    shell.click(centreInWindow(topicTable, topicTable.rectForRow({0, displayRow})));
    shell.frames(30);
    auto display = std::dynamic_pointer_cast<OVDisplayPrefsViewController>(nav->topViewController());
    ASSERT_NE(display, nullptr);
    ov::kit::TableView& table = display->tableView();
    table.layoutIfNeeded();
    shell.frames(5);
    const int chart = rowOf(*display, "chart_mode"), news = rowOf(*display, "shownews");
    auto* chartCell = dynamic_cast<OVPrefsCell2*>(table.cellForRow({0, chart}));
    auto* newsCell = dynamic_cast<OVPrefsCell2*>(table.cellForRow({0, news}));
    ASSERT_TRUE(chartCell && newsCell);
    ASSERT_FALSE(newsCell->isEnabled());
    const ov::kit::Rect chartTitle = frameInWindow(chartCell->itemLabel());
    const ov::kit::Rect newsTitle = frameInWindow(newsCell->itemLabel());
    const ov::kit::Rect chartRow = frameInWindow(*chartCell);
    const ShellHarness::Point at = centreInWindow(table, table.rectForRow({0, chart}));
    const ov::Image rest = shell.picture();
    keepPicture(rest, std::string("settings-rows-") + (c.phone ? "phone" : "wide"));

    // The greyed row is dim beside an enabled one.
    EXPECT_LT(peak(rest, newsTitle), 0.6 * peak(rest, chartTitle)) << "the greyed row's title is dim";

    // Held: the row shows the press.
    shell.queue(Kind::PointerDown, at);
    shell.frames(10);
    const ov::Image held = shell.picture();
    keepPicture(held, std::string("settings-row-held-") + (c.phone ? "phone" : "wide"));
    EXPECT_GT(difference(rest, held, chartRow), 2000) << "the held row looks pressed";
    EXPECT_FALSE(prefs.isOnIgnoringClear(OVPrefFlag::ChartMode)) << "nothing selected while held";
    // Dragged away: as before, and the lift selects nothing.
    shell.queue(Kind::PointerMove, {at.x, at.y + 80});
    shell.frames(2);
    shell.queue(Kind::PointerMove, {at.x, at.y + 160});
    shell.frames(10);
    const ov::Image dragged = shell.picture();
    shell.queue(Kind::PointerUp, {at.x, at.y + 160});
    shell.frames(30);
    EXPECT_FALSE(prefs.isOnIgnoringClear(OVPrefFlag::ChartMode)) << "a drag selects nothing";
    table.setContentOffset({0, 0});
    shell.frames(5);
    EXPECT_LT(difference(rest, shell.picture(), chartRow), 500) << "the row no longer looks pressed";
    (void)dragged;

    // The greyed row pressed stays dim.
    const ShellHarness::Point newsAt = centreInWindow(table, table.rectForRow({0, news}));
    shell.queue(Kind::PointerDown, newsAt);
    shell.frames(10);
    EXPECT_LT(peak(shell.picture(), newsTitle), 0.6 * peak(rest, chartTitle)) << "pressed, still dim";
    shell.queue(Kind::PointerUp, newsAt);
    shell.frames(30);

    // A press and lift selects the row.
    shell.click(at);
    shell.frames(30);
    EXPECT_TRUE(prefs.isOnIgnoringClear(OVPrefFlag::ChartMode)) << "the lift selects the row";
  }
}
