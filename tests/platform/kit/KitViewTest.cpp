#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/KitFixture.h"
#include "platform/kit/Button.h"
#include "platform/kit/CheckBox.h"
#include "platform/kit/Slider.h"
#include "platform/kit/GestureRecognizer.h"
#include "platform/kit/Label.h"

using namespace ov::kit;

namespace {

// Records what a view hears of a touch.
class TouchRecorder : public View {
 public:
  using View::View;
  std::vector<std::string> heard;
  void touchesBegan(const Touch&) override { heard.push_back("began"); }
  void touchesMoved(const Touch&) override { heard.push_back("moved"); }
  void touchesEnded(const Touch&) override { heard.push_back("ended"); }
  void touchesCancelled(const Touch&) override { heard.push_back("cancelled"); }
};

}  // namespace

TEST_F(KitTest, HitTestingHonoursHiddenAlphaInteractionClippingAndScale) {
  struct Case {
    const char* what;
    std::function<void(View& panel, View& child)> change;
    Point at;
    int expect;  // 0 nothing (the sky), 1 panel, 2 child
  };
  const std::vector<Case> cases = {
      {"child on top of panel", [](View&, View&) {}, {60, 60}, 2},
      {"panel beside child", [](View&, View&) {}, {25, 25}, 1},
      {"outside both", [](View&, View&) {}, {200, 200}, 0},
      {"hidden child", [](View&, View& c) { c.setHidden(true); }, {60, 60}, 1},
      {"nearly transparent child", [](View&, View& c) { c.setAlpha(0.005f); }, {60, 60}, 1},
      {"faint child still counts", [](View&, View& c) { c.setAlpha(0.02f); }, {60, 60}, 2},
      {"child takes no touches", [](View&, View& c) { c.setUserInteractionEnabled(false); }, {60, 60}, 1},
      {"panel takes no touches: nor do its children",
       [](View& p, View&) { p.setUserInteractionEnabled(false); },
       {60, 60},
       0},
      {"hidden panel hides child", [](View& p, View&) { p.setHidden(true); }, {60, 60}, 0},
      // The child reaches out of the panel (100..140 on x); only clipping cuts it.
      {"child outside unclipped panel", [](View&, View&) {}, {125, 60}, 2},
      {"child outside clipping panel", [](View& p, View&) { p.setClipsToBounds(true); }, {125, 60}, 0},
      // Scaled by 2 about its centre (60, 60) the panel covers -20..140.
      {"scaled panel grows", [](View& p, View&) { p.setScale(2); }, {-10, 60}, 1},
      {"scaled panel shrinks", [](View& p, View&) { p.setScale(0.5f); }, {25, 25}, 0},
  };
  for (const auto& c : cases) {
    SetUp();
    auto panel = View::make<TouchRecorder>(Rect{10, 10, 100, 100});
    auto child = View::make<TouchRecorder>(Rect{40, 40, 90, 20});  // panel coords: 50..140 x 50..70 on screen
    panel->addSubview(child);
    root().addSubview(panel);
    c.change(*panel, *child);
    const bool taken = screen().handlePointer(Screen::PointerKind::Down, c.at.x, c.at.y);
    screen().handlePointer(Screen::PointerKind::Up, c.at.x, c.at.y);
    EXPECT_EQ(taken, c.expect != 0) << c.what;
    EXPECT_EQ(!panel->heard.empty(), c.expect == 1) << c.what;
    EXPECT_EQ(!child->heard.empty(), c.expect == 2) << c.what;
  }
}

TEST_F(KitTest, ATouchTakenByTheInterfaceStaysThereUntilItEnds) {
  auto box = View::make<TouchRecorder>(Rect{0, 0, 50, 50});
  root().addSubview(box);
  EXPECT_FALSE(screen().handlePointer(Screen::PointerKind::Move, 10, 10)) << "no touch, no claim";
  ASSERT_TRUE(screen().handlePointer(Screen::PointerKind::Down, 10, 10));
  EXPECT_TRUE(screen().handlePointer(Screen::PointerKind::Move, 200, 200)) << "dragged off the view";
  EXPECT_TRUE(screen().handlePointer(Screen::PointerKind::Up, 200, 200));
  EXPECT_EQ(box->heard, (std::vector<std::string>{"began", "moved", "ended"}));
  // A touch that starts on the sky stays the sky's even over the view.
  EXPECT_FALSE(screen().handlePointer(Screen::PointerKind::Down, 100, 100));
  EXPECT_FALSE(screen().handlePointer(Screen::PointerKind::Move, 10, 10));
  EXPECT_FALSE(screen().handlePointer(Screen::PointerKind::Up, 10, 10));
  EXPECT_EQ(box->heard.size(), 3u);
}

TEST_F(KitTest, AModalLayerSwallowsEveryTouchBeneathIt) {
  auto button = View::make<Button>(Rect{0, 0, 50, 50});
  int pressed = 0;
  button->addTarget(ControlEvent::TouchUpInside, [&](Control&) { ++pressed; });
  root().addSubview(button);
  auto layer = View::make(root().bounds());
  root().addSubview(layer);
  EXPECT_TRUE(screen().handlePointer(Screen::PointerKind::Down, 10, 10));
  screen().handlePointer(Screen::PointerKind::Up, 10, 10);
  EXPECT_TRUE(screen().handlePointer(Screen::PointerKind::Down, 300, 200)) << "empty sky under the layer";
  screen().handlePointer(Screen::PointerKind::Up, 300, 200);
  EXPECT_EQ(pressed, 0);
  layer->removeFromSuperview();
  screen().handlePointer(Screen::PointerKind::Down, 10, 10);
  screen().handlePointer(Screen::PointerKind::Up, 10, 10);
  EXPECT_EQ(pressed, 1);
}

TEST_F(KitTest, ButtonsSendTouchDownAndTouchUpInsideOrOutside) {
  auto button = View::make<Button>(Rect{100, 100, 40, 20});
  root().addSubview(button);
  std::vector<std::string> events;
  button->addTarget(ControlEvent::TouchDown,
                    [&](Control& c) { events.push_back(c.isHighlighted() ? "down+highlighted" : "down"); });
  button->addTarget(ControlEvent::TouchUpInside, [&](Control&) { events.push_back("upInside"); });
  button->addTarget(ControlEvent::TouchUpOutside, [&](Control&) { events.push_back("upOutside"); });
  screen().handlePointer(Screen::PointerKind::Down, 136, 116);
  screen().handlePointer(Screen::PointerKind::Up, 144, 122);  // a little outside still counts
  screen().handlePointer(Screen::PointerKind::Down, 110, 110);
  screen().handlePointer(Screen::PointerKind::Move, 300, 230);
  EXPECT_FALSE(button->isHighlighted()) << "dragged far off";
  screen().handlePointer(Screen::PointerKind::Up, 300, 230);
  EXPECT_EQ(events, (std::vector<std::string>{"down+highlighted", "upInside", "down+highlighted", "upOutside"}));
}

// A touch that became a drag is not a tap, for every kind of control and
// whatever carries the control along: a window dragged by a pan that leaves
// its touches to the views (so the control stays under the finger), a plain
// button dragged across and back, and a finger that wanders within the slop.
TEST_F(KitTest, AControlFiresOnTouchUpInsideOnlyWhenTheTouchDidNotBecomeADrag) {
  struct Case {
    const char* what;
    std::function<std::shared_ptr<Control>()> make;
  };
  const Case controls[] = {
      // clang-format off
      {"button", [] { return View::make<Button>(Rect{20, 20, 40, 30}); }},
      {"check box", [] { return View::make<CheckBox>(Rect{20, 20, 40, 30}); }},
      {"plain control", [] { return View::make<Control>(Rect{20, 20, 40, 30}); }},
      // clang-format on
  };
  struct Move {
    const char* what;
    Point by;
    int steps;
    bool windowFollows;  // the window under it is dragged along
    bool fires;
  };
  const Move moves[] = {
      {"a tap", {0, 0}, 0, false, true},
      {"a wander within the slop", {6, -5}, 3, false, true},
      {"a drag of its window", {120, 40}, 8, true, false},
      {"a drag across and back", {0, 0}, 8, false, false},
      {"a drag off and lifted outside", {200, 150}, 8, false, false},
  };
  for (const Case& c : controls)
    for (const Move& m : moves) {
      SCOPED_TRACE(std::string(c.what) + ", " + m.what);
      Screen::resetForTesting();
      screen().setSize({320, 240});
      auto window = View::make(Rect{10, 10, 120, 80});
      auto control = c.make();
      window->addSubview(control);
      root().addSubview(window);
      if (m.windowFollows) {
        auto pan = std::make_shared<PanGestureRecognizer>([&window](GestureRecognizer& g) {
          auto& p = static_cast<PanGestureRecognizer&>(g);
          const Point t = p.translation(nullptr);
          window->setOrigin({window->frame().x + t.x, window->frame().y + t.y});
          p.setTranslation({0, 0});
        });
        pan->setCancelsTouchesInView(false);
        window->addGestureRecognizer(pan);
      }
      std::vector<std::string> events;
      control->addTarget(ControlEvent::TouchUpInside, [&](Control&) { events.push_back("inside"); });
      control->addTarget(ControlEvent::TouchUpOutside, [&](Control&) { events.push_back("outside"); });
      auto finger = this->finger();
      const Point at = ovtest::ScreenFinger::centreOf(*control);
      if (m.steps == 0) {
        EXPECT_TRUE(finger.tap(*control));
      } else if (std::string(m.what) == "a drag across and back") {
        finger.press(ov::SurfaceEvent::Kind::PointerDown, at);
        for (float dx : {10.f, 30.f, 60.f, 30.f, 10.f, 0.f}) {
          finger.press(ov::SurfaceEvent::Kind::PointerMove, {at.x + dx, at.y});
          if (dx == 60.f) {
            EXPECT_FALSE(control->isHighlighted()) << "no longer pressed once dragged";
          }
        }
        finger.press(ov::SurfaceEvent::Kind::PointerUp, at);
      } else {
        EXPECT_TRUE(finger.drag(*control, m.by, m.steps));
      }
      if (m.windowFollows) {
        EXPECT_FLOAT_EQ(window->frame().x, 10 + m.by.x) << "the window went with the finger";
        EXPECT_TRUE(control->isDescendantOf(ovtest::ScreenFinger::viewAt({at.x + m.by.x, at.y + m.by.y})) ||
                    ovtest::ScreenFinger::viewAt({at.x + m.by.x, at.y + m.by.y}) == control.get())
            << "lifted over the control";
      }
      EXPECT_EQ(events, std::vector<std::string>{m.fires ? "inside" : "outside"});
      EXPECT_FALSE(control->isHighlighted());
    }
}

// A slider follows its thumb: a drag along it ends inside as its touches do.
TEST_F(KitTest, ASliderDraggedAlongEndsInside) {
  auto slider = View::make<Slider>(Rect{20, 100, 222, 30});
  root().addSubview(slider);
  std::vector<std::string> events;
  slider->addTarget(ControlEvent::TouchUpInside, [&](Control&) { events.push_back("inside"); });
  slider->addTarget(ControlEvent::TouchUpOutside, [&](Control&) { events.push_back("outside"); });
  EXPECT_TRUE(finger().drag(*slider, {60, 0}));
  EXPECT_EQ(events, std::vector<std::string>{"inside"});
}

TEST_F(KitTest, TapAndPanRecognisersOnAnAncestorSeeTheTouchAndAPanCancelsIt) {
  auto window = View::make(Rect{0, 0, 200, 200});
  auto content = View::make<TouchRecorder>(Rect{0, 0, 200, 200});
  window->addSubview(content);
  root().addSubview(window);
  int taps = 0;
  std::vector<Point> pans;
  auto tap = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++taps; });
  tap->setCancelsTouchesInView(false);
  auto pan = std::make_shared<PanGestureRecognizer>(
      [&](GestureRecognizer& g) { pans.push_back(static_cast<PanGestureRecognizer&>(g).translation(nullptr)); });
  window->addGestureRecognizer(tap);
  window->addGestureRecognizer(pan);

  screen().handlePointer(Screen::PointerKind::Down, 50, 50);
  screen().handlePointer(Screen::PointerKind::Move, 55, 52);
  screen().handlePointer(Screen::PointerKind::Up, 55, 52);
  EXPECT_EQ(taps, 1);
  EXPECT_TRUE(pans.empty()) << "5 points is not a drag";
  EXPECT_EQ(content->heard, (std::vector<std::string>{"began", "moved", "ended"}));

  content->heard.clear();
  screen().handlePointer(Screen::PointerKind::Down, 50, 50);
  screen().handlePointer(Screen::PointerKind::Move, 70, 50);
  screen().handlePointer(Screen::PointerKind::Move, 90, 60);
  screen().handlePointer(Screen::PointerKind::Up, 90, 60);
  EXPECT_EQ(taps, 1);
  ASSERT_EQ(pans.size(), 3u);  // began, changed, ended
  EXPECT_EQ(pans.back(), (Point{40, 10}));
  EXPECT_EQ(content->heard, (std::vector<std::string>{"began", "cancelled"}));
}

TEST_F(KitTest, SubviewOrderAndInsertion) {
  auto a = View::make(), b = View::make(), c = View::make(), d = View::make();
  root().addSubview(a);
  root().addSubview(b);
  root().addSubview(c);
  root().insertSubviewBelow(d, b.get());
  auto order = [&] {
    std::string s;
    for (auto& v : root().subviews()) s += v == a ? 'a' : v == b ? 'b' : v == c ? 'c' : 'd';
    return s;
  };
  EXPECT_EQ(order(), "adbc");
  root().addSubview(a);  // again: to the top
  EXPECT_EQ(order(), "dbca");
  root().insertSubview(c, 0);
  EXPECT_EQ(order(), "cdba");
  b->removeFromSuperview();
  EXPECT_EQ(order(), "cda");
  EXPECT_EQ(b->superview(), nullptr);
  auto other = View::make();
  other->addSubview(d);  // moving to another parent leaves the first
  EXPECT_EQ(order(), "ca");
  EXPECT_EQ(d->superview(), other.get());
}

TEST_F(KitTest, FrameAccessorsChangeOnlyTheirPart) {
  auto v = View::make(Rect{10, 20, 30, 40});
  v->setRight(100);
  EXPECT_EQ(v->frame(), (Rect{70, 20, 30, 40}));
  v->setBottom(100);
  EXPECT_EQ(v->frame(), (Rect{70, 60, 30, 40}));
  v->setWidth(5);
  EXPECT_EQ(v->frame(), (Rect{70, 60, 5, 40}));
  v->setCenter({0, 0});
  EXPECT_EQ(v->frame(), (Rect{-2.5f, -20, 5, 40}));
}

TEST_F(KitTest, FlexibleMarginsKeepAViewCentredWhenItsSuperviewResizes) {
  auto layer = View::make(Rect{0, 0, 320, 240});
  auto box = View::make(Rect{20, 20, 280, 200});
  box->setAutoresizingMask(FlexibleMargins);
  auto fill = View::make(Rect{0, 0, 320, 240});
  fill->setAutoresizingMask(FlexibleSize);
  // A full-size layer with a flexible left margin of 0 keeps its origin.
  auto cover = View::make(Rect{0, 0, 320, 240});
  cover->setAutoresizingMask(FlexibleSize | FlexibleLeftMargin | FlexibleTopMargin);
  layer->addSubview(box);
  layer->addSubview(fill);
  layer->addSubview(cover);
  layer->setFrame({0, 0, 480, 320});
  EXPECT_EQ(box->frame(), (Rect{100, 60, 280, 200}));
  EXPECT_EQ(fill->frame(), (Rect{0, 0, 480, 320}));
  EXPECT_EQ(cover->frame(), (Rect{0, 0, 480, 320}));
}

TEST_F(KitTest, ConvertsPointsThroughOffsetsAndScales) {
  auto outer = View::make(Rect{100, 100, 100, 100});
  outer->setScale(2);  // about (150, 150)
  auto inner = View::make(Rect{10, 10, 20, 20});
  outer->addSubview(inner);
  root().addSubview(outer);
  const Point w = inner->convertToWindow({0, 0});
  EXPECT_FLOAT_EQ(w.x, 70);
  const Point back = inner->convertFromWindow(w);
  EXPECT_NEAR(back.x, 0, 1e-4);
  EXPECT_NEAR(back.y, 0, 1e-4);
}
