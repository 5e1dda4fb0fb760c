#include "app/OVFramePacer.h"

#include <algorithm>

#include "platform/kit/Animation.h"
#include "platform/kit/View.h"

bool OVFramePacer::frameNeeded() const {
  return m_Needs || ov::kit::View::changeCount() != m_Shown || ov::kit::Animator::shared().isAnimating();
}

double OVFramePacer::secondsUntilFrameAllowed(double now) const {
  if (m_Period <= 0) return 0;
  return std::max(0.0, m_LastFrame + m_Period - now);
}

void OVFramePacer::frameDrawn(double now) {
  m_Needs = false;
  m_Shown = ov::kit::View::changeCount();
  m_LastFrame = now;
}
