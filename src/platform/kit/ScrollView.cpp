/*
 * Scrolls by moving its own bounds origin, which serves as the content offset. A pan drags the
 * offset, and its release starts a repeating timer whose steps carry the speed on and bring
 * content past an edge back. Every change goes through moveTo, which tells didScroll and the
 * scroll handler. Setting the offset directly or starting a new drag ends a running glide first.
 */
#include "platform/kit/ScrollView.h"

#include <cmath>

#include "platform/foundation/Clock.h"
#include "platform/kit/GestureRecognizer.h"

namespace ov::kit {

namespace {
// Beyond an edge a drag moves the content half as far.
float rubberBand(float wanted, float lo, float hi) {
  // With lo at 0, a wanted offset of -40 becomes -20.
  if (wanted < lo) return lo - (lo - wanted) / 2;
  if (wanted > hi) return hi + (wanted - hi) / 2;
  return wanted;
}
}  // namespace

ScrollView::ScrollView(Rect frame) : View(frame) {
  setClipsToBounds(true);
  m_Pan = std::make_shared<PanGestureRecognizer>([this](GestureRecognizer&) { pan(); });
  addGestureRecognizer(m_Pan);
}

// The timer's callback holds a plain pointer to this view, so the timer must not outlive it.
ScrollView::~ScrollView() { stopGlide(); }

void ScrollView::setContentSize(Size size) {
  m_ContentSize = size;
  setNeedsLayout();
}

Point ScrollView::maximumContentOffset() const {
  // Content 1000 high in a view 400 high can scroll to 600. Smaller content gives 0, which also
  // keeps the upper limit from falling below the lower one in clamped.
  return {std::max(0.0f, m_ContentSize.width - width()), std::max(0.0f, m_ContentSize.height - height())};
}

Point ScrollView::clamped(Point p) const {
  const Point hi = maximumContentOffset();
  return {std::clamp(p.x, 0.0f, hi.x), std::clamp(p.y, 0.0f, hi.y)};
}

void ScrollView::setContentOffset(Point offset) {
  stopGlide();
  moveTo(offset);
}

void ScrollView::moveTo(Point offset) {
  if (offset == contentOffset()) return;
  setBoundsOrigin(offset);
  didScroll();
  if (m_OnScroll) m_OnScroll(*this);
}

void ScrollView::scrollRectToVisible(Rect r) {
  Point o = contentOffset();
  // The far edge is handled before the near one, so a rectangle larger than the view ends up
  // showing its top left. In a view 400 high at offset 0, a rectangle from 500 to 550 moves the
  // offset to 150.
  if (r.maxY() > o.y + height()) o.y = r.maxY() - height();
  if (r.y < o.y) o.y = r.y;
  if (r.maxX() > o.x + width()) o.x = r.maxX() - width();
  if (r.x < o.x) o.x = r.x;
  setContentOffset(clamped(o));
}

void ScrollView::pan() {
  if (!m_ScrollEnabled) return;
  const Point hi = maximumContentOffset();
  switch (m_Pan->state()) {
    case GestureRecognizer::State::Began:
      stopGlide();
      m_Dragging = true;
      // Each change is worked out from this start and the whole translation, so the halving past
      // an edge does not add up from event to event.
      m_DragStart = contentOffset();
      [[fallthrough]];
    case GestureRecognizer::State::Changed: {
      const Point t = m_Pan->translation(this);
      Point wanted{m_DragStart.x - t.x, m_DragStart.y - t.y};
      // Only the directions the content is larger than the view in move.
      wanted.x = m_ContentSize.width > width() ? wanted.x : 0;
      wanted.y = m_ContentSize.height > height() ? wanted.y : 0;
      if (m_Bounces)
        wanted = {rubberBand(wanted.x, 0, hi.x), rubberBand(wanted.y, 0, hi.y)};
      else
        wanted = clamped(wanted);
      moveTo(wanted);
      break;
    }
    case GestureRecognizer::State::Ended:
    case GestureRecognizer::State::Cancelled: {
      m_Dragging = false;
      const Point v = m_Pan->velocity(this);
      // The offset runs against the finger, hence the minus signs. An axis whose content fits gets
      // no speed.
      startGlide({m_ContentSize.width > width() ? -v.x : 0, m_ContentSize.height > height() ? -v.y : 0});
      break;
    }
    default: break;
  }
}

bool ScrollView::wheelScrolled(const WheelEvent& e) {
  // Answering false lets a superview take the wheel step.
  if (!m_ScrollEnabled || m_ContentSize.height <= height()) return false;
  setContentOffset(clamped({contentOffset().x, contentOffset().y - e.delta * kWheelStep}));
  return true;
}

void ScrollView::startGlide(Point velocity) {
  m_Velocity = velocity;
  // Content left past an edge needs the timer even at no speed, or it would stay there.
  const bool inside = clamped(contentOffset()) == contentOffset();
  if (inside && std::hypot(velocity.x, velocity.y) < kMinimumSpeed) return;
  m_LastStep = Clock::current().monotonic();
  if (!m_Timer) m_Timer = RunLoop::main().scheduleTimer(kTick, true, [this](Timer&) { step(); });
}

void ScrollView::step() {
  const double now = Clock::current().monotonic();
  // Steps follow the time really elapsed, so a late tick moves the content further instead of
  // slowing the glide.
  const double dt = std::max(0.0, now - m_LastStep);
  m_LastStep = now;
  const Point at = contentOffset();
  const Point edge = clamped(at);
  Point next = at;
  bool moving = false;
  float* pos[2] = {&next.x, &next.y};
  float* vel[2] = {&m_Velocity.x, &m_Velocity.y};
  // The nearest allowed offset on each axis; an axis that differs from it is past an edge.
  const float lim[2] = {edge.x, edge.y};
  for (int axis = 0; axis < 2; ++axis) {
    float& p = *pos[axis];
    float& v = *vel[axis];
    const bool outside = p != lim[axis];
    if (outside && !m_Bounces) {
      p = lim[axis];
      v = 0;
    } else if (outside) {
      // Past the edge: the speed dies quickly and a spring pulls it back.
      v *= static_cast<float>(std::exp(-dt * kBounceRate * 2));
      p += v * static_cast<float>(dt);
      const float back = (p - lim[axis]) * static_cast<float>(std::exp(-dt * kBounceRate));
      p = lim[axis] + back;
      // The pull shrinks the distance by a fraction each time and would not quite reach the edge,
      // so the last half point is closed at once.
      if (std::fabs(back) < 0.5f && std::fabs(v) < kMinimumSpeed) {
        p = lim[axis];
        v = 0;
      } else {
        moving = true;
      }
    } else if (std::fabs(v) >= kMinimumSpeed) {
      p += v * static_cast<float>(dt);
      v *= static_cast<float>(std::exp(-dt * kDecelerationRate));
      // Without bouncing, reaching the edge ends the motion on this axis; with it, the content may
      // run over and the spring branch takes over at the next step.
      if (!m_Bounces) {
        const float c = axis == 0 ? clamped(next).x : clamped(next).y;
        if (c != p) v = 0;
        p = c;
      }
      moving = true;
    } else {
      v = 0;
    }
  }
  moveTo(next);
  if (!moving) stopGlide();
}

void ScrollView::stopGlide() {
  if (m_Timer) m_Timer->invalidate();
  m_Timer = nullptr;
  m_Velocity = {};
}

}  // namespace ov::kit
