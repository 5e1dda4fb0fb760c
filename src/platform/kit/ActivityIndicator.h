#pragma once
// A spinning wheel of twelve spokes that says "busy". It turns (composited,
// never re-rastered) while animating and is hidden when stopped, unless told
// otherwise. Main thread only.

#include "platform/kit/View.h"

namespace ov::kit {

class ActivityIndicator : public View {
 public:
  static constexpr float kSide = 20;
  static constexpr double kTurnSeconds = 1.0;

  explicit ActivityIndicator(Rect frame = {0, 0, kSide, kSide});
  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return m_Animating; }
  bool hidesWhenStopped() const { return m_HidesWhenStopped; }
  void setHidesWhenStopped(bool on);
  Color color() const { return m_Color; }
  void setColor(Color c);

  bool drawsContent() const override { return true; }
  void draw(cairo_t* cr) const override;

 private:
  bool m_Animating = false;
  bool m_HidesWhenStopped = true;
  Color m_Color = Color::white(1);
};

}  // namespace ov::kit
