#pragma once

#include "platform/kit/GestureRecognizer.h"

namespace ov::kit {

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
