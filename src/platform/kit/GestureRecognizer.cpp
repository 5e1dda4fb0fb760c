#include "platform/kit/GestureRecognizer.h"

#include <cmath>

#include "platform/kit/View.h"

namespace ov::kit {

namespace {
constexpr float kSlop = 10.0f;

float distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }
}  // namespace

Point GestureRecognizer::location(const View* in) const { return in ? in->convertFromWindow(m_Last) : m_Last; }

void GestureRecognizer::setState(State s) {
  m_State = s;
  if (s == State::Began || s == State::Changed || s == State::Ended || s == State::Cancelled)
    if (m_Action) m_Action(*this);
}

void GestureRecognizer::reset() {
  m_State = State::Possible;
  m_Touches = 0;
}

void GestureRecognizer::touchBegan(const Touch& t) {
  const bool first = m_Touches == 0;
  if (first) {
    m_State = State::Possible;
    m_FirstTouch = t.id;
    m_Start = m_Last = t.window;
  }
  ++m_Touches;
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
  if (m_Touches > 0) --m_Touches;
  ended(t, first);
}

void GestureRecognizer::touchCancelled(const Touch& t) {
  const bool first = t.id == m_FirstTouch;
  m_Timestamp = t.timestamp;
  if (m_Touches > 0) --m_Touches;
  cancelled(t, first);
}

void GestureRecognizer::cancelled(const Touch&, bool first) {
  if (!first) return;
  if (m_State == State::Began || m_State == State::Changed)
    setState(State::Cancelled);
  else if (m_State == State::Possible)
    m_State = State::Failed;
}

void TapGestureRecognizer::began(const Touch&, bool first) {
  if (!first && state() == State::Possible) setState(State::Failed);  // a second finger
}

void TapGestureRecognizer::moved(const Touch& t, bool first) {
  if (first && state() == State::Possible && distance(t.window, m_Start) > kSlop) setState(State::Failed);
}

void TapGestureRecognizer::ended(const Touch& t, bool first) {
  if (first && state() == State::Possible && distance(t.window, m_Start) <= kSlop) setState(State::Ended);
}

Point PanGestureRecognizer::translation(const View* in) const {
  // A translation is a difference of two points: scales apply, offsets cancel.
  if (!in) return {m_Last.x - m_Origin.x, m_Last.y - m_Origin.y};
  Point a = in->convertFromWindow(m_Origin), b = in->convertFromWindow(m_Last);
  return {b.x - a.x, b.y - a.y};
}

void PanGestureRecognizer::setTranslation(Point t) { m_Origin = {m_Last.x - t.x, m_Last.y - t.y}; }

void PanGestureRecognizer::began(const Touch& t, bool first) {
  if (first) m_Origin = t.window;
}

void PanGestureRecognizer::moved(const Touch& t, bool first) {
  if (!first) return;
  if (state() == State::Possible) {
    if (distance(t.window, m_Start) > kSlop) setState(State::Began);
  } else if (state() == State::Began || state() == State::Changed) {
    setState(State::Changed);
  }
}

void PanGestureRecognizer::ended(const Touch&, bool first) {
  if (!first) return;
  if (state() == State::Began || state() == State::Changed)
    setState(State::Ended);
  else if (state() == State::Possible)
    setState(State::Failed);
}

}  // namespace ov::kit
