/*
 * Draws the legend picture over a gradient and carries a close button. The button only posts a
 * notification, so the view needs no link to the window that holds it.
 */
#include "info/OVMiniWhatsUpLegendView.h"

#include <cairo.h>
#include <algorithm>

#include "core/OVNotificationName.h"
#include "info/OVMiniWhatsUpView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/ImageView.h"

namespace {
namespace N = OVNotificationName;
}  // namespace

OVMiniWhatsUpLegendView::OVMiniWhatsUpLegendView() : ov::kit::View({0, 0, 120, 290}) {
  // Centred on (20, 20): half of 17 is 8.5, so it spans 11.5 to 28.5 both ways.
  m_CloseButton = std::make_shared<ov::kit::Button>(ov::kit::Rect{20 - 8.5f, 20 - 8.5f, 17, 17});
  m_CloseButton->setImage(makeCloseCross(17 * 0.75f, OVMiniWhatsUpView::accentBlue(), 0.6f));
  m_CloseButton->addTarget(ov::kit::ControlEvent::TouchUpInside, [](ov::kit::Control&) {
    ov::NotificationCenter::defaultCenter().post(N::overviewLegendOff);
  });
  addSubview(m_CloseButton);
  setAutoresizesSubviews(true);
}

void OVMiniWhatsUpLegendView::draw(cairo_t* cr) const {
  const double w = width(), h = height();
  // Runs from the bottom up, so stop 0 is the lighter blue at the foot.
  cairo_pattern_t* p = cairo_pattern_create_linear(0, h, 0, 0);
  cairo_pattern_add_color_stop_rgb(p, 0, 0, 0.2, 0.45);
  cairo_pattern_add_color_stop_rgb(p, 1, 0, 0.1, 0.2);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  // The context holds its own reference to the pattern; this drops ours.
  cairo_pattern_destroy(p);
  if (auto legend = ov::kit::Bitmap::named("MiniWhatsUpLegend")) {
    // Inset by 5 points and scaled to fit, centred.
    const double bw = w - 10, bh = h - 10;
    // The smaller ratio keeps the proportions. In 120 x 290 a 220 x 280 picture gets min(0.5, 1) =
    // 0.5, so it is drawn 110 x 140 from (5, 75).
    const double s = std::min(bw / legend->size().width, bh / legend->size().height);
    const double dw = legend->size().width * s, dh = legend->size().height * s;
    ov::kit::drawBitmap(cr, *legend,
                        {static_cast<float>(5 + (bw - dw) / 2), static_cast<float>(5 + (bh - dh) / 2),
                         static_cast<float>(dw), static_cast<float>(dh)});
  }
}
