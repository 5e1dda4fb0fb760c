// The time strip and its dials: steps of the sky clock by drag, flick, wheel
// and "now", the labels and colours, the strip's frames, fades and markers.

#include <cstdlib>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "support/AllocationCounter.h"
#include "support/CalendarOracle.h"
#include "astro/OVTime.h"
#include "core/OVNotificationName.h"
#include "core/OVState.h"
#include "ui/OVTimeWidgetOverlay.h"
#include "ui/OVTimeWidgetView.h"

using ov::kit::Rect;
using K = ov::kit::Screen::PointerKind;

namespace {

// 2025-01-15 12:00:00 UTC.
constexpr double kNoon = 1736942400.0;

class TimeStripTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    OVTimeWidgetView::resetForTesting();
    setClock(kNoon);
  }
  void TearDown() override {
    OVTimeWidgetView::resetForTesting();
    UiTest::TearDown();
  }
  void setClock(double seconds) {
    prefs().setTimeState(OVTimeStateSetTime);
    setSkyDate(ov::Date{seconds}, OVTimeStateSetTime);
    m_Start = seconds;
  }
  double moved() const { return getSkyDate().seconds - m_Start; }
  // A dial filling the left edge of the screen.
  std::shared_ptr<OVTimeWidgetOverlay> dial() {
    float w = 0, h = 0;
    getScreenSize(w, h);
    auto d = std::make_shared<OVTimeWidgetOverlay>(Rect{0, 0, 65, h});
    root().addSubview(d);
    return d;
  }
  // Down, the moves (points of y), then up once `hold` seconds have passed since the touch began.
  void drag(float x, float y, const std::vector<float>& moves, double hold = 1.0) {
    touch(K::Down, x, y);
    double spent = 0;
    for (float dy : moves) {
      advance(1.0 / 60);
      spent += 1.0 / 60;
      y += dy;
      touch(K::Move, x, y);
    }
    if (hold > spent) advance(hold - spent);
    touch(K::Up, x, y);
  }
  double m_Start = 0;
};

}  // namespace

TEST_F(TimeStripTest, DraggingTheTimeDialStepsTheClockByItsSpacing) {
  struct Case {
    bool compact;
    std::vector<float> moves;
    double seconds;
  };
  const Case cases[] = {
      {false, {10}, 144},        // 3600 / 250 a point
      {true, {10}, 240},         // 3600 / 150 with the compact strip
      {false, {60}, 35 * 14.4},  // one move counts at most 35 points
      {false, {-5}, -72},
  };
  for (const Case& c : cases) {
    c.compact ? prefs().turnOn(OVPrefFlag::CompactTimeWidget) : prefs().turnOff(OVPrefFlag::CompactTimeWidget);
    auto d = dial();
    setClock(kNoon);
    drag(30, 600, c.moves);
    EXPECT_NEAR(moved(), c.seconds, 1e-6) << "compact " << c.compact << " first move " << c.moves[0];
    EXPECT_EQ(d->mode(), OVTimeWidgetOverlay::kTimeMode);
    d->removeFromSuperview();
  }
}

TEST_F(TimeStripTest, TheDateDialStepsADayForEachRunOfMoreThanThreePoints) {
  auto d = dial();
  drag(30, 250, {2, 2, 2, 2});
  EXPECT_EQ(moved(), 2 * 86400.0) << "4 points, then 4 more";
  setClock(kNoon);
  drag(30, 250, {-1, -1, -2});
  EXPECT_EQ(moved(), -86400.0);
  EXPECT_EQ(d->mode(), OVTimeWidgetOverlay::kDateMode);
  // During a date flick further drags on the date dial do nothing.
  setClock(kNoon);
  drag(30, 250, {20, 20, 20}, 0.1);
  ASSERT_TRUE(d->tracker().canStillMove());
  const double afterFlick = moved();
  touch(K::Move, 30, 300);  // the same touch is over; a new one stops the flick
  EXPECT_EQ(moved(), afterFlick);
}

TEST_F(TimeStripTest, AQuickFlickKeepsTheClockMovingAndASlowDragDoesNot) {
  struct Case {
    double hold;
    bool momentum;
  };
  for (const Case c : {Case{0.2, true}, Case{0.5, false}}) {
    auto d = dial();
    setClock(kNoon);
    drag(30, 500, {10, 10, 10, 10}, c.hold);
    const double atRelease = moved();
    advance(0.5);
    EXPECT_EQ(moved() > atRelease, c.momentum) << "held " << c.hold;
    EXPECT_EQ(d->timeIncrementMode(), c.momentum ? OVTimeWidgetOverlay::kMomentum : OVTimeWidgetOverlay::kDragging);
    // The momentum dies away by itself (0.97 a tick from 0.5 x 40 points: under 100 ticks).
    advance(2);
    EXPECT_FALSE(d->isMomentumTimerRunning());
    d->removeFromSuperview();
  }
}

TEST_F(TimeStripTest, NowBeepsAndPostsTimeChangedManuallyThenTimeToNow) {
  prefs().turnOn(OVPrefFlag::SoundEffects);
  auto d = dial();
  record({OVNotificationName::timeChangedManually, OVNotificationName::timeToNow});
  const Rect now = d->nowFrame();
  tap(now.x + 5, now.y + 5);
  EXPECT_EQ(postNames(), (std::vector<std::string>{"timeChangedManually", "timeToNow"}));
  EXPECT_EQ(posts[0].object, d.get());
  EXPECT_EQ(sounds, 1);
}

TEST_F(TimeStripTest, AccelTimeRunsOneDampedMomentumStepATenthOfASecondLater) {
  struct Case {
    const char* what;
    bool flickFirst, perpetual;
    double seconds;
  };
  const Case cases[] = {
      {"right after a touch the dampers are 0", false, false, 0},
      {"after a flick they are 0.97", true, false, 48.5 * 14.4 / 4},
      {"with perpetual motion there is no decay", true, true, 50 * 14.4 / 9.6},
  };
  record({OVNotificationName::timeChangedManually});
  for (const Case& c : cases) {
    c.perpetual ? prefs().turnOn(OVPrefFlag::PerpetualTimeMotion) : prefs().turnOff(OVPrefFlag::PerpetualTimeMotion);
    auto d = dial();
    if (c.flickFirst) {
      d->tracker().setDampers(0.97, 0.97);
    } else {
      drag(30, 500, {});
    }
    setClock(kNoon);
    posts.clear();
    ov::NotificationCenter::defaultCenter().post(OVNotificationName::accelTime);
    advance(0.09);
    EXPECT_EQ(moved(), 0) << c.what;
    advance(0.02);
    EXPECT_NEAR(moved(), c.seconds, 1e-6) << c.what;
    EXPECT_EQ(posts.size(), 1u) << c.what;
    d->removeFromSuperview();
  }
}

TEST_F(TimeStripTest, WhileLockedStepsWaitForTheSkyFrameAndOnlyTheLastOneCounts) {
  auto d = dial();
  d->syncTimeUpdates(true);
  touch(K::Down, 30, 600);
  touch(K::Move, 30, 610);  // 144 s, waiting
  touch(K::Move, 30, 615);  // 72 s replaces it
  EXPECT_EQ(moved(), 0);
  d->forceSyncedUpdate();
  EXPECT_NEAR(moved(), 72, 1e-6);
  d->forceSyncedUpdate();
  EXPECT_NEAR(moved(), 72, 1e-6) << "a step is applied once";
  touch(K::Up, 30, 615);
  // "accelTime" while locked moves nothing.
  d->tracker().setDampers(0.97, 0.97);
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::accelTime);
  advance(0.2);
  EXPECT_NEAR(moved(), 72, 1e-6);
}

TEST_F(TimeStripTest, AWheelNotchOverABandIsATenPointDrag) {
  auto d = dial();
  screen().handleWheel(ov::kit::WheelEvent{{30, 600}, 1, 0, 0});
  EXPECT_NEAR(moved(), 144, 1e-6);
  setClock(kNoon);
  screen().handleWheel(ov::kit::WheelEvent{{30, 250}, 1, 0, 0});
  EXPECT_EQ(moved(), 86400.0);
  setClock(kNoon);
  screen().handleWheel(ov::kit::WheelEvent{{30, 250}, -1, 0, 0});
  EXPECT_EQ(moved(), -86400.0);
}

TEST_F(TimeStripTest, NoStepExceedsWhatTheClockTakesWhateverTheFlick) {
  auto d = dial();
  // A date flick from the top of the band to far below the screen.
  touch(K::Down, 30, 120);
  advance(0.05);
  touch(K::Move, 30, 5000);
  touch(K::Up, 30, 5000);
  advance(0.5);
  EXPECT_GT(moved(), 0);  // reached without stopping the program
  double dt = 0, dx = 0, dy = 0;
  d->tracker().getAbsoluteDeltas(dt, dx, dy);
  EXPECT_LE(dy, 768) << "points outside the dial count at its edge";
}

TEST_F(TimeStripTest, HourLabelsFollowTheClockSetting) {
  EXPECT_EQ(OVTimeWidgetOverlay::hourLabel(0, false), "12:00 a");
  EXPECT_EQ(OVTimeWidgetOverlay::hourLabel(12, false), "12:00 p");
  EXPECT_EQ(OVTimeWidgetOverlay::hourLabel(13, false), " 1:00 p");
  EXPECT_EQ(OVTimeWidgetOverlay::hourLabel(5, true), " 5:00");
  prefs().orSessionFlag(OVSession24HourClock);
  auto d = dial();
  ASSERT_EQ(d->hours().size(), 24u);
  EXPECT_EQ(d->hours()[17], "17:00");
}

TEST_F(TimeStripTest, TextFadesAwayFromThePointerAndLightsAtIt) {
  auto d = dial();
  const ov::kit::Color far = d->getFadeValue(0, 100, 50);
  EXPECT_EQ(far.alpha, 0);
  const ov::kit::Color at = d->getFadeValue(100, 100, 50);
  EXPECT_EQ(at.alpha, 1);
  EXPECT_FLOAT_EQ(at.red, 0.3f);
  EXPECT_FLOAT_EQ(at.green, 1.0f);  // 0.5 doubled
  const ov::kit::Color between = d->getFadeValue(125, 100, 50);
  EXPECT_NEAR(between.alpha, 0.5 * 1.3, 1e-6) << "tablets 1.3";
}

TEST_F(TimeStripTest, LeapYearsHaveACellForTheTwentyNinthOfFebruary) {
  auto d = dial();
  EXPECT_EQ(d->days(false).size(), 365u);
  ASSERT_EQ(d->days(true).size(), 366u);
  EXPECT_EQ(d->days(true)[59], "-");  // 29 February
  EXPECT_EQ(d->days(true)[60], "Mar");
  setClock(1709294400.0);  // 2024-03-01 12:00 UTC
  const auto shown = d->localDate();
  EXPECT_TRUE(shown.leapYear);
  EXPECT_EQ(d->days(shown.leapYear)[static_cast<size_t>(shown.dayIndex)], "Mar");
}

// Every day of the oracle's table (the reform's months, Julian and Gregorian
// leap days, years 1000, 1, 0 and -1, a day every 997 from JD 0) stands at the
// pointer as the oracle's date: day - 1 cells after the cell naming its month,
// 29 February on the cell before March, 31 December on the year's last cell.
TEST_F(TimeStripTest, TheDateDialShowsEveryDayInTheCalendarOfTheSky) {
  auto d = dial();
  const auto& days = ovtest::calendarOracle();
  ASSERT_GT(days.size(), 3000u);
  int wrong = 0;
  for (const auto& [day, date] : days) {
    setClock(static_cast<double>(day) * 86400 + 43200);
    const auto shown = d->localDate();
    const std::vector<std::string>& cells = d->days(shown.leapYear);
    const int first = shown.dayIndex - (date.day - 1);
    const int last = static_cast<int>(cells.size()) - 1;
    const bool right = shown.month == date.month && first >= 0 && shown.dayIndex <= last &&
                       cells[static_cast<size_t>(first)] == ovtest::oracleText(date, "%b") &&
                       (date.month != 2 || date.day != 29 || cells[static_cast<size_t>(shown.dayIndex) + 1] == "Mar") &&
                       (date.month != 12 || date.day != 31 || shown.dayIndex == last);
    if (!right && ++wrong <= 5)
      ADD_FAILURE() << date.year << "-" << date.month << "-" << date.day << ": cell " << shown.dayIndex << " of "
                    << cells.size();
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(TimeStripTest, EastOfGreenwichTheFirstHourAfterMidnightShowsTheNewDate) {
  const char* old = std::getenv("TZ");
  const std::string saved = old ? old : "";
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  auto d = dial();
  setClock(1735687800.0);  // 2024-12-31 23:30 GMT: 00:30 on 1 January in Berlin
  const auto shown = d->localDate();
  if (old)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
  EXPECT_FLOAT_EQ(shown.timeOfDay, 0.5f);
  EXPECT_EQ(shown.dayIndex, 0);
  EXPECT_EQ(shown.month, 1);
}

using TimeStripView = TimeStripTest;

TEST_F(TimeStripView, SlidesInFromTheLeftEdgeAndCarriesItsRingsAndDial) {
  auto strip = OVTimeWidgetView::getShared();
  root().addSubview(strip);
  EXPECT_EQ(strip->frame(), (Rect{-65, 0, 65, 768}));
  strip->show(1.0f, true);
  advance(0.5);
  EXPECT_GT(strip->presentedFrame().x, -65);
  advance(0.51);
  EXPECT_EQ(strip->presentedFrame(), (Rect{0, 0, 65, 768}));
  EXPECT_TRUE(strip->overlay().isRealTimeRunning());
  EXPECT_EQ(strip->ring(1)->frame(), (Rect{(65 - 48) / 2.0f - 4, 20, 48, 48}));
  EXPECT_EQ(strip->ring(2)->frame().y, 768 - 40);
  advance(2);
  EXPECT_NE(strip->ring(1)->presentedRotation(), 0) << "the rings turn";
  // Back to front: glints, rings, background, dial.
  const auto& subs = strip->subviews();
  ASSERT_EQ(subs.size(), 6u);
  EXPECT_EQ(subs[0], strip->glint(1));
  EXPECT_EQ(subs[4], strip->background());
  EXPECT_EQ(subs[5].get(), &strip->overlay());
  strip->show(0, false);
  EXPECT_FALSE(strip->overlay().isRealTimeRunning());
  EXPECT_EQ(strip->frame().x, -65);
}

TEST_F(TimeStripView, StartsAtPointEightComesBackAtOneAfterShyModeAndClearsWindowsToItsOpacity) {
  auto strip = OVTimeWidgetView::getShared();
  root().addSubview(strip);
  EXPECT_FLOAT_EQ(strip->alpha(), 0.8f);
  auto& centre = ov::NotificationCenter::defaultCenter();
  centre.post(OVNotificationName::enterShyMode);
  advance(0.6);
  EXPECT_EQ(strip->presentedAlpha(), 0);
  centre.post(OVNotificationName::exitShyMode);
  advance(0.6);
  EXPECT_EQ(strip->presentedAlpha(), 1);
  strip->setAlpha(0);
  centre.post(OVNotificationName::clearWindows);
  advance(0.51);
  EXPECT_EQ(strip->presentedAlpha(), 1.0f) << "tablets: 1.0";
  prefs().turnOn(OVPrefFlag::FloatingWindowsCleared);
  centre.post(OVNotificationName::clearWindows);
  advance(0.51);
  EXPECT_EQ(strip->presentedAlpha(), 0);
}

TEST_F(TimeStripView, OnAPhoneClearWindowsLeavesTheStripHalfSeen) {
  usePhone(375);
  OVTimeWidgetView::resetForTesting();
  auto strip = OVTimeWidgetView::getShared();
  strip->setAlpha(0);
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::clearWindows);
  advance(0.51);
  EXPECT_EQ(strip->presentedAlpha(), 0.5f);
}

TEST_F(TimeStripView, SunAndMoonMarkersTakeHeightAndOpacityFromWhereTheBodyStands) {
  auto strip = OVTimeWidgetView::getShared();
  // Which 102 makes the markers but places none.
  strip->showObjectGlint({500, 300, 40, 40}, 102);
  ASSERT_NE(strip->marker(OVTimeWidgetView::kSun), nullptr);
  EXPECT_EQ(strip->marker(OVTimeWidgetView::kSun)->frame(), (Rect{0, 0, 2, 100})) << "the image's own frame";
  // The Sun at the screen's right edge: f = 0, a marker of 1.5 x 20 at 0.1.
  strip->showObjectGlint({1024, 300, 40, 40}, OVTimeWidgetView::kSun);
  EXPECT_EQ(strip->marker(OVTimeWidgetView::kSun)->frame(), (Rect{62, 305, 2, 30}));
  EXPECT_FLOAT_EQ(strip->marker(OVTimeWidgetView::kSun)->alpha(), 0.1f);
  // The Moon at x = the strip's width: f = 1, its own height (at most 100) at 0.75.
  strip->showObjectGlint({65, 300, 40, 160}, OVTimeWidgetView::kMoon);
  EXPECT_EQ(strip->marker(OVTimeWidgetView::kMoon)->frame(), (Rect{62, 330, 2, 100}));
  EXPECT_FLOAT_EQ(strip->marker(OVTimeWidgetView::kMoon)->alpha(), 0.75f);
}

TEST_F(TimeStripView, GlintsFallAtTheirTimesWithTheInjectedRandomNumbers) {
  OVTimeWidgetView::setRandomSource([] { return 0.5; });
  auto strip = OVTimeWidgetView::getShared();
  auto glint = strip->glint(1);
  advance(10.01);
  EXPECT_EQ(glint->frame().y, 768) << "the first glint falls to the bottom";
  EXPECT_FLOAT_EQ(glint->alpha(), 0.5f);
  advance(0.3);
  EXPECT_GT(glint->presentedFrame().y, 0);
  EXPECT_LT(glint->presentedFrame().y, 768);
  // The second glint falls for 7.5 s towards height - 1500 u3.
  EXPECT_EQ(strip->glint(2)->frame().y, 768 - 750);
}

// The glints fall for the life of the program, the quick one every 10 s and
// the slow one every 20 to 79 s, while the rings turn: once each has fallen,
// falling again takes no memory (the frame loop allocates nothing).
TEST_F(TimeStripView, GlintsFallAgainAndAgainWithoutTakingMemory) {
  auto strip = OVTimeWidgetView::getShared();
  root().addSubview(strip);
  strip->show(0, true);
  advance(80);  // each has fallen once
  std::set<float> quick, slow;
  long allocated = 0;
  for (int i = 0; i < 180 * 4; ++i) {
    {
      ovtest::AllocationCounter allocations;
      advance(0.25);
      allocated += allocations.count();
    }
    quick.insert(strip->glint(1)->presentedFrame().y);
    slow.insert(strip->glint(2)->presentedFrame().y);
  }
  EXPECT_GT(quick.size(), 3u) << "the quick glint fell";
  EXPECT_GT(slow.size(), 3u) << "the slow glint fell";
  EXPECT_EQ(allocated, 0) << "allocations in 3 minutes of falls";
}
