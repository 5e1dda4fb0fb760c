/*
 * Turns touches into control events and a highlight. touchesBegan starts tracking and records the
 * window point, and without it the later touch handlers do nothing. Moves and the lift pass
 * through noteDrag, whose verdict holds until the next touch begins and helps pick the closing
 * event.
 */
#include "platform/kit/Control.h"

namespace ov::kit {

Control::Control(Rect frame) : View(frame) {}

void Control::addTarget(ControlEvent event, Action action) { m_Actions.emplace_back(event, std::move(action)); }

void Control::sendActions(ControlEvent event) {
  auto keep = weak_from_this().lock();  // an action may drop the last owner
  // Actions run from a copy, since one that calls addTarget could reallocate m_Actions under the
  // loop.
  auto actions = m_Actions;
  for (auto& [e, a] : actions)
    if (e == event && a) a(*this);
}

unsigned Control::state() const {
  unsigned s = StateNormal;
  if (m_Highlighted) s |= StateHighlighted;
  if (!m_Enabled) s |= StateDisabled;
  if (m_Selected) s |= StateSelected;
  return s;
}

void Control::setHighlighted(bool on) {
  if (on == m_Highlighted) return;
  m_Highlighted = on;
  setNeedsDisplay();
}

void Control::setSelected(bool on) {
  if (on == m_Selected) return;
  m_Selected = on;
  setNeedsDisplay();
}

void Control::setEnabled(bool on) {
  if (on == m_Enabled) return;
  m_Enabled = on;
  setNeedsDisplay();
}

bool Control::inside(const Touch& t) const {
  // A finger may wander a little outside and still count as inside.
  const Point p = convertFromWindow(t.window);
  // Negative insets grow the bounds, so a 100 by 40 control takes x from -70 up to 170 and y from
  // -70 up to 110.
  return bounds().insetBy(-70, -70).contains(p);
}

void Control::noteDrag(const Touch& t) {
  if (m_Dragged || followsDrags()) return;
  const float dx = t.window.x - m_DownAt.x, dy = t.window.y - m_DownAt.y;
  // Squares are compared to spare a root: a move by 6 and 8 gives 100, which is not over 100 and
  // stays a press.
  m_Dragged = dx * dx + dy * dy > kDragSlop * kDragSlop;
}

void Control::touchesBegan(const Touch& t) {
  if (!m_Enabled) return;
  m_Tracking = true;
  m_Dragged = false;
  m_DownAt = t.window;
  setHighlighted(true);
  sendActions(ControlEvent::TouchDown);
}

void Control::touchesMoved(const Touch& t) {
  if (!m_Tracking) return;
  noteDrag(t);
  setHighlighted(!m_Dragged && inside(t));
}

void Control::touchesEnded(const Touch& t) {
  if (!m_Tracking) return;
  m_Tracking = false;
  noteDrag(t);
  setHighlighted(false);
  sendActions(!m_Dragged && inside(t) ? ControlEvent::TouchUpInside : ControlEvent::TouchUpOutside);
}

void Control::touchesCancelled(const Touch&) {
  if (!m_Tracking) return;
  m_Tracking = false;
  setHighlighted(false);
  sendActions(ControlEvent::TouchCancel);
}

}  // namespace ov::kit
