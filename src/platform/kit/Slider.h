#pragma once
// A horizontal slider: a track coloured below and above the thumb, a round
// thumb, and while a finger is on it a pop-up above the thumb with the value
// as text. The text comes from the pop-up source when one is set and answers
// a text, else from the slider's own number format (fraction digits).
//
// A touch anywhere on the track moves the thumb there. Touch-down, every
// change (ValueChanged, continuous) and touch-up (inside or outside) are
// sent as control events. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/kit/Control.h"

namespace ov::kit {

class Label;

class Slider : public Control {
 public:
  using PopUpSource = std::function<std::optional<std::string>(Slider&, float value)>;
  static constexpr float kThumbRadius = 11;

  explicit Slider(Rect frame = {});

  float value() const { return m_Value; }
  // Clamped to the range; sends nothing.
  void setValue(float v);
  float minimumValue() const { return m_Min; }
  float maximumValue() const { return m_Max; }
  // An empty or reversed range becomes [min, min].
  void setRange(float minimum, float maximum);

  void setPopUpSource(PopUpSource source) { m_Source = std::move(source); }
  int fractionDigits() const { return m_Digits; }
  void setFractionDigits(int digits) { m_Digits = digits < 0 ? 0 : digits; }
  // The pop-up's height as a factor of the default (28 points).
  void setPopUpHeightFactor(float f) { m_PopUpFactor = f > 0 ? f : 1; }
  void setThumbColor(Color c);
  void setMinimumTrackColor(Color c);
  void setMaximumTrackColor(Color c);
  void setPopUpColor(Color c);
  void setPopUpTextColor(Color c);
  Color thumbColor() const { return m_Thumb; }

  bool isPopUpShown() const;
  // The text the pop-up shows now (kept after it hides).
  const std::string& popUpText() const { return m_PopUpText; }
  // The thumb's centre, in the slider's points.
  Point thumbCenter() const;

  void touchesBegan(const Touch& t) override;
  void touchesMoved(const Touch& t) override;
  void touchesEnded(const Touch& t) override;
  void touchesCancelled(const Touch& t) override;

  bool drawsContent() const override { return true; }
  void draw(cairo_t* cr) const override;

 protected:
  // Dragging the thumb along is what a slider is for.
  bool followsDrags() const override { return true; }

 private:
  void track(const Touch& t);
  void showPopUp(bool on);
  void updatePopUp();

  float m_Value = 0, m_Min = 0, m_Max = 1;
  PopUpSource m_Source;
  int m_Digits = 1;
  float m_PopUpFactor = 1;
  Color m_Thumb = Color::white(1), m_MinTrack = Color::rgba(0.2f, 0.5f, 1), m_MaxTrack = Color::white(0.7f);
  Color m_PopUpColor = Color::white(0.2f), m_PopUpTextColor = Color::white(1);
  std::string m_PopUpText;
  std::shared_ptr<Label> m_PopUp;
  bool m_Tracking = false;
};

}  // namespace ov::kit
