#pragma once
// A repeating linear move of a view's bounds origin (for a scroll view, its
// content offset): from `from` to `to` over `duration` seconds of the
// installed clock, then again from `from`, `repeatCount` times (0 or less:
// until stopped). It steps on a main-loop timer, so tests drive it in
// virtual time; a scroll view's scroll handler hears every step. A step
// allocates nothing. A scrolling line of text:
//
//   ov::kit::OffsetAnimation marquee;
//   marquee.start(*scroller, {0, 0}, {lineWidth, 0}, lineWidth / 40, 0);

#include <functional>
#include <memory>

#include "platform/foundation/RunLoop.h"
#include "platform/kit/Geometry.h"

namespace ov::kit {

class View;

class OffsetAnimation {
 public:
  static constexpr double kTick = 1.0 / 60;  // seconds between steps

  OffsetAnimation() = default;
  ~OffsetAnimation() { stop(); }
  OffsetAnimation(const OffsetAnimation&) = delete;
  OffsetAnimation& operator=(const OffsetAnimation&) = delete;

  // Starts (or restarts) the move at `from`. The completion runs once the
  // last run ends (true) or when the move is stopped or its view is gone
  // (false).
  void start(View& view, Point from, Point to, double duration, int repeatCount,
             std::function<void(bool finished)> completion = {});
  // Leaves the origin where it is now.
  void stop();
  bool isRunning() const { return m_Timer != nullptr; }
  // The origin at the clock's present (the last one set once stopped).
  Point offsetNow() const;

 private:
  void step();
  void finish(bool finished);

  std::weak_ptr<View> m_View;
  Point m_From, m_To;
  double m_Start = 0, m_Duration = 0;
  int m_Repeat = 1;
  TimerHandle m_Timer;
  std::function<void(bool)> m_Completion;
  Point m_Last;
};

}  // namespace ov::kit
