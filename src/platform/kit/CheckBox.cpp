/*
 * Flips the logical state at once and lets the shown value follow it, which the fill and mark are
 * painted from. setOn notes the starting value and time and runs a repeating timer; tick moves the
 * value by elapsed time and drops the timer at the end. A start time below 0 means nothing is
 * animating.
 */
#include "platform/kit/CheckBox.h"

#include <cairo.h>

#include <algorithm>

#include "platform/foundation/Clock.h"

namespace ov::kit {

CheckBox::CheckBox(Rect frame) : Control(frame) {}

CheckBox::~CheckBox() {
  // The timer's callback captures this object, so it must not fire after destruction.
  if (m_Timer) m_Timer->invalidate();
}

void CheckBox::setBoxColor(Color c) {
  m_Box = c;
  setNeedsDisplay();
}
void CheckBox::setOnTintColor(Color c) {
  m_OnTint = c;
  setNeedsDisplay();
}
void CheckBox::setCheckColor(Color c) {
  m_Check = c;
  setNeedsDisplay();
}

void CheckBox::setOn(bool on, bool animated) {
  // A running animation does not count as done, so an unanimated call for the same state still
  // jumps to its end.
  if (on == m_On && m_Start < 0 && m_Shown == (on ? 1.f : 0.f)) return;
  m_On = on;
  if (!animated || m_Duration <= 0) {
    m_Start = -1;
    m_Shown = on ? 1 : 0;
    if (m_Timer) m_Timer->invalidate();
    m_Timer.reset();
    setNeedsDisplay();
    return;
  }
  // Starting from what shows now avoids a jump when reversed midway: turned off at 0.6, it fades
  // from 0.6.
  m_From = m_Shown;
  m_Start = Clock::current().monotonic();
  if (!m_Timer || !m_Timer->isValid())
    m_Timer = RunLoop::main().scheduleTimer(1.0 / 60, true, [this](Timer&) { tick(); });
}

void CheckBox::tick() {
  const double t = std::min(1.0, (Clock::current().monotonic() - m_Start) / m_Duration);
  const float to = m_On ? 1.f : 0.f;
  m_Shown = m_From + static_cast<float>(t) * (to - m_From);
  setNeedsDisplay();
  if (t >= 1) {
    m_Start = -1;
    m_Shown = to;
    if (m_Timer) m_Timer->invalidate();
    m_Timer.reset();
  }
}

void CheckBox::touchesEnded(const Touch& t) {
  // Read before the base class handles the touch, so a highlight cleared there is not missed.
  const bool wasDown = isHighlighted();
  Control::touchesEnded(t);
  if (!wasDown || !isEnabled()) return;
  const Point p = convertFromWindow(t.window);
  // Negative insets grow the area: a box of 20 points accepts a release within 36.
  if (!bounds().insetBy(-8, -8).contains(p)) return;
  setOn(!m_On, true);
  sendActions(ControlEvent::ValueChanged);
}

void CheckBox::draw(cairo_t* cr) const {
  const float side = std::min(width(), height()) - 2;
  const Rect box{(width() - side) / 2, (height() - side) / 2, side, side};
  const float alpha = isEnabled() ? 1.f : 0.4f;
  if (m_Shown > 0) {
    Color fill = m_OnTint;
    fill.alpha *= m_Shown * alpha;
    setSourceColor(cr, fill);
    roundedRectPath(cr, box, side * 0.12f);
    cairo_fill(cr);
    // The mark is drawn from its short stroke on, as far as the state has come.
    Color mark = m_Check;
    mark.alpha *= alpha;
    setSourceColor(cr, mark);
    cairo_set_line_width(cr, std::max(1.5f, side * 0.12f));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    const double x0 = box.x + side * 0.22, y0 = box.y + side * 0.52;
    const double x1 = box.x + side * 0.42, y1 = box.y + side * 0.72;
    const double x2 = box.x + side * 0.78, y2 = box.y + side * 0.3;
    const double f = m_Shown;
    cairo_move_to(cr, x0, y0);
    // The short stroke takes the first 0.4 of the way, the long one the rest: at 0.7, half the
    // long stroke shows.
    if (f < 0.4) {
      cairo_line_to(cr, x0 + (x1 - x0) * f / 0.4, y0 + (y1 - y0) * f / 0.4);
    } else {
      const double g = (f - 0.4) / 0.6;
      cairo_line_to(cr, x1, y1);
      cairo_line_to(cr, x1 + (x2 - x1) * g, y1 + (y2 - y1) * g);
    }
    cairo_stroke(cr);
  }
  Color outline = m_Box;
  outline.alpha *= alpha;
  setSourceColor(cr, outline);
  cairo_set_line_width(cr, 1.5);
  // Inset by half the line width, so the stroke stays inside the box.
  roundedRectPath(cr, box.insetBy(0.75f, 0.75f), side * 0.12f);
  cairo_stroke(cr);
}

}  // namespace ov::kit
