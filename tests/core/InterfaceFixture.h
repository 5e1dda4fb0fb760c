#pragma once
// Core tests of the interface parts: a fresh core on a tablet, a fresh
// screen of 1024 x 768 points, and virtual time.

#include <memory>

#include "core/CoreFixture.h"
#include "core/OVError.h"
#include "core/OVThemeManager.h"
#include "core/RNCloseButton.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Screen.h"
#include "support/ScreenFinger.h"
#include "support/VirtualTime.h"

class InterfaceTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    m_Clock = ovtest::startVirtualTime();
    resetInterface();
    ov::kit::Screen::main().setSize({1024, 768});
  }
  void TearDown() override {
    resetInterface();
    ov::RunLoop::main().reset();
    ov::Clock::install(std::make_shared<ov::SystemClock>());
    CoreTest::TearDown();
  }
  static void resetInterface() {
    ov::kit::Animator::shared().resetForTesting();
    ov::kit::Screen::resetForTesting();
    OVThemeManager::resetForTesting();
    OVError::resetForTesting();
    RNCloseButton::resetForTesting();
  }
  void advance(double seconds, double step = 1.0 / 60) { ovtest::advanceVirtualTime(*m_Clock, seconds, step); }
  ov::kit::View& root() { return *ov::kit::Screen::main().rootView(); }
  // A tap at a view's centre, through the screen as the mouse would give it.
  bool tap(const ov::kit::View& v) {
    const ov::kit::Point c = v.convertToWindow({v.width() / 2, v.height() / 2});
    auto& s = ov::kit::Screen::main();
    const bool taken = s.handlePointer(ov::kit::Screen::PointerKind::Down, c.x, c.y);
    s.handlePointer(ov::kit::Screen::PointerKind::Up, c.x, c.y);
    return taken;
  }
  // Taps, long presses and drags at a view's centre through the screen's
  // event path, in virtual time.
  ovtest::ScreenFinger finger() { return ovtest::virtualTimeFinger(m_Clock, 1.0 / 60); }
  std::shared_ptr<ov::VirtualClock> m_Clock;
};
