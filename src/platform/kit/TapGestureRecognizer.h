#pragma once

#include "platform/kit/GestureRecognizer.h"

namespace ov::kit {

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

}  // namespace ov::kit
