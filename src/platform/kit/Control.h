#pragma once
// A view that reports touches as control events and keeps a state
// (highlighted while a touch is down on it, selected, enabled).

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

 private:
  bool inside(const Touch& t) const;
  std::vector<std::pair<ControlEvent, Action>> m_Actions;
  bool m_Highlighted = false, m_Selected = false, m_Enabled = true, m_Tracking = false;
};

}  // namespace ov::kit
