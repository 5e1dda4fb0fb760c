// Where a change of the interface shows: the damage a window redraws alone
// while the sky stands still.

#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "platform/kit/KitFixture.h"
#include "platform/kit/View.h"

using namespace ov::kit;

namespace {

// Whether `inner` lies inside `outer` (both points).
bool inside(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x - 1e-3f && inner.y >= outer.y - 1e-3f && inner.maxX() <= outer.maxX() + 1e-3f &&
         inner.maxY() <= outer.maxY() + 1e-3f;
}

// Whether some part of the damage holds `r`.
bool covered(const View::Damage& d, const Rect& r) {
  for (int i = 0; i < d.count; ++i)
    if (inside(r, d.parts[i])) return true;
  return false;
}

float partsArea(const View::Damage& d) {
  float a = 0;
  for (int i = 0; i < d.count; ++i) a += d.parts[i].width * d.parts[i].height;
  return a;
}

}  // namespace

// A strip down the left edge that clips what it holds (the time strip), two
// rings turning near its ends, a glint falling along its edge, a caption far
// off at the right: what moved damages where it lay and where it lies, not
// all the strip, and parts far apart stay apart.
TEST_F(KitTest, AMovedViewDamagesWhereItLayAndLiesNotAllOfWhatHoldsIt) {
  auto strip = View::make(Rect{0, 0, 65, 240});
  strip->setClipsToBounds(true);
  root().addSubview(strip);
  auto ringTop = View::make(Rect{20, 20, 20, 20});
  auto ringBottom = View::make(Rect{20, 200, 26, 26});
  auto glint = View::make(Rect{62, -300, 3, 150});
  strip->addSubview(ringTop);
  strip->addSubview(ringBottom);
  strip->addSubview(glint);
  auto caption = View::make(Rect{250, 220, 60, 16});
  root().addSubview(caption);
  View::takeDamage();

  struct Case {
    const char* name;
    std::function<void()> change;
    std::vector<Rect> shown;  // each must lie in a part of the damage
    float mostArea;           // the parts' area at most
  };
  const float top = 0.5f * std::hypot(20.0f, 20.0f), bottom = 0.5f * std::hypot(26.0f, 26.0f);
  const Rect topRing{30 - top, 30 - top, 2 * top, 2 * top},
      bottomRing{33 - bottom, 213 - bottom, 2 * bottom, 2 * bottom};
  const Case cases[] = {
      {"the top ring turns", [&] { ringTop->setRotation(0.3f); }, {topRing}, topRing.width * topRing.height},
      {"both rings turn",
       [&] {
         ringTop->setRotation(0.6f);
         ringBottom->setRotation(-0.6f);
       },
       {topRing, bottomRing},
       topRing.width * topRing.height + bottomRing.width * bottomRing.height},
      {"a ring turns and the caption changes",
       [&] {
         ringTop->setRotation(0.9f);
         caption->setAlpha(0.5f);
       },
       // clang-format off
       {topRing, Rect{250, 220, 60, 16}}, topRing.width * topRing.height + 60 * 16},
      {"the glint slides in", [&] { glint->setFrame({62, -100, 3, 150}); }, {Rect{62, 0, 3, 50}}, 3 * 50},
      {"the glint falls within the strip", [&] { glint->setFrame({62, 60, 3, 150}); },
       {Rect{62, 0, 3, 50}, Rect{62, 60, 3, 150}}, 3 * 210},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint64_t before = View::changeCount();
    c.change();
    const View::Damage d = View::takeDamage();
    EXPECT_GT(View::changeCount(), before);
    ASSERT_TRUE(d.any);
    EXPECT_FALSE(d.whole);
    for (const Rect& r : c.shown)
      EXPECT_TRUE(covered(d, r)) << r.x << ", " << r.y << " " << r.width << " x " << r.height;
    EXPECT_LE(partsArea(d), c.mostArea + 1) << d.count << " parts";
  }

  // A glint moving where the strip clips it away changes nothing on screen.
  glint->setFrame({62, -400, 3, 150});
  View::takeDamage();
  const uint64_t before = View::changeCount();
  glint->setFrame({62, -200, 3, 150});
  EXPECT_EQ(View::changeCount(), before) << "a move nobody sees";
  EXPECT_FALSE(View::takeDamage().any);
}

// Views under nothing that clips (a drop-down of tiles on the sky, each with
// its caption hanging below it): a change damages where the view and what
// it holds lay and lie, or its own rectangle when only its picture changed,
// not the whole window. Only a turn or a scale that subviews reach beyond
// leaves no rectangle to damage but the window.
TEST_F(KitTest, AChangeOutsideAnyClipDamagesWhatTheViewAndItsSubviewsCover) {
  // A tile with a caption under it wider than the tile.
  auto tile = View::make(Rect{100, 60, 40, 40});
  auto caption = View::make(Rect{-20, 45, 80, 15});
  tile->addSubview(caption);
  root().addSubview(tile);
  // A holder whose subview reaches far beyond it on every side.
  auto holder = View::make(Rect{200, 150, 20, 20});
  holder->addSubview(View::make(Rect{-30, -30, 80, 60}));
  root().addSubview(holder);
  // A holder that turns, with a subview reaching beyond it.
  auto spinner = View::make(Rect{20, 180, 20, 20});
  spinner->addSubview(View::make(Rect{-10, -10, 40, 40}));
  root().addSubview(spinner);
  View::takeDamage();

  const Rect tileAndCaption{80, 60, 80, 60};
  struct Case {
    const char* name;
    std::function<void()> change;
    std::vector<Rect> shown;  // each must lie in a part of the damage
    float mostArea;           // the parts' area at most (0: the whole window)
  };
  const Case cases[] = {
      {"the tile fades, its caption with it", [&] { tile->setAlpha(0.5f); }, {tileAndCaption}, 80 * 60},
      {"the tile's picture changes", [&] { tile->setNeedsDisplay(); }, {Rect{100, 60, 40, 40}}, 40 * 40},
      {"the caption's text changes", [&] { caption->setNeedsDisplay(); }, {Rect{80, 105, 80, 15}}, 80 * 15},
      {"the tile's views change places", [&] { tile->sendSubviewToBack(caption.get()); }, {tileAndCaption}, 80 * 60},
      {"the tile slides down, its caption with it",
       [&] {
         tile->setFrame({100, 70, 40, 40});
       },
       {tileAndCaption, Rect{80, 70, 80, 60}},
       80 * 70},
      {"the holder moves",
       [&] {
         holder->setFrame({210, 150, 20, 20});
       },
       {Rect{170, 120, 80, 60}, Rect{180, 120, 80, 60}},
       90 * 60},
      {"the holder's reach is cut by the window",
       [&] {
         holder->setFrame({290, 200, 20, 20});
       },
       {Rect{180, 120, 80, 60}, Rect{260, 170, 60, 60}},
       80 * 60 + 60 * 60},
      {"the spinner turns", [&] { spinner->setRotation(0.5f); }, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    const View::Damage d = View::takeDamage();
    ASSERT_TRUE(d.any);
    if (c.mostArea == 0) {
      EXPECT_TRUE(d.whole);
      continue;
    }
    EXPECT_FALSE(d.whole);
    for (const Rect& r : c.shown)
      EXPECT_TRUE(covered(d, r)) << r.x << ", " << r.y << " " << r.width << " x " << r.height;
    EXPECT_LE(partsArea(d), c.mostArea + 1) << d.count << " parts";
  }
}

// However many rectangles come, the damage holds each in one of its few
// parts, and rectangles that overlap become one part.
TEST_F(KitTest, DamageHoldsEveryRectangleInAFewParts) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> place(0, 300), side(1, 60);
  for (int round = 0; round < 50; ++round) {
    View::Damage d;
    const int n = 1 + round % 9;
    std::vector<Rect> added;
    for (int i = 0; i < n; ++i) {
      added.push_back({place(random), place(random), side(random), side(random)});
      d.add(added.back());
    }
    ASSERT_LE(d.count, View::Damage::kMostParts);
    ASSERT_GE(d.count, 1);
    for (const Rect& r : added) EXPECT_TRUE(covered(d, r)) << "round " << round;
    for (const Rect& r : added) EXPECT_TRUE(inside(r, d.rect));
  }
  View::Damage d;
  d.add({0, 0, 10, 10});
  d.add({5, 5, 10, 10});
  EXPECT_EQ(d.count, 1) << "overlapping rectangles";
  d.add({200, 200, 10, 10});
  EXPECT_EQ(d.count, 2) << "one far off";
}

namespace {
// A chart that paints every pixel of its bounds, so nothing under it shows.
class OpaqueChart : public View {
 public:
  using View::View;
  bool coversItsBounds() const override { return true; }
};
}  // namespace

// A ring turning and a caption changing on a strip under a chart that hides
// the whole window show nowhere: they count no change and damage nothing.
// A chart that lets anything of them through (fading, turned, scaled, short
// of them, clipped by its holder, hidden, under the strip, or one that does
// not paint all its bounds) leaves both shown.
TEST_F(KitTest, AChangeUnderAViewThatHidesItShowsNowhere) {
  struct Case {
    const char* name;
    // Puts the chart (and what holds it) on the root after the strip.
    std::function<void(View& root, const std::shared_ptr<View>& strip, const std::shared_ptr<View>& chart)> place;
    bool opaque;
    bool hidden;  // what changes under it
  };
  const Rect window{0, 0, 320, 240};
  auto onTop = [](View& root, const std::shared_ptr<View>&, const std::shared_ptr<View>& chart) {
    root.addSubview(chart);
  };
  // clang-format off
  const Case cases[] = {
      {"a chart over the whole window", onTop, true, true},
      {"a chart over the strip's holder",
       [](View& root, const std::shared_ptr<View>& strip, const std::shared_ptr<View>& chart) {
         auto holder = View::make(Rect{0, 0, 320, 240});
         root.addSubview(holder);
         holder->addSubview(strip);
         root.addSubview(chart);
       }, true, true},
      {"a chart that does not paint all it holds", onTop, false, false},
      {"a chart fading", [](View& root, const std::shared_ptr<View>&, const std::shared_ptr<View>& chart) {
         chart->setAlpha(0.9f);
         root.addSubview(chart);
       }, true, false},
      {"a chart turned", [](View& root, const std::shared_ptr<View>&, const std::shared_ptr<View>& chart) {
         chart->setRotation(0.01f);
         root.addSubview(chart);
       }, true, false},
      {"a chart scaled", [](View& root, const std::shared_ptr<View>&, const std::shared_ptr<View>& chart) {
         chart->setScale(0.95f);
         root.addSubview(chart);
       }, true, false},
      {"a chart short of the strip", [](View& root, const std::shared_ptr<View>&, const std::shared_ptr<View>& chart) {
         chart->setFrame({40, 0, 280, 240});
         root.addSubview(chart);
       }, true, false},
      {"a chart clipped by its holder", [](View& root, const std::shared_ptr<View>&, const std::shared_ptr<View>& chart) {
         auto holder = View::make(Rect{40, 0, 280, 240});
         holder->setClipsToBounds(true);
         root.addSubview(holder);
         chart->setFrame({-40, 0, 320, 240});
         holder->addSubview(chart);
       }, true, false},
      {"a chart hidden", [](View& root, const std::shared_ptr<View>&, const std::shared_ptr<View>& chart) {
         chart->setHidden(true);
         root.addSubview(chart);
       }, true, false},
      {"a chart under the strip", [](View& root, const std::shared_ptr<View>& strip, const std::shared_ptr<View>& chart) {
         root.insertSubview(chart, 0);
         (void)strip;
       }, true, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    while (!root().subviews().empty()) root().subviews().back()->removeFromSuperview();
    auto strip = View::make(Rect{0, 0, 65, 240});
    strip->setClipsToBounds(true);
    auto ring = View::make(Rect{10, 20, 40, 40});
    auto caption = View::make(Rect{5, 200, 50, 20});
    strip->addSubview(ring);
    strip->addSubview(caption);
    root().addSubview(strip);
    std::shared_ptr<View> chart = c.opaque ? std::make_shared<OpaqueChart>(window) : View::make(window);
    c.place(root(), strip, chart);
    View::takeDamage();
    for (const auto& change :
         std::vector<std::function<void()>>{[&] { ring->setRotation(ring->rotation() + 0.4f); },
                                            [&] { caption->setBackgroundColor(Color::white(1)); }}) {
      const uint64_t before = View::changeCount();
      change();
      const View::Damage d = View::takeDamage();
      EXPECT_EQ(View::changeCount() == before, c.hidden);
      EXPECT_EQ(!d.any, c.hidden);
    }
  }
}
