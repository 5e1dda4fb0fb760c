/*
 * Tracks the touches of one gesture and passes them to a subclass. The public touch methods update
 * the finger count, the time and the first touch's position, then call the matching hook, so a
 * hook sees current values. Subclasses answer through setState, which reports failure, claims the
 * touches or runs the action.
 */
#include "platform/kit/GestureRecognizer.h"

#include <cmath>

#include "platform/kit/Screen.h"
#include "platform/kit/View.h"

namespace ov::kit {

Point GestureRecognizer::location(const View* in) const { return in ? in->convertFromWindow(m_Last) : m_Last; }

void GestureRecognizer::setState(State s) {
  const State old = m_State;
  m_State = s;
  if (s == State::Failed) {
    didFail();
    return;
  }
  // A gesture that passed through Began has claimed already, so Ended claims only straight from
  // Possible.
  if (s == State::Began || (s == State::Ended && old == State::Possible)) Screen::main().recognizerClaimed(*this);
  if (s == State::Began || s == State::Changed || s == State::Ended || s == State::Cancelled)
    if (m_Action) m_Action(*this);
}

void GestureRecognizer::reset() {
  m_State = State::Possible;
  m_Touches = 0;
}

void GestureRecognizer::fail() {
  if (m_State == State::Possible) setState(State::Failed);
}

void GestureRecognizer::touchBegan(const Touch& t) {
  const bool first = m_Touches == 0;
  if (first) {
    m_State = State::Possible;
    m_FirstTouch = t.id;
    m_Start = m_Last = t.window;
  }
  m_Touches += t.fingers;
  m_Timestamp = t.timestamp;
  began(t, first);
}

void GestureRecognizer::touchMoved(const Touch& t) {
  const bool first = t.id == m_FirstTouch;
  if (first) m_Last = t.window;
  m_Timestamp = t.timestamp;
  moved(t, first);
}

void GestureRecognizer::touchEnded(const Touch& t) {
  const bool first = t.id == m_FirstTouch;
  if (first) m_Last = t.window;
  m_Timestamp = t.timestamp;
  // After reset() the count is 0 while fingers may still lift; held at 0, it lets the next touch
  // start a new gesture.
  m_Touches = std::max(0, m_Touches - t.fingers);
  ended(t, first);
}

void GestureRecognizer::touchCancelled(const Touch& t) {
  const bool first = t.id == m_FirstTouch;
  m_Timestamp = t.timestamp;
  m_Touches = std::max(0, m_Touches - t.fingers);
  cancelled(t, first);
}

void GestureRecognizer::cancelled(const Touch&, bool first) {
  // Further fingers do not end the gesture, and a finished one keeps its state.
  if (!first) return;
  if (m_State == State::Began || m_State == State::Changed)
    setState(State::Cancelled);
  else if (m_State == State::Possible)
    setState(State::Failed);
}

float distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace ov::kit
