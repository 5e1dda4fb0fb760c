#pragma once
// A square check box: a box outlined in the tint colour, filled with the
// on-tint colour and crossed by a check mark in the check colour while on.
// A tap turns it over and sends ValueChanged; setOn from code sends nothing.
// Turning it over animates the fill and the mark over the animation duration
// (0 draws the new state at once). Main thread only.

#include "platform/foundation/RunLoop.h"
#include "platform/kit/Control.h"

namespace ov::kit {

class CheckBox : public Control {
 public:
  explicit CheckBox(Rect frame = {});
  ~CheckBox() override;

  bool isOn() const { return m_On; }
  void setOn(bool on, bool animated = false);
  double animationDuration() const { return m_Duration; }
  void setAnimationDuration(double seconds) { m_Duration = seconds > 0 ? seconds : 0; }
  void setBoxColor(Color c);     // the outline (the tint)
  void setOnTintColor(Color c);  // the fill while on
  void setCheckColor(Color c);   // the mark
  Color boxColor() const { return m_Box; }
  Color onTintColor() const { return m_OnTint; }
  Color checkColor() const { return m_Check; }
  // How far the fill and mark show now, 0 (off) to 1 (on).
  float presentedOn() const { return m_Shown; }

  void touchesEnded(const Touch& t) override;
  bool drawsContent() const override { return true; }
  void draw(cairo_t* cr) const override;

 private:
  void tick();

  bool m_On = false;
  float m_Shown = 0, m_From = 0;
  double m_Start = -1, m_Duration = 0.35;
  Color m_Box = Color::white(0.4f), m_OnTint = Color::rgba(0.2f, 0.5f, 1), m_Check = Color::white(1);
  TimerHandle m_Timer;
};

}  // namespace ov::kit
