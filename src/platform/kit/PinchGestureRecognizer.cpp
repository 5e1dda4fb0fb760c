/*
 * Follows up to two fingers and turns the change in their distance into a scale. The touch
 * callbacks fill two slots: began notes the distance once the second slot is taken, moved compares
 * the current distance with it, and ended closes the gesture. pinchOnce needs no fingers and walks
 * through the same states in one call.
 */
#include "platform/kit/PinchGestureRecognizer.h"

#include <cmath>

#include "platform/kit/View.h"

namespace ov::kit {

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
  // This distance is the unit of the scale: from 100 points, 108 is still within the slop and 150
  // gives 1.5.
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
    // The remaining finger moves to slot 0, because began writes the next one at index m_Fingers.
    m_Ids[0] = m_Ids[1];
    m_Points[0] = m_Points[1];
  }
  --m_Fingers;
}

}  // namespace ov::kit
