#pragma once

#include "platform/kit/GestureRecognizer.h"

namespace ov::kit {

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

}  // namespace ov::kit
