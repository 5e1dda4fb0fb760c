/*
 * Builds the star layer at a starting frame of 400 by 200, over a dark blue that shows below the
 * gradient.
 */
#include "info/OVMiniWhatsUpStarViewController.h"

#include <memory>

#include "info/OVMiniWhatsUpStarView.h"

void OVMiniWhatsUpStarViewController::loadView() {
  auto view = std::make_shared<OVMiniWhatsUpStarView>(ov::kit::Rect{0, 0, 400, 200});
  view->setClipsToBounds(false);
  view->setBackgroundColor(ov::kit::Color::rgba(0, 0.15f, 0.25f, 1));
  view->setAutoresizesSubviews(true);
  m_View = view;
}
