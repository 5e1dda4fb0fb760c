#pragma once
// Interface tests run in virtual time on a fresh screen.

#include <gtest/gtest.h>

#include <memory>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Screen.h"
#include "support/ScreenFinger.h"
#include "support/VirtualTime.h"

class KitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Clock = ovtest::startVirtualTime();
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
  void advance(double seconds, double step = 1.0 / 120) { ovtest::advanceVirtualTime(*m_Clock, seconds, step); }
  // Taps, long presses and drags at a view's centre through the screen's
  // event path, in virtual time.
  ovtest::ScreenFinger finger() { return ovtest::virtualTimeFinger(m_Clock); }
  std::shared_ptr<ov::VirtualClock> m_Clock;
};
