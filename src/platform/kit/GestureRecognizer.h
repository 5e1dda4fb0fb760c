#pragma once
// Gesture recognisers attached to views: a tap and a pan. The screen hands
// every touch that begins on a view, or on one of its subviews, to the view's
// recognisers before the touched view sees it; a touch that begins on a
// control skips the recognisers of the control's ancestors that yield to
// controls (taps), so a tap presses the button, while a drag still pans.

#include <cstdint>
#include <functional>

#include "platform/kit/Geometry.h"

namespace ov::kit {

class View;
struct Touch;

class GestureRecognizer {
 public:
  enum class State { Possible, Began, Changed, Ended, Cancelled, Failed };
  using Action = std::function<void(GestureRecognizer&)>;

  explicit GestureRecognizer(Action action) : m_Action(std::move(action)) {}
  virtual ~GestureRecognizer() = default;

  View* view() const { return m_View; }
  State state() const { return m_State; }
  bool isEnabled() const { return m_Enabled; }
  void setEnabled(bool on) { m_Enabled = on; }
  // When set (the default), a recognised gesture cancels its touches in the views.
  bool cancelsTouchesInView() const { return m_CancelsTouches; }
  void setCancelsTouchesInView(bool on) { m_CancelsTouches = on; }
  // Whether a touch that begins on a control below this recogniser's view is
  // left to the control.
  virtual bool yieldsToControls() const { return false; }
  // Where the gesture's first touch is now, in the given view's points
  // (window points for none), and when it was last seen (clock seconds).
  Point location(const View* in) const;
  double timestamp() const { return m_Timestamp; }
  // How many of the touches the recogniser was given are still down.
  int numberOfTouches() const { return m_Touches; }

  // The screen drives these with every touch the recogniser takes part in.
  // The first touch of a gesture starts it afresh (state Possible).
  void touchBegan(const Touch& touch);
  void touchMoved(const Touch& touch);
  void touchEnded(const Touch& touch);
  void touchCancelled(const Touch& touch);
  // Back to Possible, touches forgotten.
  void reset();
  // Whether the recogniser claimed the current touch.
  bool hasRecognized() const { return m_State == State::Began || m_State == State::Changed || m_State == State::Ended; }

 protected:
  // Called after the base class has taken note of the touch. `first` tells
  // the gesture's first touch from a further finger.
  virtual void began(const Touch& touch, bool first) = 0;
  virtual void moved(const Touch& touch, bool first) = 0;
  virtual void ended(const Touch& touch, bool first) = 0;
  virtual void cancelled(const Touch& touch, bool first);
  void setState(State s);
  Point m_Start, m_Last;  // of the first touch, window points

 private:
  friend class View;
  void attach(View* v) { m_View = v; }
  Action m_Action;
  View* m_View = nullptr;
  State m_State = State::Possible;
  bool m_Enabled = true;
  bool m_CancelsTouches = true;
  int m_Touches = 0;
  int64_t m_FirstTouch = 0;
  double m_Timestamp = 0;
};

// A single tap: one finger down and up without moving more than 10 points.
class TapGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
  bool yieldsToControls() const override { return true; }

 protected:
  void began(const Touch& touch, bool first) override;
  void moved(const Touch& touch, bool first) override;
  void ended(const Touch& touch, bool first) override;
};

// A drag: begins once the first touch moved 10 points, then reports every
// move of it.
class PanGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
  // The movement since the touch went down, in the given view's points.
  Point translation(const View* in) const;
  // Re-anchors so that the translation in window points is t now.
  void setTranslation(Point t);

 protected:
  void began(const Touch& touch, bool first) override;
  void moved(const Touch& touch, bool first) override;
  void ended(const Touch& touch, bool first) override;

 private:
  Point m_Origin;  // window point the translation is measured from
};

}  // namespace ov::kit
