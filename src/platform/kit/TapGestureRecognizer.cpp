/*
 * Counts one-finger taps across touches: the state stays Possible and m_Taps keeps the count until
 * the last required tap sets Ended.
 */
#include "platform/kit/TapGestureRecognizer.h"

#include <cmath>

#include "platform/kit/View.h"

namespace ov::kit {

void TapGestureRecognizer::began(const Touch& t, bool first) {
  if (!first || t.fingers != 1) {
    if (state() == State::Possible) setState(State::Failed);  // a second finger
    return;
  }
  // A touch 0.4 seconds after the last tap ended is past the 0.35 allowed, so it counts as a first
  // tap again.
  if (m_Taps > 0 && (t.timestamp - m_LastTapEnd > kMaxInterval || distance(t.window, m_FirstTap) > kMaxDistance))
    m_Taps = 0;
  if (m_Taps == 0) m_FirstTap = t.window;
}

void TapGestureRecognizer::moved(const Touch& t, bool first) {
  if (first && state() == State::Possible && distance(t.window, m_Start) > kSlop) setState(State::Failed);
}

void TapGestureRecognizer::ended(const Touch& t, bool first) {
  if (!first || state() != State::Possible || distance(t.window, m_Start) > kSlop) return;
  m_LastTapEnd = t.timestamp;
  if (++m_Taps < m_Required) return;
  m_Taps = 0;
  setState(State::Ended);
}

}  // namespace ov::kit
