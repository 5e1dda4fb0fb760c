/*
 * Checks view animations and delayed calls by stepping time with advance(). Setters inside an
 * animate block change the model at once, while the presented values move there over the duration.
 * The completion hears true when the animation ran to its end and false when a later change cut it
 * short.
 */
#include <vector>

#include "platform/kit/KitFixture.h"
#include "platform/kit/View.h"

using namespace ov::kit;

TEST_F(KitTest, AnAnimationFollowsTheClockAndCompletesOnce) {
  auto v = View::make(Rect{0, 0, 10, 10});
  root().addSubview(v);
  std::vector<bool> done;
  animate(
      1.0, 0.5, Curve::Linear,
      [&] {
        v->setAlpha(0);
        v->setFrame({100, 0, 10, 10});
      },
      [&](bool finished) { done.push_back(finished); });
  // The model is final at once, so hit-testing already sees it.
  EXPECT_EQ(v->alpha(), 0);
  EXPECT_EQ(v->frame().x, 100);
  EXPECT_EQ(v->presentedAlpha(), 1);
  advance(0.5);
  EXPECT_FLOAT_EQ(v->presentedAlpha(), 1) << "still in the delay";
  // Now at 1.0, halfway: alpha 1 to 0 gives 0.5, and x 0 to 100 gives 50.
  advance(0.5);
  EXPECT_NEAR(v->presentedAlpha(), 0.5, 0.01);
  EXPECT_NEAR(v->presentedFrame().x, 50, 1);
  EXPECT_TRUE(done.empty());
  // Reaches 1.51, just past the end.
  advance(0.51);
  EXPECT_EQ(v->presentedAlpha(), 0);
  EXPECT_EQ(v->presentedFrame().x, 100);
  EXPECT_EQ(done, std::vector<bool>{true});
  advance(1);
  EXPECT_EQ(done.size(), 1u);
  EXPECT_FALSE(Animator::shared().isAnimating());
}

TEST_F(KitTest, CurvesEaseAtTheEnds) {
  EXPECT_DOUBLE_EQ(curveValue(Curve::Linear, 0.25), 0.25);
  EXPECT_LT(curveValue(Curve::EaseInOut, 0.1), 0.1);
  EXPECT_NEAR(curveValue(Curve::EaseInOut, 0.5), 0.5, 1e-6);
  EXPECT_GT(curveValue(Curve::EaseInOut, 0.9), 0.9);
  EXPECT_LT(curveValue(Curve::EaseIn, 0.5), 0.5);
  EXPECT_GT(curveValue(Curve::EaseOut, 0.5), 0.5);
  // Progress beyond 1 is held at the end value, so a late frame cannot overshoot.
  EXPECT_EQ(curveValue(Curve::EaseOut, 1.5), 1.0);
}

TEST_F(KitTest, AnInterruptedAnimationCompletesUnfinishedAndTheNewOneStartsWhereItWas) {
  auto v = View::make(Rect{0, 0, 10, 10});
  std::vector<bool> first, second;
  animate(
      1.0, 0, Curve::Linear, [&] { v->setScale(0); }, [&](bool f) { first.push_back(f); });
  advance(0.5);
  EXPECT_NEAR(v->presentedScale(), 0.5, 0.01);
  animate(
      1.0, 0, Curve::Linear, [&] { v->setScale(1); }, [&](bool f) { second.push_back(f); });
  // The new animation starts from the presented 0.5, not the model's 0: after 0.02 it shows about
  // 0.5 + 0.5 * 0.02 = 0.51.
  advance(0.02);
  EXPECT_EQ(first, std::vector<bool>{false});
  EXPECT_NEAR(v->presentedScale(), 0.5, 0.02) << "no jump";
  advance(1.0);
  EXPECT_EQ(second, std::vector<bool>{true});
  EXPECT_EQ(v->presentedScale(), 1);

  // A plain set outside any block ends the animation as well.
  std::vector<bool> third;
  animate(
      1.0, [&] { v->setAlpha(0); }, [&](bool f) { third.push_back(f); });
  advance(0.3);
  v->setAlpha(0.7f);
  EXPECT_EQ(v->presentedAlpha(), 0.7f);
  advance(0.02);
  EXPECT_EQ(third, std::vector<bool>{false});
}

TEST_F(KitTest, CompletionsMayChainAnimationsAndABlockWithoutChangesStillCompletes) {
  auto v = View::make(Rect{0, 0, 10, 10});
  int empties = 0;
  // Adding the flag counts only completions that report a finished animation.
  animate(
      0.2, [] {}, [&](bool f) { empties += f; });
  animate(
      0.2, [&] { v->setAlpha(0); }, [&](bool) { animate(0.2, [&] { v->setAlpha(1); }); });
  advance(0.25);
  EXPECT_EQ(empties, 1);
  // The fade to 0 has ended and its completion has begun the rise to 1, which is still in its
  // early part.
  EXPECT_LT(v->presentedAlpha(), 0.5);
  advance(0.25);
  EXPECT_EQ(v->presentedAlpha(), 1);
}

TEST_F(KitTest, PerformAfterDelayRunsOnceOnTheMainLoop) {
  int runs = 0;
  performAfterDelay(0.125, [&] { ++runs; });
  // The delay of 0.125 falls between the two checks, at 0.1 and 0.15.
  advance(0.1);
  EXPECT_EQ(runs, 0);
  advance(0.05);
  EXPECT_EQ(runs, 1);
  advance(1);
  EXPECT_EQ(runs, 1);
}
