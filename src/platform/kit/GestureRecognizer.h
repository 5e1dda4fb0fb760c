#pragma once
// Gesture recognisers attached to views: a tap and a pan. The screen hands
// each touch to the recognisers of the touched view and of its ancestors
// before the view itself sees it.

#include <functional>

#include "platform/kit/Geometry.h"

namespace ov::kit {

class View;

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
  // When set (the default), a recognised gesture cancels the touch in the view.
  bool cancelsTouchesInView() const { return m_CancelsTouches; }
  void setCancelsTouchesInView(bool on) { m_CancelsTouches = on; }
  // Where the touch is now, in the given view's points (window points for none).
  Point location(const View* in) const;

  // The screen drives these with window points.
  virtual void touchBegan(Point window) = 0;
  virtual void touchMoved(Point window) = 0;
  virtual void touchEnded(Point window) = 0;
  void touchCancelled();
  // Back to Possible for the next touch.
  void reset() { m_State = State::Possible; }
  // Whether the recogniser claimed the current touch.
  bool hasRecognized() const { return m_State == State::Began || m_State == State::Changed || m_State == State::Ended; }

 protected:
  void setState(State s);
  Point m_Start, m_Last;

 private:
  friend class View;
  void attach(View* v) { m_View = v; }
  Action m_Action;
  View* m_View = nullptr;
  State m_State = State::Possible;
  bool m_Enabled = true;
  bool m_CancelsTouches = true;
};

// A single tap: down and up without moving more than 10 points.
class TapGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
  void touchBegan(Point window) override;
  void touchMoved(Point window) override;
  void touchEnded(Point window) override;
};

// A drag: begins once the touch moved 10 points, then reports every move.
class PanGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
  // The movement since the touch went down, in the given view's points.
  Point translation(const View* in) const;
  // Re-anchors so that the translation in window points is t now.
  void setTranslation(Point t);
  void touchBegan(Point window) override;
  void touchMoved(Point window) override;
  void touchEnded(Point window) override;

 private:
  Point m_Origin;  // window point the translation is measured from
};

}  // namespace ov::kit
