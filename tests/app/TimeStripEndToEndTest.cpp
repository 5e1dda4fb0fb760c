// The time strip and the floating windows in the running program: the strip
// slides in at start over the sky, its dials move the sky clock by drag,
// wheel and "now" (also in step with a locked sky's frames), windows drag and
// close, and the strip follows a resize.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ShellHarness.h"
#include "core/OVBaseViewController.h"
#include "core/OVNotificationName.h"
#include "core/OVUtilsMisc.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/Screen.h"
#include "skyview/OVSkyviewES2.h"
#include "skyview/OVViewpointManager.h"
#include "ui/OVDraggable.h"
#include "ui/OVDisplayManager.h"
#include "ui/OVTimeWidgetView.h"

namespace {

constexpr double kNoon = 1736942400.0;  // 2025-01-15 12:00 UTC

void setClock(double seconds) {
  OVPrefs::getObject().setTimeState(OVTimeStateSetTime);
  setSkyDate(ov::Date{seconds}, OVTimeStateSetTime);
}

double moved() { return getSkyDate().seconds - kNoon; }

// How many pixels of the strip (the leftmost `width` columns) differ between two pictures.
int stripDifference(const ov::Image& a, const ov::Image& b, int width) {
  int differ = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint8_t *p = a.pixel(x, y), *q = b.pixel(x, y);
      differ += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 24;
    }
  return differ;
}

}  // namespace

TEST(TimeStripEndToEnd, SlidesInAtStartWithItsPointerOnTheLocalTime) {
  struct Case {
    int w, h;
    bool phone;
  };
  for (const Case c : {Case{1024, 768, false}, Case{375, 667, true}}) {
    ShellHarness shell(c.w, c.h, {}, c.phone);
    shell.showTimeStrip();
    ASSERT_TRUE(shell.start());
    OVTimeWidgetView* strip = OVTimeWidgetView::existing();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->superview(), static_cast<ov::kit::View*>(OVDisplayManager::existing()->getSkyView()));
    shell.frames(70);  // 1 s of sliding
    EXPECT_EQ(strip->presentedFrame(), (ov::kit::Rect{0, 0, 65, static_cast<float>(c.h)})) << c.w;
    const double sky = getSkyDate().seconds;
    const double local = std::fmod(sky + getTimeZoneOffsetHours(sky) * 3600.0, 86400.0) / 3600.0;
    EXPECT_NEAR(strip->overlay().localDate().timeOfDay, local, 1.0 / 60 + 1e-6) << c.w;
    // The strip shows over the sky: its background is blue. The sky shows
    // through it at the real time of the run, so a single pixel may hold a
    // star; the middle half of a column, taken at its median, does not.
    ov::Image picture = shell.picture();
    std::vector<int> blueOverRed;
    for (int y = picture.height / 4; y < picture.height * 3 / 4; ++y) {
      const uint8_t* p = picture.pixel(8, y);
      blueOverRed.push_back(p[2] - p[0]);
    }
    std::nth_element(blueOverRed.begin(), blueOverRed.begin() + blueOverRed.size() / 2, blueOverRed.end());
    EXPECT_GT(blueOverRed[blueOverRed.size() / 2], 10) << c.w;
  }
}

TEST(TimeStripEndToEnd, DialsMoveTheSkyClockByDragWheelAndNow) {
  ShellHarness shell(1024, 768);
  shell.showTimeStrip();
  ASSERT_TRUE(shell.start());
  shell.frames(70);
  setClock(kNoon);
  shell.drag({30, 600}, {30, 610}, 1, 30);
  shell.frames(2);
  EXPECT_NEAR(moved(), 144, 1e-6) << "10 points down on the time band";
  setClock(kNoon);
  shell.wheel({30, 250}, 1);
  shell.frames(2);
  EXPECT_EQ(moved(), 86400.0) << "a notch on the date band";
  const ov::kit::Rect now = OVTimeWidgetView::getObject().overlay().nowFrame();
  shell.click({now.x + 5, now.y + 5});
  shell.frames(2);
  EXPECT_EQ(OVPrefs::getObject().getTimeState(), OVTimeStateRealTime);
}

TEST(TimeStripEndToEnd, OnALockedSkyADragStepWaitsForTheSkyFrameAndOnlyTheLastCounts) {
  ShellHarness shell(1024, 768);
  shell.showTimeStrip();
  ASSERT_TRUE(shell.start());
  shell.frames(70);
  OVViewpointManager::getObject().lockOnObject({{"uuid", 1000007}, {"datatype", 3}, {"raRads", 1.0}, {"decRads", 0.2}},
                                               0);
  ASSERT_TRUE(OVTimeWidgetView::getObject().overlay().isSynchronised());
  setClock(kNoon);
  using K = ov::SurfaceEvent::Kind;
  shell.queue(K::PointerDown, {30, 600});
  shell.queue(K::PointerMove, {30, 610});  // 144 s
  shell.queue(K::PointerMove, {30, 615});  // 72 s, in the same turn
  shell.frames(1);
  EXPECT_NEAR(moved(), 72, 1e-6);
  shell.frames(3);
  EXPECT_NEAR(moved(), 72, 1e-6);
  shell.queue(K::PointerUp, {30, 615});
  shell.frames(1);
}

TEST(TimeStripEndToEnd, AWindowStandsOnTheCascadeDragsAndCloses) {
  ShellHarness shell(1024, 768);
  shell.showTimeStrip();
  ASSERT_TRUE(shell.start());
  shell.frames(2);
  OVDraggable window(std::make_shared<OVBaseViewController>());
  auto w = window.getDraggableView();
  ov::kit::Screen::main().rootView()->addSubview(w);
  // The settings window, made at start, stands first on the cascade (80, 80).
  EXPECT_EQ(w->frame(), (ov::kit::Rect{130, 130, 380, 540}));
  shell.drag({300, 300}, {400, 350}, 10, 2);
  EXPECT_EQ(w->frame().origin(), (ov::kit::Point{230, 180}));
  const ov::kit::Point close = w->convertToWindow(w->closeButton()->center());
  shell.click({close.x, close.y});
  shell.frames(30);
  EXPECT_EQ(w->superview(), nullptr);
}

TEST(TimeStripEndToEnd, AfterAResizeTheStripSpansTheNewHeight) {
  ShellHarness shell(1024, 768);
  shell.showTimeStrip();
  ASSERT_TRUE(shell.start());
  shell.frames(70);
  shell.resize(800, 600);
  shell.frames(2);
  const OVTimeWidgetView& strip = OVTimeWidgetView::getObject();
  EXPECT_EQ(strip.frame(), (ov::kit::Rect{0, 0, 65, 600}));
  EXPECT_EQ(const_cast<OVTimeWidgetView&>(strip).overlay().frame().height, 600);
}

// A command that moves the sky clock (as a link or a demo sends it) shows on
// the dials at once: the strip drawn a frame or two later is the strip drawn
// afresh for the new date, not the dials of the date before.
TEST(TimeStripEndToEnd, ADateSetByACommandShowsOnTheDialsWithinTwoFrames) {
  struct Case {
    int w, h;
    bool phone;
    const char* date;
  };
  for (const Case c : {Case{1024, 768, false, "year=2025&month=3&day=20&hour=21&min=7&sec=0"},
                       Case{375, 667, true, "year=1999&month=8&day=11&hour=4&min=40&sec=0"}}) {
    SCOPED_TRACE(c.date);
    ShellHarness shell(c.w, c.h, {}, c.phone);
    // A black sky behind the translucent strip: only the strip changes.
    shell.emptyLayersBut();
    shell.showTimeStrip();
    ASSERT_TRUE(shell.start());
    shell.frames(70);  // slid in
    const ov::Image before = shell.picture();
    ov::NotificationCenter::defaultCenter().post(
        OVNotificationName::commandURL,
        OVUtilsMisc::URLArgsToDictionary(std::string("orvane://commandURL?") + c.date + "&GMT=1"));
    shell.frames(2);
    const ov::Image shown = shell.picture();
    OVTimeWidgetView::getObject().overlay().setNeedsDisplay();
    shell.frames(1);
    const ov::Image fresh = shell.picture();
    const int strip = static_cast<int>(OVTimeWidgetView::kWidth);
    ASSERT_GT(stripDifference(before, fresh, strip), 50) << "the dials did not move at all";
    // Stale dials differ in about a thousand pixels; a handful at the
    // strip's foot change from frame to frame whatever the dials show.
    EXPECT_LT(stripDifference(shown, fresh, strip), 20);
  }
}
