#pragma once
// Gesture recognisers attached to views: taps (single or multiple,
// TapGestureRecognizer.h), long presses (LongPressGestureRecognizer.h), pans
// (PanGestureRecognizer.h) and pinches (PinchGestureRecognizer.h). The screen
// hands every touch that begins on a view, or on one of its subviews, to the
// view's recognisers (those that want it, see setShouldReceiveTouch) before
// the touched view sees it; a
// touch that begins on a control skips the recognisers of the control's
// ancestors that yield to controls (taps), so a tap presses the button, while
// a drag still pans. The first recogniser to recognise wins its touches: the
// others that have not recognised yet fail, unless one of the two lets the
// other run beside it (setCanRecognizeBeside).
//
// Times are seconds of the installed clock (touch time stamps and run-loop
// timers), so tests run in virtual time.

#include <array>
#include <cstdint>
#include <functional>

#include "platform/foundation/RunLoop.h"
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
  // Which touches it takes, by the view they began on (default: all).
  void setShouldReceiveTouch(std::function<bool(const View* hit)> rule) { m_ShouldReceive = std::move(rule); }
  bool shouldReceiveTouch(const View* hit) const { return !m_ShouldReceive || m_ShouldReceive(hit); }
  // Which other recognisers may recognise beside this one (default: none).
  void setCanRecognizeBeside(std::function<bool(const GestureRecognizer& other)> rule) { m_Beside = std::move(rule); }
  bool canRecognizeBeside(const GestureRecognizer& other) const { return m_Beside && m_Beside(other); }
  // Where the gesture's first touch is now, in the given view's points
  // (window points for none), and when it was last seen (clock seconds).
  Point location(const View* in) const;
  double timestamp() const { return m_Timestamp; }
  // How many fingers of the touches the recogniser was given are still down.
  int numberOfTouches() const { return m_Touches; }

  // The screen drives these with every touch the recogniser takes part in.
  // The first touch of a gesture starts it afresh (state Possible).
  void touchBegan(const Touch& touch);
  void touchMoved(const Touch& touch);
  void touchEnded(const Touch& touch);
  void touchCancelled(const Touch& touch);
  // Back to Possible, touches forgotten.
  void reset();
  // Gives up a gesture not yet recognised (another recogniser won its touches).
  void fail();
  // Whether the recogniser claimed the current touch.
  bool hasRecognized() const { return m_State == State::Began || m_State == State::Changed || m_State == State::Ended; }

 protected:
  // Called after the base class has taken note of the touch. `first` tells
  // the gesture's first touch from a further finger.
  virtual void began(const Touch& touch, bool first) = 0;
  virtual void moved(const Touch& touch, bool first) = 0;
  virtual void ended(const Touch& touch, bool first) = 0;
  virtual void cancelled(const Touch& touch, bool first);
  // The gesture failed (timers to stop, counts to forget).
  virtual void didFail() {}
  // Began, Changed, Ended and Cancelled call the action; Began, and Ended
  // straight from Possible, make the others on the same touches fail.
  void setState(State s);
  // A first touch that moves farther than this many points is no longer still.
  static constexpr float kSlop = 10.0f;
  Point m_Start, m_Last;  // of the first touch, window points

 private:
  friend class View;
  void attach(View* v) { m_View = v; }
  Action m_Action;
  std::function<bool(const View*)> m_ShouldReceive;
  std::function<bool(const GestureRecognizer&)> m_Beside;
  View* m_View = nullptr;
  State m_State = State::Possible;
  bool m_Enabled = true;
  bool m_CancelsTouches = true;
  int m_Touches = 0;
  int64_t m_FirstTouch = 0;
  double m_Timestamp = 0;
};

// The distance of two points, in their units.
float distance(Point a, Point b);

}  // namespace ov::kit

// The views and tests that take the recognisers from here.
#include "platform/kit/LongPressGestureRecognizer.h"
#include "platform/kit/PanGestureRecognizer.h"
#include "platform/kit/PinchGestureRecognizer.h"
#include "platform/kit/TapGestureRecognizer.h"
