#include "platform/kit/GestureRecognizer.h"

#include <cmath>

#include "platform/kit/Screen.h"
#include "platform/kit/View.h"

namespace ov::kit {

namespace {
constexpr float kSlop = 10.0f;

float distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }
}  // namespace

// ============================================================ base

Point GestureRecognizer::location(const View* in) const { return in ? in->convertFromWindow(m_Last) : m_Last; }

void GestureRecognizer::setState(State s) {
  const State old = m_State;
  m_State = s;
  if (s == State::Failed) {
    didFail();
    return;
  }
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
  if (!first) return;
  if (m_State == State::Began || m_State == State::Changed)
    setState(State::Cancelled);
  else if (m_State == State::Possible)
    setState(State::Failed);
}

// ============================================================ tap

void TapGestureRecognizer::began(const Touch& t, bool first) {
  if (!first || t.fingers != 1) {
    if (state() == State::Possible) setState(State::Failed);  // a second finger
    return;
  }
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

// ============================================================ long press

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

// ============================================================ pan

Point PanGestureRecognizer::translation(const View* in) const {
  // A translation is a difference of two points: scales apply, offsets cancel.
  if (!in) return {m_Last.x - m_Origin.x, m_Last.y - m_Origin.y};
  Point a = in->convertFromWindow(m_Origin), b = in->convertFromWindow(m_Last);
  return {b.x - a.x, b.y - a.y};
}

void PanGestureRecognizer::setTranslation(Point t) { m_Origin = {m_Last.x - t.x, m_Last.y - t.y}; }

void PanGestureRecognizer::addSample(const Touch& t) {
  m_Samples[m_NextSample] = {t.timestamp, t.window};
  m_NextSample = (m_NextSample + 1) % static_cast<int>(m_Samples.size());
  if (m_SampleCount < static_cast<int>(m_Samples.size())) ++m_SampleCount;
}

Point PanGestureRecognizer::velocity(const View* in) const {
  if (m_SampleCount < 2) return {0, 0};
  const int n = static_cast<int>(m_Samples.size());
  const Sample& newest = m_Samples[(m_NextSample + n - 1) % n];
  // The oldest sample within the window before the newest, outside the
  // newest one's batch (the moves handed over with it).
  const Sample* oldest = &newest;
  double batchTime = newest.time;
  bool inBatch = true;
  for (int i = 2; i <= m_SampleCount; ++i) {
    const Sample& s = m_Samples[(m_NextSample + n - i) % n];
    if (newest.time - s.time > kVelocityWindow) break;
    if (inBatch && batchTime - s.time < kBatchGap) {
      batchTime = s.time;
      continue;
    }
    inBatch = false;
    oldest = &s;
  }
  const double dt = newest.time - oldest->time;
  if (oldest == &newest || dt < kBatchGap) return {0, 0};  // a rest before the lift, or one batch alone
  Point a = oldest->window, b = newest.window;
  if (in) {
    a = in->convertFromWindow(a);
    b = in->convertFromWindow(b);
  }
  Point v{static_cast<float>((b.x - a.x) / dt), static_cast<float>((b.y - a.y) / dt)};
  const float speed = std::hypot(v.x, v.y);
  if (speed > kMaxSpeed) v = {v.x * kMaxSpeed / speed, v.y * kMaxSpeed / speed};
  return v;
}

void PanGestureRecognizer::began(const Touch& t, bool first) {
  if (!first) return;
  m_Origin = t.window;
  m_SampleCount = m_NextSample = 0;
  addSample(t);
}

void PanGestureRecognizer::moved(const Touch& t, bool first) {
  if (!first) return;
  addSample(t);
  if (state() == State::Possible) {
    if (distance(t.window, m_Start) > kSlop) setState(State::Began);
  } else if (state() == State::Began || state() == State::Changed) {
    setState(State::Changed);
  }
}

void PanGestureRecognizer::ended(const Touch& t, bool first) {
  if (!first) return;
  addSample(t);
  if (state() == State::Began || state() == State::Changed)
    setState(State::Ended);
  else if (state() == State::Possible)
    setState(State::Failed);
}

// ============================================================ pinch

float PinchGestureRecognizer::distance() const { return kit::distance(m_Points[0], m_Points[1]); }

void PinchGestureRecognizer::pinchOnce(float scale) {
  m_Scale = 1;
  setState(State::Began);
  m_Scale = scale;
  setState(State::Changed);
  setState(State::Ended);
  if (numberOfTouches() == 0) reset();
}

void PinchGestureRecognizer::began(const Touch& t, bool first) {
  if (first) {
    m_Fingers = 0;
    m_Scale = 1;
  }
  if (t.fingers != 1 || m_Fingers >= 2) return;
  m_Ids[m_Fingers] = t.id;
  m_Points[m_Fingers] = t.window;
  if (++m_Fingers == 2) m_StartDistance = distance();
}

void PinchGestureRecognizer::moved(const Touch& t, bool) {
  for (int i = 0; i < m_Fingers; ++i)
    if (m_Ids[i] == t.id) m_Points[i] = t.window;
  if (m_Fingers < 2 || m_StartDistance <= 0) return;
  const float d = distance();
  if (state() == State::Possible) {
    if (std::fabs(d - m_StartDistance) <= kSlop) return;
    m_Scale = d / m_StartDistance;
    setState(State::Began);
  } else if (state() == State::Began || state() == State::Changed) {
    m_Scale = d / m_StartDistance;
    setState(State::Changed);
  }
}

void PinchGestureRecognizer::ended(const Touch& t, bool) {
  int i = 0;
  while (i < m_Fingers && m_Ids[i] != t.id) ++i;
  if (i == m_Fingers) return;
  if (state() == State::Began || state() == State::Changed)
    setState(State::Ended);
  else if (state() == State::Possible)
    setState(State::Failed);
  // The finger left is no longer followed.
  if (i == 0) {
    m_Ids[0] = m_Ids[1];
    m_Points[0] = m_Points[1];
  }
  --m_Fingers;
}

}  // namespace ov::kit
