#include "app/OVFramePacer.h"

#include <algorithm>

#include "platform/kit/Animation.h"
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
  // The next frame is due a period after this one was; one that started more
  // than a period late (the first, or after a stall) starts the cadence anew.
  const double due = m_NextFrame + m_Period;
  m_NextFrame = started > due ? started + m_Period : due;
}
