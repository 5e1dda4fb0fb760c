#pragma once
// Fades one registered view between a shown and a faded opacity, and follows
// shy mode: "enterShyMode" fades it out, "exitShyMode" back in, together with
// every other fader. Fade modes are bits the callers choose (shy mode is 8),
// so an owner can ask whether its view is faded now. Main thread only.
//
// The fader holds its view weakly (the view's owner usually owns the fader
// too) and stops observing when it is destroyed.

#include <cstdint>
#include <memory>

#include "platform/foundation/NotificationCenter.h"

namespace ov::kit {
class View;
}

class OVFadable {
 public:
  static constexpr int64_t kShyMode = 8;

  OVFadable() = default;
  virtual ~OVFadable() = default;
  OVFadable(const OVFadable&) = delete;
  OVFadable& operator=(const OVFadable&) = delete;

  // Opacity 0 when faded, 1 when shown, 0.5 s.
  void registerFadableView(const std::shared_ptr<ov::kit::View>& view);
  void registerFadableView(const std::shared_ptr<ov::kit::View>& view, float minAlpha, float maxAlpha, float duration);
  void handleNotificationsForFadable(const ov::Notification& note);

  // Animate the view's opacity to the value and add (fadeOut) or remove
  // (fadeIn) the mode bits.
  virtual void fadeOut(int64_t mode, float duration, float finalAlpha);
  virtual void fadeIn(int64_t mode, float duration, float finalAlpha);
  // Mask 0: whether any mode is in force; else whether any masked one is.
  bool isFaded(int64_t mask) const { return mask == 0 ? m_FadeModes != 0 : (m_FadeModes & mask) != 0; }
  void setMinMaxAlpha(double minAlpha, double maxAlpha);

  std::shared_ptr<ov::kit::View> fadableView() const { return m_FadableView.lock(); }
  double minAlpha() const { return m_MinAlpha; }
  double maxAlpha() const { return m_MaxAlpha; }
  double duration() const { return m_Duration; }

 private:
  void animateTo(float duration, float alpha);

  std::weak_ptr<ov::kit::View> m_FadableView;
  int64_t m_FadeModes = 0;
  double m_MaxAlpha = 1.0;
  double m_MinAlpha = 0.0;
  double m_Duration = 0.5;
  ov::ObserverToken m_Observer;
};
