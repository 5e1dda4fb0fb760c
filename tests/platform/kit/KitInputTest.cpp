/*
 * Sends pointer, touch, wheel, key and text events through the screen's entry points and checks
 * which view or gesture recogniser hears them, in what order, and what the caller gets back. A
 * result of true means the interface took the event, and false leaves it to the sky behind. One
 * helper view scrolls its bounds by pan and wheel; the other logs what reaches it and has switches
 * for what it accepts. Time comes from the fixture's virtual clock or from stamps put on the
 * events. The screen lasts for a whole test, so loops that add a view for each case remove it
 * before the next.
 */
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/gl/GLSurface.h"
#include "platform/kit/Button.h"
#include "platform/kit/GestureRecognizer.h"
#include "platform/kit/KitFixture.h"

using namespace ov::kit;

namespace {

// A clipping view whose content follows a pan and the wheel, as list and
// menu views do.
class Scroller : public View {
 public:
  explicit Scroller(Rect frame) : View(frame) {
    setClipsToBounds(true);
    auto pan = std::make_shared<PanGestureRecognizer>([this](GestureRecognizer& g) {
      auto& p = static_cast<PanGestureRecognizer&>(g);
      // The translation counts from the press, not from the last move, so the origin is saved once
      // and each callback works from it. Adding the translation to the current origin instead
      // would count earlier moves again.
      if (g.state() == GestureRecognizer::State::Began) m_Start = bounds().origin();
      // Content follows the finger, so the origin goes the other way: a drag from y 50 to y -30
      // has a translation of -80 and takes an origin of 0 to 80. Nothing holds the origin to the
      // content's height.
      setBoundsOrigin({m_Start.x, m_Start.y - p.translation(this).y});
    });
    addGestureRecognizer(pan);
  }
  // Returning true ends the wheel's way up the superviews, which is why an outer list stays still
  // while an inner one scrolls. The window position is kept so a test can check that it arrives
  // unconverted.
  bool wheelScrolled(const WheelEvent& e) override {
    wheels.push_back(e.window);
    setBoundsOrigin({0, bounds().y - 10 * e.delta});
    return true;
  }
  std::vector<Point> wheels;

 private:
  Point m_Start;
};

// Records the touches and keys it hears.
class InputRecorder : public View {
 public:
  using View::View;
  std::vector<std::string> heard;
  std::vector<Touch> touches;
  bool takesKeys = false, takesText = false;
  // The one key that keyDown claims; other keys are logged but returned as not handled, so they go
  // on to the superview.
  int handledKey = 'a';
  std::string text, marked;
  void touchesBegan(const Touch& t) override { note("began", t); }
  void touchesMoved(const Touch& t) override { note("moved", t); }
  void touchesEnded(const Touch& t) override { note("ended", t); }
  void touchesCancelled(const Touch& t) override { note("cancelled", t); }
  bool canBecomeFirstResponder() const override { return takesKeys; }
  bool wantsTextInput() const override { return takesText; }
  bool keyDown(const KeyEvent& k) override {
    heard.push_back("down " + std::to_string(k.key) + (k.modifiers & ov::ModifierShift ? "+shift" : ""));
    return k.key == handledKey;
  }
  // Unlike keyDown this claims each key, so a release stops at the first recorder that hears it,
  // even if the press went further up.
  bool keyUp(const KeyEvent& k) override {
    heard.push_back("up " + std::to_string(k.key));
    return true;
  }
  void insertText(std::string_view t) override { text += t; }
  void setMarkedText(std::string_view t, int, int) override { marked = t; }
  void didBecomeFirstResponder() override { heard.push_back("became"); }
  void didResignFirstResponder() override { heard.push_back("resigned"); }

 private:
  // Both lists grow together here, so while only touches arrive heard[i] names what touches[i]
  // did. Key and responder entries go into heard alone and break that pairing.
  void note(const char* what, const Touch& t) {
    heard.push_back(what);
    touches.push_back(t);
  }
};

}  // namespace

TEST_F(KitTest, ADragThatStartsOnAButtonScrollsItsListAndCancelsTheButton) {
  auto list = View::make<Scroller>(Rect{0, 0, 200, 200});
  auto button = View::make<Button>(Rect{20, 20, 100, 40});
  list->addSubview(button);
  root().addSubview(list);
  int taps = 0;
  // The tap recogniser sits on the list, the button's superview, so it could see the same touch.
  // It must stay at zero, or one tap would both press the button and pick something in the list.
  list->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++taps; }));
  std::vector<std::string> events;
  button->addTarget(ControlEvent::TouchUpInside, [&](Control&) { events.push_back("upInside"); });
  button->addTarget(ControlEvent::TouchCancel, [&](Control&) { events.push_back("cancel"); });

  // A tap presses the button; the list's tap recogniser leaves it alone.
  screen().handlePointer(Screen::PointerKind::Down, 40, 40);
  screen().handlePointer(Screen::PointerKind::Up, 41, 40);
  EXPECT_EQ(events, std::vector<std::string>{"upInside"});
  EXPECT_EQ(taps, 0);

  // An 80-point drag up scrolls the list and the button never fires.
  events.clear();
  screen().handlePointer(Screen::PointerKind::Down, 40, 50);
  screen().handlePointer(Screen::PointerKind::Move, 40, 20);
  screen().handlePointer(Screen::PointerKind::Move, 40, -30);
  // Checked before the lift: the button must lose its highlight as soon as the pan takes over, not
  // when the finger leaves.
  EXPECT_FALSE(button->isHighlighted());
  screen().handlePointer(Screen::PointerKind::Up, 40, -30);
  // All 80 points count, from 50 to -30, including the stretch travelled before the pan was
  // recognised.
  EXPECT_EQ(list->bounds().y, 80);
  EXPECT_EQ(events, std::vector<std::string>{"cancel"});
}

TEST_F(KitTest, TouchesAreKeptApartByIdAndCarryTheirTimeStamps) {
  auto left = View::make<InputRecorder>(Rect{0, 0, 100, 100});
  auto right = View::make<InputRecorder>(Rect{150, 0, 100, 100});
  auto area = View::make(Rect{0, 0, 300, 200});
  area->addSubview(left);
  area->addSubview(right);
  root().addSubview(area);
  int taps = 0;
  auto tap = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++taps; });
  // Without this a recognised tap could take the touch from the view under it, and the recorder
  // would log a cancellation where the last check wants "ended".
  tap->setCancelsTouchesInView(false);
  area->addGestureRecognizer(tap);

  auto touch = [](int64_t id, float x, float y, double t) { return Touch{id, {x, y}, t, 1, {x, y}}; };
  EXPECT_TRUE(screen().handleTouch(Screen::PointerKind::Down, touch(7, 10, 10, 1.0)));
  EXPECT_TRUE(screen().handleTouch(Screen::PointerKind::Down, touch(9, 160, 10, 1.1)));
  // The recogniser on the shared superview counts both fingers, though each finger belongs to a
  // different subview.
  EXPECT_EQ(tap->numberOfTouches(), 2);
  screen().handleTouch(Screen::PointerKind::Move, touch(9, 165, 12, 1.2));
  screen().handleTouch(Screen::PointerKind::Up, touch(7, 10, 10, 1.3));
  screen().handleTouch(Screen::PointerKind::Up, touch(9, 165, 12, 1.4));
  EXPECT_EQ(left->heard, (std::vector<std::string>{"began", "ended"}));
  EXPECT_EQ(right->heard, (std::vector<std::string>{"began", "moved", "ended"}));
  ASSERT_EQ(right->touches.size(), 3u);
  EXPECT_EQ(right->touches[1].id, 9);
  EXPECT_EQ(right->touches[1].timestamp, 1.2);
  EXPECT_EQ(taps, 0) << "two fingers are not a single tap";
  EXPECT_FALSE(screen().handleTouch(Screen::PointerKind::Move, touch(7, 10, 10, 1.5))) << "touch 7 has ended";

  // A touch that goes down again without having come up cancels the old one.
  left->heard.clear();
  screen().handleTouch(Screen::PointerKind::Down, touch(3, 10, 10, 2.0));
  // The second press of id 3 has no lift before it. The old touch is cancelled first, so the view
  // sees a closed sequence before the new one begins, and only the second press counts as a tap.
  screen().handleTouch(Screen::PointerKind::Down, touch(3, 20, 20, 2.1));
  screen().handleTouch(Screen::PointerKind::Up, touch(3, 20, 20, 2.2));
  EXPECT_EQ(left->heard, (std::vector<std::string>{"began", "cancelled", "began", "ended"}));
  EXPECT_EQ(taps, 1);
}

TEST_F(KitTest, TheWheelGoesUpTheChainUnderThePointerAndToTheSkyOnlyBesideTheInterface) {
  auto list = View::make<Scroller>(Rect{0, 0, 200, 200});
  auto row = View::make<InputRecorder>(Rect{0, 0, 200, 44});
  list->addSubview(row);
  auto inner = View::make<Scroller>(Rect{0, 100, 100, 50});  // a list inside the list
  list->addSubview(inner);
  auto panel = View::make<InputRecorder>(Rect{250, 0, 50, 50});  // takes touches, not the wheel
  root().addSubview(list);
  root().addSubview(panel);
  struct Case {
    const char* what;
    Point at;
    bool taken;
    // Totals since the start of the test, not for each case: the outer list stays at 1 after the
    // first case because no later wheel may reach it.
    size_t outerWheels, innerWheels;
  };
  const Case cases[] = {
      {"over a row: the list scrolls", {30, 20}, true, 1, 0},
      {"over the inner list: only it scrolls", {30, 120}, true, 1, 1},
      {"over a panel that does not scroll: kept from the sky", {260, 10}, true, 1, 1},
      {"over the sky", {300, 150}, false, 1, 1},
  };
  // The order matters, since scrolling carries over. After the first case the list's origin is at
  // 10, so the inner list shows from y 90 to 140 and the point at y 120 still hits it.
  for (const auto& c : cases) {
    ov::SurfaceEvent e;
    e.kind = ov::SurfaceEvent::Kind::Wheel;
    e.x = c.at.x;
    e.y = c.at.y;
    e.delta = -1;
    EXPECT_EQ(screen().handleSurfaceEvent(e), c.taken) << c.what;
    EXPECT_EQ(list->wheels.size(), c.outerWheels) << c.what;
    EXPECT_EQ(inner->wheels.size(), c.innerWheels) << c.what;
  }
  ASSERT_EQ(list->wheels.size(), 1u);
  EXPECT_EQ(list->wheels[0], (Point{30, 20})) << "the wheel's own position";
  // A delta of -1 moves the origin by +10, once; the wheel over the inner list left the outer one
  // alone.
  EXPECT_EQ(list->bounds().y, 10);
}

TEST_F(KitTest, KeysAndTextGoToTheFirstResponderAndUpItsSuperviews) {
  auto panel = View::make<InputRecorder>(Rect{0, 0, 200, 100});
  auto field = View::make<InputRecorder>(Rect{10, 10, 100, 30});
  panel->addSubview(field);
  root().addSubview(panel);
  auto key = [&](int code, bool down, unsigned mods = 0) {
    ov::SurfaceEvent e;
    e.kind = down ? ov::SurfaceEvent::Kind::Key : ov::SurfaceEvent::Kind::KeyUp;
    e.key = code;
    e.modifiers = mods;
    return screen().handleSurfaceEvent(e);
  };
  auto text = [&](const char* t, bool marked) {
    ov::SurfaceEvent e;
    e.kind = marked ? ov::SurfaceEvent::Kind::TextEditing : ov::SurfaceEvent::Kind::TextInput;
    // The event holds its text in a fixed array, so snprintf bounds the copy and ends it with a
    // zero; longer text would be cut.
    std::snprintf(e.text, sizeof e.text, "%s", t);
    return screen().handleSurfaceEvent(e);
  };

  EXPECT_FALSE(key('a', true)) << "no first responder: the keys are the sky's";
  EXPECT_FALSE(screen().makeFirstResponder(field.get())) << "it cannot become one";
  field->takesKeys = panel->takesKeys = true;
  // Now each recorder claims a different key: the field takes 'a' and passes 'b' up to the panel.
  panel->handledKey = 'b';
  ASSERT_TRUE(screen().makeFirstResponder(field.get()));
  EXPECT_EQ(screen().firstResponder(), field.get());
  EXPECT_TRUE(key('a', true, ov::ModifierShift));
  EXPECT_TRUE(key('b', true)) << "the panel takes what the field leaves";
  EXPECT_TRUE(key('b', false));
  EXPECT_EQ(field->heard, (std::vector<std::string>{"became", "down 97+shift", "down 98", "up 98"}));
  // The panel hears the press of 'b' but not its release, because the field's keyUp already
  // claimed that.
  EXPECT_EQ(panel->heard, (std::vector<std::string>{"down 98"}));
  EXPECT_FALSE(text("x", false)) << "the field does not edit text";

  // Switched on while the field is already first responder: the next text event must find the new
  // answer without the field resigning and returning.
  field->takesText = true;
  EXPECT_TRUE(text("ü", true));
  EXPECT_TRUE(text("über", false));
  // Committing "über" calls insertText and leaves the recorder's last marked text as it was.
  EXPECT_EQ(field->marked, "ü");
  EXPECT_EQ(field->text, "über");

  ASSERT_TRUE(screen().makeFirstResponder(panel.get()));
  EXPECT_EQ(field->heard.back(), "resigned");
  field->heard.clear();
  panel->removeFromSuperview();
  EXPECT_EQ(screen().firstResponder(), nullptr) << "a view off the screen is no responder";
  // The panel would claim 'b', but it is off the screen, so the key is not taken.
  EXPECT_FALSE(key('b', true));
}

TEST_F(KitTest, TheWindowsTextInputIsOnBesideATextFirstResponder) {
  auto surface = ov::GLSurface::createHeadless(64, 64);
  if (!surface) GTEST_SKIP() << "no EGL surface";
  surface->makeCurrent();
  auto box = View::make(Rect{40, 30, 200, 100});
  auto field = View::make<InputRecorder>(Rect{10, 20, 100, 30});
  field->takesKeys = field->takesText = true;
  box->addSubview(field);
  root().addSubview(box);
  ASSERT_TRUE(screen().makeFirstResponder(field.get()));
  ASSERT_TRUE(surface->isTextInputActive());
  const float* r = surface->textInputRect();
  // The rectangle is in window points, not the field's own: the box's origin (40, 30) plus the
  // field's (10, 20) gives (50, 50).
  EXPECT_EQ((Rect{r[0], r[1], r[2], r[3]}), (Rect{50, 50, 100, 30}));
  screen().makeFirstResponder(nullptr);
  EXPECT_FALSE(surface->isTextInputActive());
  screen().makeFirstResponder(field.get());
  field->removeFromSuperview();
  // The check follows a composite, so text input may stay on between the field's removal and the
  // next drawn frame.
  screen().composite(surface->framebuffer(), 64, 64, 1);
  EXPECT_FALSE(surface->isTextInputActive()) << "the field left the screen";
  // Released while the surface is still alive and current, since freeing GL objects needs a
  // context.
  screen().releaseGraphics();
}

TEST_F(KitTest, ABoundsOriginAnimatesWhileHitTestingUsesTheNewOrigin) {
  auto list = View::make(Rect{0, 0, 100, 100});
  auto row = View::make<InputRecorder>(Rect{0, 100, 100, 40});
  list->addSubview(row);
  root().addSubview(list);
  // The bounds take their final value at once; only the presented bounds travel, from 0 to 100
  // over one second.
  animate(1.0, 0, Curve::Linear, [&] { list->setBoundsOrigin({0, 100}); });
  EXPECT_EQ(list->bounds().y, 100);
  EXPECT_EQ(list->presentedBounds().y, 0);
  advance(0.5);
  // One step of 1/120 s moves the origin by about 0.83 points, so the margin of 1 allows for a
  // single step.
  EXPECT_NEAR(list->presentedBounds().y, 50, 1);
  // The point tells the two origins apart. With the final origin of 100, y 10 falls on content y
  // 110, inside the row at 100 to 140; with the presented origin of about 50 it would fall on 60
  // and miss.
  screen().handlePointer(Screen::PointerKind::Down, 50, 10);
  screen().handlePointer(Screen::PointerKind::Up, 50, 10);
  EXPECT_EQ(row->heard, (std::vector<std::string>{"began", "ended"}));
  advance(0.6);
  EXPECT_EQ(list->presentedBounds().y, 100);
}

TEST_F(KitTest, TheViewTreeStopsTheProgramWhenTouchedOffTheMainThread) {
  auto view = View::make(Rect{0, 0, 10, 10});
  // EXPECT_DEATH runs the statement in a child process, so the stop does not end the test run. The
  // join matters: destroying a thread that is still joinable also ends the program, but without
  // the expected message.
  EXPECT_DEATH(std::thread([&] { view->setNeedsDisplay(); }).join(), "isMainThread");
  EXPECT_DEATH(std::thread([&] { root().addSubview(View::make()); }).join(), "isMainThread");
}

// The velocity a pan ends with, for pointer events with the time stamps the
// window gave them: moves handed over together after a stall give none,
// moves a frame apart give their speed, and a throw is held to the cap.
TEST_F(KitTest, APanEndsWithTheSpeedOfItsLastMovesButNoneForOneBatchAndNoMoreThanTheCap) {
  using K = ov::SurfaceEvent::Kind;
  struct Case {
    const char* what;
    double stall;     // seconds between the press and the first move
    double interval;  // seconds between moves
    float step;       // points a move
    float speed;      // expected points a second at the lift
  };
  // Fifteen points every 1/60 s make 900 points a second. The throw's 150 points make 9000, for
  // which the cap is expected. The second row gives every move one time stamp, so there is no time
  // to divide by.
  const Case cases[] = {
      {"a stalled frame's moves, a millisecond apart", 1.0, 0.001, 15, 0},
      {"a stalled frame's moves, all at once", 1.0, 0, 15, 0},
      {"moves a frame apart", 1.0 / 60, 1.0 / 60, 15, 900},
      {"a throw", 1.0 / 60, 1.0 / 60, 150, PanGestureRecognizer::kMaxSpeed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto view = View::make(Rect{0, 0, 320, 240});
    root().addSubview(view);
    // Starts at a speed no pan can report, so the cases that expect 0 fail if the pan never ends.
    float ended = -1;
    Point moved;
    auto pan = std::make_shared<PanGestureRecognizer>([&](GestureRecognizer& g) {
      auto& p = static_cast<PanGestureRecognizer&>(g);
      moved = p.translation(nullptr);
      if (g.state() == GestureRecognizer::State::Ended)
        ended = std::hypot(p.velocity(nullptr).x, p.velocity(nullptr).y);
    });
    view->addGestureRecognizer(pan);
    // The clock is not advanced during a case; time passes only in the stamps on the events, so
    // the speed has to come from those.
    const double t0 = m_Clock->monotonic();
    auto send = [&](K kind, float x, double at) {
      ov::SurfaceEvent e;
      e.kind = kind;
      e.x = x;
      e.y = 120;
      e.timestamp = at;
      screen().handleSurfaceEvent(e);
    };
    send(K::PointerDown, 20, t0);
    double at = t0 + c.stall;
    for (int i = 1; i <= 8; ++i, at += c.interval) send(K::PointerMove, 20 + c.step * i, at);
    // The loop leaves `at` one interval past the last move. Taking it back gives the lift the last
    // move's time and place, so the lift adds neither distance nor a pause that would lower the
    // speed.
    send(K::PointerUp, 20 + c.step * 8, at - c.interval);
    EXPECT_FLOAT_EQ(moved.x, c.step * 8) << "the drag followed every move";
    // One per cent of the speed, 9 points a second at 900, plus a small fixed margin because a
    // share of zero would leave none.
    EXPECT_NEAR(ended, c.speed, c.speed * 0.01 + 1e-3);
    // The recogniser's callback refers to variables of this pass, so the view must not hear the
    // next case's events.
    view->removeFromSuperview();
  }
}

// A view with a long press and a pan, as the sky has: a drag that sets off
// slowly (a few tenths of a point to a few points a frame) is a drag once it
// passed the slop, however long it took; a finger held still is a press, also
// one that settled after creeping a little.
TEST_F(KitTest, ADragThatSetsOffSlowlyStaysADragAndOnlyAStillFingerPresses) {
  struct Case {
    const char* what;
    double delay;    // the press's minimum duration
    float perFrame;  // points a frame
    int frames;      // moves
    double rest;     // still before the lift
    bool presses;
  };
  // The drags cover 20 or 30 points in all, and the creeping finger only 6, which must stay within
  // the slop. It then rests 0.3 s against a minimum of 0.1 s, so the press has time to begin.
  const Case cases[] = {
      {"half a point a frame, 0.1 s press", 0.1, 0.5, 40, 0, false},
      {"a point a frame, 0.1 s press", 0.1, 1, 30, 0, false},
      {"three points a frame, 0.1 s press", 0.1, 3, 10, 0, false},
      {"half a point a frame, 0.35 s press", 0.35, 0.5, 40, 0, false},
      {"creeping 6 points, then still", 0.1, 0.5, 12, 0.3, true},
      {"held still", 0.35, 0, 0, 0.5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto sky = View::make(Rect{0, 0, 320, 240});
    root().addSubview(sky);
    int presses = 0;
    Point panned;
    auto press = std::make_shared<LongPressGestureRecognizer>([&](GestureRecognizer& g) {
      // A long press reports later states too; counting only Began makes one press count once.
      if (g.state() == GestureRecognizer::State::Began) ++presses;
    });
    press->setMinimumPressDuration(c.delay);
    auto pan = std::make_shared<PanGestureRecognizer>(
        [&](GestureRecognizer& g) { panned = static_cast<PanGestureRecognizer&>(g).translation(nullptr); });
    sky->addGestureRecognizer(press);
    sky->addGestureRecognizer(pan);
    auto f = finger();
    if (c.frames > 0)
      f.dragAt({100, 120}, {c.perFrame * c.frames, 0}, c.frames, c.rest);
    else
      f.longPressAt({100, 120}, c.rest);
    EXPECT_EQ(presses, c.presses ? 1 : 0);
    if (!c.presses) {
      // The full travel is expected, 20 points for 40 moves of 0.5, so the distance used up by the
      // slop is not lost from the translation.
      EXPECT_FLOAT_EQ(panned.x, c.perFrame * c.frames) << "the drag followed the finger";
    }
    sky->removeFromSuperview();
  }
}
