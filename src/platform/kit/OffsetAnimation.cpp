/*
 * Moves a view's origin along a straight line by reading the clock at each timer tick, so a late
 * tick skips ahead and the move keeps its pace. The timer handle doubles as the running flag, and
 * every ending, whether completed, stopped or with the view gone, goes through one routine that
 * clears the state and reports the outcome.
 */
#include "platform/kit/OffsetAnimation.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Clock.h"
#include "platform/kit/ScrollView.h"

namespace ov::kit {

void OffsetAnimation::start(View& view, Point from, Point to, double duration, int repeatCount,
                            std::function<void(bool)> completion) {
  assertMainThread();
  // A move still running ends here, and its completion hears false before the new values are
  // stored.
  stop();
  m_View = view.weak_from_this();
  m_From = from;
  m_To = to;
  m_Duration = std::max(duration, 0.0);
  m_Repeat = repeatCount;
  m_Start = Clock::current().monotonic();
  m_Completion = std::move(completion);
  m_Timer = RunLoop::main().scheduleTimer(kTick, true, [this](Timer&) { step(); });
  step();
}

void OffsetAnimation::stop() {
  if (!m_Timer) return;
  finish(false);
}

Point OffsetAnimation::offsetNow() const {
  if (!m_Timer) return m_Last;
  double f = m_Duration > 0 ? (Clock::current().monotonic() - m_Start) / m_Duration : 1.0;
  const double runs = std::floor(f);
  // With 2.25 runs elapsed, an endless move is a quarter of the way along, while one limited to 2
  // runs rests at its end.
  if (m_Repeat > 0 && runs >= m_Repeat) f = 1.0;
  else f -= runs;
  return {static_cast<float>(m_From.x + (m_To.x - m_From.x) * f),
          static_cast<float>(m_From.y + (m_To.y - m_From.y) * f)};
}

void OffsetAnimation::step() {
  auto view = m_View.lock();
  if (!view) {
    finish(false);
    return;
  }
  const double elapsed = Clock::current().monotonic() - m_Start;
  const bool done = m_Repeat > 0 && (m_Duration <= 0 || elapsed >= m_Duration * m_Repeat);
  m_Last = done ? m_To : offsetNow();
  if (auto* scroll = dynamic_cast<ScrollView*>(view.get()))
    scroll->setContentOffset(m_Last);
  else
    view->setBoundsOrigin(m_Last);
  if (done) finish(true);
}

void OffsetAnimation::finish(bool finished) {
  if (m_Timer) m_Timer->invalidate();
  m_Timer = nullptr;
  m_View.reset();
  // The completion may start the move again.
  auto completion = std::move(m_Completion);
  m_Completion = nullptr;
  if (completion) completion(finished);
}

}  // namespace ov::kit
