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

void GestureRecognizer::touchCancelled() {
  if (m_State == State::Began || m_State == State::Changed)
    setState(State::Cancelled);
  else
    m_State = State::Failed;
}

void TapGestureRecognizer::touchBegan(Point p) {
  reset();
  m_Start = m_Last = p;
}

void TapGestureRecognizer::touchMoved(Point p) {
  m_Last = p;
  if (state() == State::Possible && distance(p, m_Start) > kSlop) setState(State::Failed);
}

void TapGestureRecognizer::touchEnded(Point p) {
  m_Last = p;
  if (state() == State::Possible && distance(p, m_Start) <= kSlop) setState(State::Ended);
}

Point PanGestureRecognizer::translation(const View* in) const {
  // A translation is a difference of two points: scales apply, offsets cancel.
  if (!in) return {m_Last.x - m_Origin.x, m_Last.y - m_Origin.y};
  Point a = in->convertFromWindow(m_Origin), b = in->convertFromWindow(m_Last);
  return {b.x - a.x, b.y - a.y};
}

void PanGestureRecognizer::setTranslation(Point t) { m_Origin = {m_Last.x - t.x, m_Last.y - t.y}; }

void PanGestureRecognizer::touchBegan(Point p) {
  reset();
  m_Start = m_Last = m_Origin = p;
}

void PanGestureRecognizer::touchMoved(Point p) {
  m_Last = p;
  if (state() == State::Possible) {
    if (distance(p, m_Start) > kSlop) setState(State::Began);
  } else if (state() == State::Began || state() == State::Changed) {
    setState(State::Changed);
  }
}

void PanGestureRecognizer::touchEnded(Point p) {
  m_Last = p;
  if (state() == State::Began || state() == State::Changed)
    setState(State::Ended);
  else
    setState(State::Failed);
}

}  // namespace ov::kit
