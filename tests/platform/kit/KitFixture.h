#pragma once
// Interface tests run in virtual time on a fresh screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Screen.h"
#include "support/ScreenFinger.h"

// Moves virtual time on in small steps, turning the main loop.
inline void advanceVirtualTime(ov::VirtualClock& clock, double seconds, double step = 1.0 / 120) {
  for (double t = 0; t < seconds - 1e-9; t += step) {
    clock.advance(std::min(step, seconds - t));
    ov::RunLoop::main().runOnce();
  }
}

class KitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Clock = std::make_shared<ov::VirtualClock>();
    ov::Clock::install(m_Clock);
    ov::RunLoop::main().reset();
    ov::kit::Animator::shared().resetForTesting();
    ov::kit::Screen::resetForTesting();
    screen().setSize({320, 240});
  }
  void TearDown() override {
    ov::kit::Animator::shared().resetForTesting();
    ov::kit::Screen::resetForTesting();
    ov::RunLoop::main().reset();
    ov::Clock::install(std::make_shared<ov::SystemClock>());
  }
  ov::kit::Screen& screen() { return ov::kit::Screen::main(); }
  ov::kit::View& root() { return *screen().rootView(); }
  void advance(double seconds, double step = 1.0 / 120) { advanceVirtualTime(*m_Clock, seconds, step); }
  // Taps, long presses and drags at a view's centre through the screen's
  // event path, in virtual time.
  ovtest::ScreenFinger finger() { return ovtest::virtualTimeFinger(m_Clock); }
  std::shared_ptr<ov::VirtualClock> m_Clock;
};
