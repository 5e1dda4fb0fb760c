#include "platform/kit/LongPressGestureRecognizer.h"

#include "platform/foundation/RunLoop.h"
#include "platform/kit/View.h"

namespace ov::kit {

LongPressGestureRecognizer::~LongPressGestureRecognizer() { stopTimer(); }

void LongPressGestureRecognizer::stopTimer() {
  if (m_Timer) m_Timer->invalidate();
  m_Timer.reset();
}

void LongPressGestureRecognizer::didFail() { stopTimer(); }

void LongPressGestureRecognizer::began(const Touch& t, bool first) {
  if (!first || t.fingers != 1) {
    if (state() == State::Possible) setState(State::Failed);
    return;
  }
  wait(t.window);
}

void LongPressGestureRecognizer::wait(Point from) {
  stopTimer();
  m_WaitFrom = from;
  m_Timer = RunLoop::main().scheduleTimer(m_Duration, false, [this](Timer&) {
    if (state() == State::Possible && numberOfTouches() == 1) setState(State::Began);
  });
}

void LongPressGestureRecognizer::moved(const Touch& t, bool first) {
  if (!first) return;
  if (state() == State::Possible) {
    // A finger on its way is no press, however slowly it sets off: the wait
    // starts again whenever it moves on, until it passes the slop and fails.
    if (distance(t.window, m_Start) > kSlop)
      setState(State::Failed);
    else if (distance(t.window, m_WaitFrom) > kStill)
      wait(t.window);
  } else if (state() == State::Began || state() == State::Changed) {
    setState(State::Changed);
  }
}

void LongPressGestureRecognizer::ended(const Touch&, bool first) {
  if (!first) return;
  stopTimer();
  if (state() == State::Possible)
    setState(State::Failed);
  else if (state() == State::Began || state() == State::Changed)
    setState(State::Ended);
}

}  // namespace ov::kit
