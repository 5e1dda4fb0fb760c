/*
 * Takes the covered view's bounds once, or an empty frame for null.
 */
#include "core/RNBlurView.h"

RNBlurView::RNBlurView(const std::shared_ptr<ov::kit::View>& coverView)
    : ImageView(nullptr, coverView ? coverView->bounds() : ov::kit::Rect{}), m_CoverView(coverView) {
  setAutoresizingMask(ov::kit::FlexibleSize);
}
