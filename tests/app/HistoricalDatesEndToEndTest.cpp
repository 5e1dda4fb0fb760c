#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/MenuRows.h"
#include "app/ShellHarness.h"
#include "core/OVState.h"
#include "core/OVSupervisor.h"
#include "info/OVWhatsUpView.h"
#include "info/OVWhatsUpViewController.h"
#include "platform/foundation/DateTime.h"
#include "support/CalendarOracle.h"
#include "ui/OVDisplayManager.h"
#include "ui/OVTimeWidgetView.h"
#include "ui/OVTopBarView.h"

// Dates before and after the calendar reform, given as a user starts the
// program with a command URL: the sky's moment is the oracle's day of the
// date given (tools/calendar_oracle.js: Julian before 1582 October 15), and
// every date the screen shows of it is that date: the status line, the time
// strip's date dial and the What's Up chart's caption.

namespace {

using ovtest::OracleDate;

std::string dateText(const OracleDate& d) {
  return std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day);
}

// The program started with `url` shows the local date `local` on the screen
// (with `whatsUp`, also on the What's Up chart opened from the menu). The sky
// layers are left out: no text of the date comes from them.
void expectTheScreenShows(const std::string& url, const OracleDate& local, bool whatsUp) {
  SCOPED_TRACE(url);
  ShellHarness shell(1024, 768, url);
  shell.emptyLayersBut();
  shell.showControls();
  shell.showToolbar();
  shell.showTimeStrip();
  ASSERT_TRUE(shell.start());
  shell.frames(10);

  // The local day of the sky's moment, by the zone's offset at that moment.
  const double sky = getSkyDate().seconds;
  const double localDay = std::floor((sky + static_cast<double>(ov::DateTime::localOffsetSeconds(sky))) / 86400);
  const auto oracle = ovtest::oracleDate(static_cast<int64_t>(localDay));
  ASSERT_TRUE(oracle) << "day " << localDay << " is not in the oracle's table";
  ASSERT_EQ(dateText(*oracle), dateText(local)) << "the sky's local day is another date";
  // Its Julian date: the oracle's day counts from JD 2440587.5.
  EXPECT_NEAR(OVSupervisor::getObject().julianDate(), sky / 86400 + 2440587.5, 1e-6);

  const std::string date = ovtest::oracleText(local, "%x");
  const std::string status = OVDisplayManager::existing()->topBar()->statusLabel()->text();
  EXPECT_NE(status.find(date), std::string::npos) << "the status line \"" << status << "\" has not " << date;

  // The time strip's date dial: the pointer's cell lies day - 1 cells after
  // the cell naming the month.
  OVTimeWidgetView* strip = OVTimeWidgetView::existing();
  ASSERT_NE(strip, nullptr);
  const OVTimeWidgetOverlay::Shown dial = strip->overlay().localDate();
  const std::vector<std::string>& cells = strip->overlay().days(dial.leapYear);
  const int first = dial.dayIndex - (local.day - 1);
  ASSERT_TRUE(first >= 0 && first < static_cast<int>(cells.size())) << dial.dayIndex;
  EXPECT_EQ(cells[static_cast<size_t>(first)], ovtest::oracleText(local, "%b"))
      << "the date dial's cell " << dial.dayIndex << " is not day " << local.day << " of the month";
  EXPECT_EQ(dial.month, local.month);

  if (!whatsUp) return;
  ASSERT_TRUE(menurows::tapMenuPath(shell, {"What's Up"}));
  shell.frames(50);
  OVWhatsUpView& chart = OVWhatsUpViewController::getObject().chart();
  ASSERT_TRUE(chart.superview()) << "the chart shows";
  const std::string caption = chart.dateTimeLocationDisplay()->text();
  EXPECT_NE(caption.find(date), std::string::npos) << "the What's Up caption \"" << caption << "\" has not " << date;
}

}  // namespace

// Universal times: the last Julian day and the first Gregorian day, a Julian
// leap year (1000), year 1 and the year -1 (2 BC); the What's Up caption,
// which shows the status line's text, read at two of them.
TEST(HistoricalDatesEndToEnd, TheScreenShowsTheDateTheCommandGave) {
  struct Case {
    const char* url;
    OracleDate date;
    bool whatsUp;
  } cases[] = {
      {"orvane://commandURL?year=1582&month=10&day=4&hour=12&min=0&GMT=1", {1582, 10, 4}, true},
      {"orvane://commandURL?year=1582&month=10&day=15&hour=12&min=0&GMT=1", {1582, 10, 15}, false},
      {"orvane://commandURL?year=1000&month=6&day=1&hour=12&min=0&GMT=1", {1000, 6, 1}, true},
      {"orvane://commandURL?year=1&month=1&day=1&hour=12&min=0&GMT=1", {1, 1, 1}, false},
      {"orvane://commandURL?year=-1&month=12&day=31&hour=12&min=0&GMT=1", {-1, 12, 31}, false},
  };
  for (const Case& c : cases) expectTheScreenShows(c.url, c.date, c.whatsUp);
}

// Local times either side of the reform in the zone and locale of the run:
// the date shown is the local date given, whatever universal date it falls on
// (in Kolkata 1582-10-15 00:30 is still 4 October in universal time, in New
// York 1582-10-04 23:30 is already 15 October). The caption shows the status
// line's text, read above.
TEST(HistoricalDatesEndToEndLocal, ALocalTimeShowsTheLocalDateGiven) {
  expectTheScreenShows("orvane://commandURL?year=1582&month=10&day=15&hour=0&min=30", {1582, 10, 15}, false);
  expectTheScreenShows("orvane://commandURL?year=1582&month=10&day=4&hour=23&min=30", {1582, 10, 4}, false);
}
