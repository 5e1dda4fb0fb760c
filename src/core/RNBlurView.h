#pragma once
// The backdrop of a themed alert: a transparent view over the view it covers
// (no blurring is done).

#include <memory>

#include "platform/kit/ImageView.h"

class RNBlurView : public ov::kit::ImageView {
 public:
  explicit RNBlurView(const std::shared_ptr<ov::kit::View>& coverView);
  std::shared_ptr<ov::kit::View> coverView() const { return m_CoverView.lock(); }

 private:
  std::weak_ptr<ov::kit::View> m_CoverView;
};
