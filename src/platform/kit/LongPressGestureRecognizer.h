#pragma once

#include "platform/kit/GestureRecognizer.h"

namespace ov::kit {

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

}  // namespace ov::kit
