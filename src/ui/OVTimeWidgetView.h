#pragma once
// The time strip: a vertical strip 65 points wide and as tall as the screen
// that slides in from the left edge of the sky view and out again. It
// carries the dials (OVTimeWidgetOverlay) and decorations: a background
// image, two rings that turn without end, two glints that fall down its
// right edge at random times, and thin Sun and Moon markers the What's Up
// chart places. It follows shy mode through its fader. One per process.
// Main thread only.

#include <functional>
#include <memory>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/View.h"
#include "ui/OVFadable.h"
#include "ui/OVTimeWidgetOverlay.h"

class OVTimeWidgetView : public ov::kit::View {
 public:
  static constexpr float kWidth = 65;
  enum Marker : int { kSun = 100, kMoon = 101 };

  // The strip, made on the first call at (-65, 0, 65, screen height), hidden.
  static OVTimeWidgetView& getObject();
  static std::shared_ptr<OVTimeWidgetView> getShared();
  // The strip if it was made (no strip is made).
  static OVTimeWidgetView* existing();
  static void resetForTesting();
  // Numbers in [0, 1) for the glints; the default is a fixed-seed generator.
  static void setRandomSource(std::function<double()> source);

  explicit OVTimeWidgetView(ov::kit::Rect frame);
  ~OVTimeWidgetView() override;

  // Slides the strip in (to x = 0) or out (to x = -width) over the time.
  void show(float duration, bool which);
  void showObjectGlint(ov::kit::Rect rect, int which);
  void forceSyncedUpdate() { m_Overlay->forceSyncedUpdate(); }
  void syncTimeWidgetAnimation(bool on) { m_Overlay->syncTimeUpdates(on); }
  void initAnimations(ov::kit::Rect r);
  // Starts or stops the two turning rings.
  void spin(bool on);
  void initSFX();
  void glint1(const std::shared_ptr<ov::kit::ImageView>& glint);
  void glint2(float seconds, const std::shared_ptr<ov::kit::ImageView>& glint);
  void showRandomGlint1();
  void showRandomGlint2();

  OVTimeWidgetOverlay& overlay() { return *m_Overlay; }
  OVFadable& fadable() { return *m_Fadable; }
  double timeWidgetAlpha() const { return m_TimeWidgetAlpha; }
  const std::shared_ptr<ov::kit::ImageView>& ring(int i) const {
    return i == 1 ? m_SpinningThing1View : m_SpinningThing2View;
  }
  const std::shared_ptr<ov::kit::ImageView>& glint(int i) const { return i == 1 ? m_BlueGlint : m_PurpleGlint; }
  const std::shared_ptr<ov::kit::ImageView>& marker(int which) const {
    return which == kSun ? m_SunGlint : m_MoonGlint;
  }
  const std::shared_ptr<ov::kit::ImageView>& background() const { return m_BackgroundStrip; }
  bool isShown() const { return frame().x >= 0; }

 private:
  void handleNotifications(const ov::Notification& note);
  double random() const;

  std::shared_ptr<ov::kit::ImageView> m_BackgroundStrip;
  double m_TimeWidgetAlpha;
  std::shared_ptr<ov::kit::ImageView> m_SpinningThing1View, m_SpinningThing2View;
  ov::kit::Bitmap::Ptr m_SpinningThingImageTintable;
  std::shared_ptr<ov::kit::ImageView> m_BlueGlint, m_PurpleGlint, m_SunGlint, m_MoonGlint;
  std::shared_ptr<OVTimeWidgetOverlay> m_Overlay;
  ov::TimerHandle m_RandomGlint1Timer, m_RandomGlint2Timer;
  std::unique_ptr<OVFadable> m_Fadable;
  ov::ObserverToken m_Observer;
};
