#pragma once
// A drag momentum tracker: where and when a drag started and ended, a pair
// of capped deltas (points per tick) that drive the motion after a flick,
// and their dampers. It keeps no time of its own: its owner records the
// drag, sets the deltas and dampers, and on every animation tick reads the
// deltas, applies them and calls updateMomentumValues until canStillMove
// answers false. The time strip's dial uses one for its flicks; the sky view
// keeps two, one of which it asks whether a touch lies in its rectangle.
//
// Points are screen points; the stored rectangle's y is measured from the
// bottom of the screen. Times are seconds (touch time stamps).

#include "platform/kit/Geometry.h"

class OVGestures {
 public:
  using Point = ov::kit::Point;
  using Rect = ov::kit::Rect;

  OVGestures() = default;
  // `frame` has its origin at the top left; it is stored with
  // y = screen height - (y + height), the screen height being getScreenSize's.
  explicit OVGestures(Rect frame) { initWithFrame(frame); }
  void initWithFrame(Rect frame);

  // Deltas, dampers and time stamps to zero (positions and rectangle stay).
  void initValues();
  void reset() { initValues(); }
  // The capped and absolute deltas to zero.
  void freeze();
  // Whether either capped delta is not zero.
  bool canStillMove() const { return m_MSwipeCappedDeltaX != 0 || m_MSwipeCappedDeltaY != 0; }

  void setStart(double time, Point startPosition);
  void setEnd(double time, Point endPosition);
  void getTimes(double& startTime, double& endTime) const;
  void getEndPoints(Point& start, Point& end) const;
  // End time - start time, end x - start x, end y - start y.
  void getAbsoluteDeltas(double& deltaTime, double& deltaX, double& deltaY) const;
  // End time - start time and the two capped deltas.
  void getCappedDeltas(double& deltaTime, double& deltaX, double& deltaY) const;
  void setCappedDeltas(double deltaX, double deltaY);
  void setDampers(double damperX, double damperY);
  void multiplyCapDeltas(double factor);
  // One tick of decay: a capped delta of magnitude below 1 becomes 0, any
  // other is multiplied by its damper.
  void updateMomentumValues(int unused);

  // The stored rectangle (bottom-origin y); setFrame stores it unchanged.
  Rect getFrame() const { return m_Frame; }
  void setFrame(Rect frame) { m_Frame = frame; }
  bool isTouchInRect(Point p) const { return m_Frame.contains(p); }

 private:
  double m_MSwipeCappedDeltaX = 0, m_MSwipeCappedDeltaY = 0;
  double m_MSwipeAbsoluteDeltaX = 0, m_MSwipeAbsoluteDeltaY = 0;
  double m_MSwipeDamperX = 0, m_MSwipeDamperY = 0;
  double m_TouchStartTime = 0, m_TouchEndTime = 0;
  Point m_TouchStartPosition, m_TouchEndPosition;
  Rect m_Frame;
};
