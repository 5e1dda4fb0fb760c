/*
 * Animates the opacity of one weakly held view and records in a bit mask which modes have it
 * faded. Shy-mode notifications and direct callers both go through fadeOut and fadeIn, so they
 * share that mask.
 */
#include "ui/OVFadable.h"

#include "core/OVNotificationName.h"
#include "platform/kit/Animator.h"
#include "platform/kit/View.h"

void OVFadable::registerFadableView(const std::shared_ptr<ov::kit::View>& view) {
  registerFadableView(view, 0.0f, 1.0f, 0.5f);
}

void OVFadable::registerFadableView(const std::shared_ptr<ov::kit::View>& view, float minAlpha, float maxAlpha,
                                    float duration) {
  m_FadableView = view;
  m_MinAlpha = minAlpha;
  m_MaxAlpha = maxAlpha;
  m_Duration = duration;
  m_Observer.observe({OVNotificationName::enterShyMode, OVNotificationName::exitShyMode},
                     [this](const ov::Notification& n) { handleNotificationsForFadable(n); });
}

void OVFadable::handleNotificationsForFadable(const ov::Notification& note) {
  // Once the view is gone, notifications leave the mode bits as they were.
  if (m_FadableView.expired()) return;
  const float d = static_cast<float>(m_Duration);
  if (note.name == OVNotificationName::enterShyMode)
    fadeOut(kShyMode, d, static_cast<float>(m_MinAlpha));
  else if (note.name == OVNotificationName::exitShyMode)
    fadeIn(kShyMode, d, static_cast<float>(m_MaxAlpha));
}

void OVFadable::animateTo(float duration, float alpha) {
  auto view = m_FadableView.lock();
  if (!view) return;
  ov::kit::animate(duration, [&] { view->setAlpha(alpha); });
}

void OVFadable::fadeOut(int64_t mode, float duration, float finalAlpha) {
  animateTo(duration, finalAlpha);
  m_FadeModes |= mode;
}

void OVFadable::fadeIn(int64_t mode, float duration, float finalAlpha) {
  animateTo(duration, finalAlpha);
  // Clears just the given bits: with modes 8 and 1 in force (9), fadeIn(8) leaves 1 and isFaded(0)
  // stays true.
  m_FadeModes &= ~mode;
}

// Starts no animation; the new limits are used from the next shy-mode notification on.
void OVFadable::setMinMaxAlpha(double minAlpha, double maxAlpha) {
  m_MinAlpha = minAlpha;
  m_MaxAlpha = maxAlpha;
}
