#include "app/OVFramePacer.h"

#include <algorithm>
#include <cmath>

#include "platform/kit/Animator.h"
#include "platform/kit/View.h"

bool OVFramePacer::frameNeeded() const {
  return m_Needs || ov::kit::View::changeCount() != m_Shown || ov::kit::Animator::shared().wantsFrames();
}

double OVFramePacer::secondsUntilFrameAllowed(double now) const {
  if (m_Period <= 0) return 0;
  return std::max(0.0, m_NextFrame - now);
}

void OVFramePacer::frameDrawn(double started) {
  m_Needs = false;
  m_Shown = ov::kit::View::changeCount();
  // Frames keep to the display's beat: the next is due a period after this
  // one was. One that started a period or more late (a slow frame before it)
  // takes the beat it started in, and the next is due at the beat after,
  // so a slow frame costs the beats it overran and no fraction of one more.
  // After a rest (several periods late) the beat starts anew from this frame.
  constexpr int kBeatsKept = 4;
  const double due = m_NextFrame + m_Period;
  if (started < due) {
    m_NextFrame = due;
  } else if (started - due < kBeatsKept * m_Period) {
    m_NextFrame = due + (std::floor((started - due) / m_Period) + 1) * m_Period;
  } else {
    m_NextFrame = started + m_Period;
  }
}
