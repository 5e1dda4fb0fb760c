#include <gtest/gtest.h>

#include "app/OVFramePacer.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Screen.h"
#include "platform/kit/View.h"
#include "support/VirtualTime.h"

// The window loop asks the pacer after each turn; it draws only when
// something that shows has changed, and no sooner than a display period
// after the last frame.
TEST(FramePacer, DrawsOnlyWhatChangedAtMostOnceADisplayPeriod) {
  auto clock = ovtest::startVirtualTime();
  ov::kit::Animator::shared().resetForTesting();
  OVFramePacer pacer(1.0 / 50);
  EXPECT_TRUE(pacer.frameNeeded()) << "the first frame";
  pacer.frameDrawn(10.0);
  EXPECT_FALSE(pacer.frameNeeded()) << "nothing moves: the loop sleeps";
  EXPECT_NEAR(pacer.secondsUntilFrameAllowed(10.005), 0.015, 1e-9);
  EXPECT_EQ(pacer.secondsUntilFrameAllowed(10.03), 0);

  struct Case {
    const char* what;
    std::function<void()> change;
    bool shows;
  };
  ov::kit::Screen::resetForTesting();
  ov::kit::Screen::main().setSize({100, 100});
  auto view = ov::kit::View::make(ov::kit::Rect{0, 0, 10, 10});
  ov::kit::Screen::main().rootView()->addSubview(view);
  // A strip that clips, slid out of the window to the left, with a view in
  // it; a hidden panel with one; a view on no screen.
  auto strip = ov::kit::View::make(ov::kit::Rect{-20, 0, 20, 100});
  strip->setClipsToBounds(true);
  auto inStrip = ov::kit::View::make(ov::kit::Rect{0, 10, 10, 10});
  strip->addSubview(inStrip);
  ov::kit::Screen::main().rootView()->addSubview(strip);
  auto panel = ov::kit::View::make(ov::kit::Rect{50, 50, 40, 40});
  auto inPanel = ov::kit::View::make(ov::kit::Rect{0, 0, 10, 10});
  panel->addSubview(inPanel);
  ov::kit::Screen::main().rootView()->addSubview(panel);
  panel->setHidden(true);
  auto nowhere = ov::kit::View::make(ov::kit::Rect{0, 0, 10, 10});
  pacer.frameDrawn(10.5);  // the screen as set up
  const Case cases[] = {
      {"a timer or dispatched work ran", [&] { pacer.noteTurn(1); }, true},
      {"a resize", [&] { pacer.setNeedsFrame(); }, true},
      {"a view changed", [&] { view->setBackgroundColor(ov::kit::Color::rgba(1, 0, 0)); }, true},
      {"a view moved",
       [&] {
         view->setOrigin({5, 5});
       },
       true},
      {"an animation runs", [&] { ov::kit::animate(1.0, [&] { view->setAlpha(0.5f); }); }, true},
      {"a view in a strip out of the window changed",
       [&] { inStrip->setBackgroundColor(ov::kit::Color::rgba(1, 0, 0)); }, false},
      {"a view in a strip out of the window moves",
       [&] { ov::kit::animate(1.0, [&] {
               inStrip->setOrigin({0, 50});
             }); }, false},
      {"a view in a hidden panel changed", [&] { inPanel->setBackgroundColor(ov::kit::Color::rgba(1, 0, 0)); }, false},
      {"a view on no screen changed", [&] { nowhere->setBackgroundColor(ov::kit::Color::rgba(1, 0, 0)); }, false},
      {"the strip slides into the window", [&] { ov::kit::animate(1.0, [&] {
                                                   strip->setOrigin({0, 0});
                                                 }); }, true},
  };
  double now = 11;
  for (const auto& c : cases) {
    pacer.noteTurn(0);
    EXPECT_FALSE(pacer.frameNeeded()) << "before: " << c.what;
    c.change();
    EXPECT_EQ(pacer.frameNeeded(), c.shows) << c.what;
    ov::kit::Animator::shared().resetForTesting();
    pacer.frameDrawn(now += 1);
  }
  ov::kit::Screen::resetForTesting();
  ov::RunLoop::main().reset();
  ov::Clock::install(nullptr);
}

// Frames are due a period after the last one was due, counted from its start:
// a frame longer than the period is followed at once (waiting a whole period
// after its end halved what a window could show), a short one waits out the
// rest of its period, and a stall starts the cadence anew.
TEST(FramePacer, KeepsTheCadenceFromFrameStarts) {
  const double period = 1.0 / 50;
  struct Step {
    const char* what;
    double start, end;  // of the frame drawn
    double wait;        // then asked at its end
  };
  const Step steps[] = {
      {"the first frame, 5 ms", 1.000, 1.005, 0.015},
      {"on time, 5 ms", 1.020, 1.025, 0.015},
      {"on time, 30 ms: the next at once", 1.040, 1.070, 0},
      {"late, 25 ms: at once again", 1.070, 1.095, 0},
      {"late, 5 ms: then back on the cadence", 1.095, 1.100, 0},
      {"on time again", 1.100, 1.105, 0.015},
      {"after a 1 s stall", 2.200, 2.205, 0.015},
      {"the cadence from the stall", 2.220, 2.225, 0.015},
  };
  OVFramePacer pacer(period);
  for (const auto& s : steps) {
    pacer.frameDrawn(s.start);
    EXPECT_NEAR(pacer.secondsUntilFrameAllowed(s.end), s.wait, 1e-9) << s.what;
  }
}

// A window drawing every period, with now and then a frame that overruns a
// beat or more (a chart drawn again, a stall of the machine): each costs the
// beats it overran and no fraction of one more, so over two seconds the
// window shows as many frames as the beats left free. The loop asks the pacer
// at each frame's end and waits as long as it says.
TEST(FramePacer, ASlowFrameCostsOnlyTheBeatsItOverran) {
  const double period = 1.0 / 60;
  struct Case {
    const char* what;
    double slow;  // seconds of every `every`th frame; the others take 5 ms
    int every;
    int frames;  // drawn in 2 s: 120 beats less those the slow ones overran
  };
  const Case cases[] = {
      {"none slow", 0.005, 1, 120},
      {"a 25 ms frame in ten: the next at once", 0.025, 10, 120},
      {"a 40 ms frame in ten", 0.040, 10, 110},
      {"a 45 ms frame in five", 0.045, 5, 100},
      {"every frame 20 ms", 0.020, 1, 100},
  };
  for (const Case& c : cases) {
    OVFramePacer pacer(period);
    double now = 1.0;
    int drawn = 0;
    for (int i = 0; now < 3.0 - 1e-9; ++i) {
      now += pacer.secondsUntilFrameAllowed(now);
      if (now >= 3.0 - 1e-9) break;
      pacer.frameDrawn(now);
      ++drawn;
      now += i % c.every == c.every - 1 ? c.slow : 0.005;
    }
    EXPECT_EQ(drawn, c.frames) << c.what;
  }
}
