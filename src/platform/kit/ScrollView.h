#pragma once
// A view that shows a larger content through its bounds: the bounds origin
// is the content offset. A drag scrolls it (also one begun on a button: the
// drag wins the touch from the button), with the rubber band beyond the
// edges; lifting the finger lets it glide on and slow down, and springs it
// back inside the edges. The mouse wheel scrolls it by steps. Movement runs
// on the main loop's timers, so it follows the installed clock.

#include <functional>
#include <memory>

#include "platform/foundation/RunLoop.h"
#include "platform/kit/View.h"

namespace ov::kit {

class PanGestureRecognizer;

class ScrollView : public View {
 public:
  static constexpr float kWheelStep = 40;         // points a wheel step scrolls
  static constexpr double kDecelerationRate = 2;  // 1/s: speed falls by e every half second
  static constexpr double kBounceRate = 12;       // 1/s: the way back inside falls by e in 1/12 s
  static constexpr double kTick = 1.0 / 60;       // seconds between steps of gliding and bouncing
  static constexpr float kMinimumSpeed = 8;       // points a second below which gliding stops

  explicit ScrollView(Rect frame = {});
  ~ScrollView() override;

  Size contentSize() const { return m_ContentSize; }
  void setContentSize(Size size);
  Point contentOffset() const { return bounds().origin(); }
  // Stops any gliding and shows the content from the offset (not clamped).
  void setContentOffset(Point offset);
  // The largest offset that keeps the content's end inside the view.
  Point maximumContentOffset() const;
  bool bounces() const { return m_Bounces; }
  void setBounces(bool on) { m_Bounces = on; }
  bool isScrollEnabled() const { return m_ScrollEnabled; }
  void setScrollEnabled(bool on) { m_ScrollEnabled = on; }
  // Whether a drag, gliding or a spring-back is under way.
  bool isDragging() const { return m_Dragging; }
  bool isDecelerating() const { return m_Timer != nullptr; }
  // Scrolls by the least that shows the rectangle (content points).
  void scrollRectToVisible(Rect r);
  // Called at every change of the offset.
  void setScrollHandler(std::function<void(ScrollView&)> handler) { m_OnScroll = std::move(handler); }

  bool wheelScrolled(const WheelEvent& e) override;

 protected:
  // Subclasses follow the offset here (the handler is called after it).
  virtual void didScroll() {}

 private:
  void pan();
  void moveTo(Point offset);
  void startGlide(Point velocity);
  void step();
  void stopGlide();
  Point clamped(Point p) const;

  Size m_ContentSize;
  bool m_Bounces = true, m_ScrollEnabled = true, m_Dragging = false;
  Point m_DragStart;
  Point m_Velocity;
  double m_LastStep = 0;
  TimerHandle m_Timer;
  std::shared_ptr<PanGestureRecognizer> m_Pan;
  std::function<void(ScrollView&)> m_OnScroll;
};

}  // namespace ov::kit
