#pragma once
// Gesture recognisers attached to views: taps (single or multiple), long
// presses, pans and pinches. The screen hands every touch that begins on a
// view, or on one of its subviews, to the view's recognisers (those that
// want it, see setShouldReceiveTouch) before the touched view sees it; a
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

// A tap: one finger down and up without moving more than 10 points, the
// number of times required (each within kMaxInterval of the last and
// kMaxDistance of the first).
class TapGestureRecognizer : public GestureRecognizer {
 public:
  static constexpr double kMaxInterval = 0.35;  // seconds between a tap's end and the next touch
  static constexpr float kMaxDistance = 45;     // points from the first tap

  using GestureRecognizer::GestureRecognizer;
  bool yieldsToControls() const override { return true; }
  void setNumberOfTapsRequired(int taps) { m_Required = taps; }
  int numberOfTapsRequired() const { return m_Required; }

 protected:
  void began(const Touch& touch, bool first) override;
  void moved(const Touch& touch, bool first) override;
  void ended(const Touch& touch, bool first) override;
  void didFail() override { m_Taps = 0; }

 private:
  int m_Required = 1;
  int m_Taps = 0;
  double m_LastTapEnd = 0;
  Point m_FirstTap;
};

// A long press: one finger held still (within kStill points) for the minimum
// duration begins it; a finger that moves on waits afresh from where it got
// to, and one that moves more than 10 points from where it went down fails
// it, so a drag that sets off slowly stays a drag. Once begun, moves report
// Changed, and lifting it ends it.
class LongPressGestureRecognizer : public GestureRecognizer {
 public:
  static constexpr float kStill = 2;

  using GestureRecognizer::GestureRecognizer;
  ~LongPressGestureRecognizer() override;
  void setMinimumPressDuration(double seconds) { m_Duration = seconds; }
  double minimumPressDuration() const { return m_Duration; }

 protected:
  void began(const Touch& touch, bool first) override;
  void moved(const Touch& touch, bool first) override;
  void ended(const Touch& touch, bool first) override;
  void didFail() override;

 private:
  void stopTimer();
  // Starts the wait for the press at this window point.
  void wait(Point from);
  double m_Duration = 0.5;
  Point m_WaitFrom;
  TimerHandle m_Timer;
};

// A drag: begins once the first touch moved 10 points, then reports every
// move of it. Its velocity is that of the last 0.1 s of the first touch's
// movement, 0 after a rest, and at most kMaxSpeed points a second. Moves
// that arrived together (time stamps less than kBatchGap apart, as the
// window hands over the events of a long frame at once) are one sample of
// the path: they move the drag but give no velocity among themselves, so a
// stall does not turn a drag into a throw.
class PanGestureRecognizer : public GestureRecognizer {
 public:
  static constexpr double kVelocityWindow = 0.1;
  static constexpr double kBatchGap = 0.002;
  static constexpr float kMaxSpeed = 4000;

  using GestureRecognizer::GestureRecognizer;
  // The movement since the touch went down, in the given view's points.
  Point translation(const View* in) const;
  // Re-anchors so that the translation in window points is t now.
  void setTranslation(Point t);
  // Points a second in the given view's points.
  Point velocity(const View* in) const;

 protected:
  void began(const Touch& touch, bool first) override;
  void moved(const Touch& touch, bool first) override;
  void ended(const Touch& touch, bool first) override;

 private:
  struct Sample {
    double time = 0;
    Point window;
  };
  void addSample(const Touch& touch);
  Point m_Origin;  // window point the translation is measured from
  std::array<Sample, 16> m_Samples{};
  int m_SampleCount = 0, m_NextSample = 0;
};

// Two fingers moving apart or together: begins once their distance changed
// by 10 points; the scale is their distance over the distance when the
// second finger went down. It ends when either lifts. A wheel step is one
// whole pinch of the given scale (Began, Changed, Ended).
class PinchGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
  float scale() const { return m_Scale; }
  void pinchOnce(float scale);

 protected:
  void began(const Touch& touch, bool first) override;
  void moved(const Touch& touch, bool first) override;
  void ended(const Touch& touch, bool first) override;

 private:
  float distance() const;
  int64_t m_Ids[2] = {0, 0};
  Point m_Points[2];
  int m_Fingers = 0;  // of the two followed (a touch standing for two is none)
  float m_StartDistance = 0;
  float m_Scale = 1;
};

}  // namespace ov::kit
