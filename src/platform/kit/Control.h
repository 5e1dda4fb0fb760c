#pragma once
// A view that reports touches as control events and keeps a state
// (highlighted while a touch is down on it, selected, enabled).
//
// A touch that moves more than kDragSlop points on the screen from where it
// went down has become a drag (of the control's window, a list, the sky):
// from then on the control is no longer highlighted and the touch ends as
// TouchUpOutside, never TouchUpInside, wherever it is lifted. Controls that
// are meant to be dragged along (a slider) say so with followsDrags().

#include <functional>
#include <vector>

#include "platform/kit/View.h"

namespace ov::kit {

enum ControlState : unsigned {
  StateNormal = 0,
  StateHighlighted = 1 << 0,
  StateDisabled = 1 << 1,
  StateSelected = 1 << 2,
};

enum class ControlEvent { TouchDown, TouchUpInside, TouchUpOutside, TouchCancel, ValueChanged };

class Control : public View {
 public:
  using Action = std::function<void(Control&)>;
  // As far as a pan's touch moves before the pan begins.
  static constexpr float kDragSlop = 10;
  explicit Control(Rect frame = {});

  void addTarget(ControlEvent event, Action action);
  void sendActions(ControlEvent event);

  unsigned state() const;
  bool isHighlighted() const { return m_Highlighted; }
  virtual void setHighlighted(bool on);
  bool isSelected() const { return m_Selected; }
  virtual void setSelected(bool on);
  bool isEnabled() const { return m_Enabled; }
  virtual void setEnabled(bool on);

  void touchesBegan(const Touch& t) override;
  void touchesMoved(const Touch& t) override;
  void touchesEnded(const Touch& t) override;
  void touchesCancelled(const Touch& t) override;

 protected:
  // Whether a touch that wanders off as a drag still ends inside.
  virtual bool followsDrags() const { return false; }

 private:
  bool inside(const Touch& t) const;
  // Notes a touch that moved past the slop from where it went down.
  void noteDrag(const Touch& t);
  std::vector<std::pair<ControlEvent, Action>> m_Actions;
  Point m_DownAt;
  bool m_Highlighted = false, m_Selected = false, m_Enabled = true, m_Tracking = false, m_Dragged = false;
};

}  // namespace ov::kit
