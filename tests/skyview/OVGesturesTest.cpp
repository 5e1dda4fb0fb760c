// The drag momentum tracker: its rectangle from the bottom of the screen,
// the drag's deltas, and the decay of a flick's capped deltas.

#include <gtest/gtest.h>

#include <cmath>

#include "core/OVState.h"
#include "skyview/OVGestures.h"

TEST(DragMomentumTracker, StoresItsRectangleFromTheBottomOfTheScreen) {
  resetAppStateForTesting();
  setScreenSize(1, 400, 800);
  OVGestures tracker({0, 0, 65, 100});
  EXPECT_EQ(tracker.getFrame(), (ov::kit::Rect{0, 700, 65, 100}));
  EXPECT_TRUE(tracker.isTouchInRect({10, 750}));
  EXPECT_FALSE(tracker.isTouchInRect({10, 50}));
  EXPECT_FALSE(tracker.isTouchInRect({65, 750}));  // the right edge is outside
  tracker.setFrame({5, 5, 10, 10});
  EXPECT_EQ(tracker.getFrame(), (ov::kit::Rect{5, 5, 10, 10}));
  resetAppStateForTesting();
}

TEST(DragMomentumTracker, RecordsADragAndDecaysItsFlick) {
  OVGestures tracker;
  tracker.setStart(10.0, {100, 200});
  tracker.setEnd(10.25, {160, 180});
  double dt = 0, dx = 0, dy = 0;
  tracker.getAbsoluteDeltas(dt, dx, dy);
  EXPECT_DOUBLE_EQ(dt, 0.25);
  EXPECT_EQ(dx, 60);
  EXPECT_EQ(dy, -20);

  // 100 points damped by 0.97 a tick fall below one point after 152 ticks.
  tracker.setCappedDeltas(100, -100);
  tracker.setDampers(0.97, 0.97);
  int ticks = 0;
  for (double x = 100; std::fabs(x) >= 1; x *= 0.97) ++ticks;
  EXPECT_EQ(ticks, 152);
  for (int i = 0; i < 152; ++i) {
    EXPECT_TRUE(tracker.canStillMove()) << i;
    tracker.updateMomentumValues(0);
  }
  tracker.getCappedDeltas(dt, dx, dy);
  EXPECT_LT(std::fabs(dx), 1);
  EXPECT_NE(dx, 0);  // below one point, cut at the next tick
  tracker.updateMomentumValues(0);
  EXPECT_FALSE(tracker.canStillMove());

  // A delta of exactly one is damped once more; a smaller one stops.
  tracker.setCappedDeltas(1, 0.999);
  tracker.updateMomentumValues(0);
  tracker.getCappedDeltas(dt, dx, dy);
  EXPECT_DOUBLE_EQ(dx, 0.97);
  EXPECT_EQ(dy, 0);

  // Reset stops the motion and clears the times, not the positions.
  tracker.setCappedDeltas(50, 50);
  tracker.multiplyCapDeltas(2);
  tracker.getCappedDeltas(dt, dx, dy);
  EXPECT_EQ(dx, 100);
  tracker.reset();
  EXPECT_FALSE(tracker.canStillMove());
  double start = 1, end = 1;
  tracker.getTimes(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 0);
  OVGestures::Point a, b;
  tracker.getEndPoints(a, b);
  EXPECT_EQ(a, (OVGestures::Point{100, 200}));
  EXPECT_EQ(b, (OVGestures::Point{160, 180}));
}
