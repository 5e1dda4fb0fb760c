// Keyframed and repeated animations, turns, animated borders and the
// previous point of a touch.

#include <cmath>
#include <set>
#include <vector>

#include "platform/kit/KitFixture.h"
#include "platform/kit/View.h"

using namespace ov::kit;

TEST_F(KitTest, AlphaKeyframesRepeatTheirCountAndEndOnTheLastKey) {
  auto v = View::make(Rect{0, 0, 10, 10});
  root().addSubview(v);
  std::vector<bool> done;
  // Three runs of 0.3 s through 1 -> 0.3 -> 1: the dip comes at the middle of each run.
  animateKeyframes(*v, KeyframeProperty::Alpha, {1.0f, 0.3f, 1.0f}, 0.3, 3, [&](bool f) { done.push_back(f); });
  EXPECT_EQ(v->alpha(), 1.0f) << "the model is the last key at once";
  for (int run = 0; run < 3; ++run) {
    advance(0.15);
    EXPECT_NEAR(v->presentedAlpha(), 0.3, 0.05) << "run " << run;
    advance(0.15);
    EXPECT_TRUE(done.empty() || run == 2);
  }
  advance(0.02);
  EXPECT_EQ(done, std::vector<bool>{true}) << "after count x duration";
  EXPECT_EQ(v->presentedAlpha(), 1.0f);
}

TEST_F(KitTest, AnEndlessTurnKeepsTurningUntilTheRotationIsSetAgain) {
  auto v = View::make(Rect{0, 0, 10, 10});
  root().addSubview(v);
  std::vector<bool> done;
  const float half = static_cast<float>(M_PI);
  animateKeyframes(*v, KeyframeProperty::Rotation, {0, half}, 8, 0, [&](bool f) { done.push_back(f); });
  advance(4, 1.0 / 30);
  EXPECT_NEAR(v->presentedRotation(), half / 2, 0.02);
  advance(8, 1.0 / 30);  // a whole run later: the same place in the next run
  EXPECT_NEAR(v->presentedRotation(), half / 2, 0.02);
  EXPECT_TRUE(done.empty());
  v->setRotation(0);
  advance(0.02);
  EXPECT_EQ(done, std::vector<bool>{false});
  EXPECT_EQ(v->presentedRotation(), 0);
}

TEST_F(KitTest, ABorderColourEasesAndIsDrawnAgainOnTheWay) {
  auto v = View::make(Rect{0, 0, 10, 10});
  v->setBorderWidth(2);
  v->setBorderColor(Color::rgba(0, 0, 0));
  root().addSubview(v);
  const uint64_t before = v->contentVersion();
  animate(0.2, 0, Curve::Linear, [&] { v->setBorderColor(Color::rgba(1, 0, 0)); });
  EXPECT_EQ(v->borderColor().red, 1);
  advance(0.1);
  EXPECT_NEAR(v->presentedBorderColor().red, 0.5, 0.05);
  EXPECT_GT(v->contentVersion(), before);
  advance(0.15);
  EXPECT_EQ(v->presentedBorderColor().red, 1);
  // Outside a block the colour is there at once.
  v->setBorderColor(Color::rgba(0, 1, 0));
  EXPECT_EQ(v->presentedBorderColor().green, 1);
}

namespace {
class KeyframeRecorder : public View {
 public:
  using View::View;
  void touchesBegan(const Touch& t) override { seen.push_back(t); }
  void touchesMoved(const Touch& t) override { seen.push_back(t); }
  void touchesEnded(const Touch& t) override { seen.push_back(t); }
  std::vector<Touch> seen;
};
}  // namespace

TEST_F(KitTest, ATouchCarriesTheWindowPointOfItsEventBefore) {
  auto v = View::make<KeyframeRecorder>(Rect{0, 0, 100, 100});
  root().addSubview(v);
  screen().handleTouch(Screen::PointerKind::Down, Touch{1, {10, 10}, 0, 1, {}});
  screen().handleTouch(Screen::PointerKind::Move, Touch{1, {12, 20}, 0.1, 1, {}});
  screen().handleTouch(Screen::PointerKind::Up, Touch{1, {15, 30}, 0.2, 1, {}});
  ASSERT_EQ(v->seen.size(), 3u);
  EXPECT_EQ(v->seen[0].previous, (Point{10, 10}));
  EXPECT_EQ(v->seen[1].previous, (Point{10, 10}));
  EXPECT_EQ(v->seen[2].previous, (Point{12, 20}));
}

TEST_F(KitTest, ARepeatingScrollStartsEachRunAgainFromWhereItStood) {
  auto v = View::make(Rect{0, 0, 100, 20});
  root().addSubview(v);
  std::vector<bool> done;
  // Endless: 0 -> 400 points in 10 s, linear, again and again.
  animateRepeating(
      10, 0, Curve::Linear, 0,
      [&] {
        v->setBoundsOrigin({400, 0});
      },
      [&](bool f) { done.push_back(f); });
  EXPECT_EQ(v->bounds().x, 400) << "the model value at once";
  advance(2.5, 1.0 / 30);
  EXPECT_NEAR(v->presentedBounds().x, 100, 2);
  advance(10, 1.0 / 30);  // one run later: the same place in the next run
  EXPECT_NEAR(v->presentedBounds().x, 100, 2);
  EXPECT_TRUE(done.empty());
  v->setBoundsOrigin({0, 0});
  advance(0.02);
  EXPECT_EQ(done, std::vector<bool>{false});
  EXPECT_EQ(v->presentedBounds().x, 0);

  // A count ends after that many runs, at the new value.
  animateRepeating(
      1, 0, Curve::Linear, 2,
      [&] {
        v->setBoundsOrigin({50, 0});
      },
      [&](bool f) { done.push_back(f); });
  advance(1.5, 1.0 / 30);
  EXPECT_NEAR(v->presentedBounds().x, 25, 2);
  advance(0.6, 1.0 / 30);
  EXPECT_EQ(done, (std::vector<bool>{false, true}));
  EXPECT_EQ(v->presentedBounds().x, 50);
}

// A fall in steps: the presented frame moves only at each step, never asks for
// frames at the display's rate, and ends on the new frame at the first step
// after the duration, though that is no whole number of steps.
TEST_F(KitTest, AMoveInStepsChangesTheScreenOnlyAtEachStepAndEndsOnItsNewFrame) {
  auto v = View::make(Rect{0, 0, 10, 10});
  root().addSubview(v);
  std::vector<bool> done;
  animateInSteps(
      0.35, 0.1, Curve::Linear,
      [&] {
        v->setFrame({0, 70, 10, 10});
      },
      [&](bool f) { done.push_back(f); });
  std::set<float> shown;
  for (int tick = 0; tick < 40; ++tick) {  // 0.33 s in display periods
    const uint64_t changes = View::changeCount();
    advance(1.0 / 120);
    EXPECT_FALSE(Animator::shared().wantsFrames()) << "tick " << tick;
    if (View::changeCount() != changes) shown.insert(v->presentedFrame().y);
  }
  EXPECT_EQ(shown, (std::set<float>{20, 40, 60})) << "the places shown: one a step";
  EXPECT_TRUE(done.empty());
  advance(0.08);
  EXPECT_EQ(v->presentedFrame().y, 70);
  EXPECT_EQ(done, std::vector<bool>{true});
}
