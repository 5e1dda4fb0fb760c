#pragma once
// Virtual time for tests: a clock that moves only when the test moves it,
// installed as the program's clock, and the main loop turned as it moves.
//
//   m_Clock = ovtest::startVirtualTime();      // in SetUp
//   ovtest::advanceVirtualTime(*m_Clock, 0.5);  // timers and animations run

#include <algorithm>
#include <memory>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"

namespace ovtest {

// A virtual clock whose wall time starts at `wallStart` (Unix seconds),
// installed as the program's clock, with the main loop emptied of what an
// earlier test left on it.
inline std::shared_ptr<ov::VirtualClock> startVirtualTime(double wallStart = 1.7e9) {
  auto clock = std::make_shared<ov::VirtualClock>(wallStart);
  ov::Clock::install(clock);
  ov::RunLoop::main().reset();
  return clock;
}

// Moves virtual time on in small steps, turning the main loop after each.
inline void advanceVirtualTime(ov::VirtualClock& clock, double seconds, double step = 1.0 / 120) {
  for (double t = 0; t < seconds - 1e-9; t += step) {
    clock.advance(std::min(step, seconds - t));
    ov::RunLoop::main().runOnce();
  }
}

}  // namespace ovtest
