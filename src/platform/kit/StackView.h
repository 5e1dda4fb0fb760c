#pragma once
// A view that lines up its arranged subviews along one axis with a spacing.
// Hidden arranged views take no room. Across the axis each view fills the
// stack; along it each keeps its own length, or with fillEqually all share
// the room evenly. Main thread only.

#include <memory>
#include <vector>

#include "platform/kit/View.h"

namespace ov::kit {

class StackView : public View {
 public:
  enum class Axis { Horizontal, Vertical };
  enum class Distribution { Natural, FillEqually };

  explicit StackView(Rect frame = {}, Axis axis = Axis::Vertical);

  Axis axis() const { return m_Axis; }
  void setAxis(Axis axis);
  float spacing() const { return m_Spacing; }
  void setSpacing(float spacing);
  Distribution distribution() const { return m_Distribution; }
  void setDistribution(Distribution d);

  void addArrangedSubview(const Ptr& view);
  void removeArrangedSubview(const View* view);
  const std::vector<Ptr>& arrangedSubviews() const { return m_Arranged; }
  // The length along the axis that the shown views and spacings need.
  float fittingLength() const;
  // Places the arranged views now (also done on every size change).
  void arrange();

  void layoutSubviews() override { arrange(); }

 private:
  Axis m_Axis;
  float m_Spacing = 0;
  Distribution m_Distribution = Distribution::Natural;
  std::vector<Ptr> m_Arranged;
};

}  // namespace ov::kit
