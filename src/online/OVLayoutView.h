#pragma once
// A view that hands its layout to its owner: onLayout runs whenever the view
// lays out its subviews (as its size changes). Main thread only.

#include <functional>

#include "platform/kit/View.h"

class OVLayoutView : public ov::kit::View {
 public:
  explicit OVLayoutView(ov::kit::Rect frame) : View(frame) {}
  std::function<void()> onLayout;
  void layoutSubviews() override;
};
