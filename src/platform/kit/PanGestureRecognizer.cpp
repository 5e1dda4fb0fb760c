#include "platform/kit/PanGestureRecognizer.h"

#include <algorithm>
#include <cmath>

#include "platform/kit/View.h"

namespace ov::kit {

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

}  // namespace ov::kit
