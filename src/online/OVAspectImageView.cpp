/*
 * Draws a bitmap centred in the view at one scale for both axes.
 */
#include "online/OVAspectImageView.h"

#include <algorithm>

#include "platform/kit/ImageView.h"

OVAspectImageView::OVAspectImageView(ov::kit::Bitmap::Ptr image, bool fill) : m_Image(std::move(image)), m_Fill(fill) {
  setClipsToBounds(true);
  setUserInteractionEnabled(false);
}

bool OVAspectImageView::drawsContent() const { return m_Image != nullptr || View::drawsContent(); }

void OVAspectImageView::draw(cairo_t* cr) const {
  if (!m_Image || m_Image->size().width <= 0 || m_Image->size().height <= 0) return;
  const ov::kit::Size s = m_Image->size();
  // A 200x100 picture in a 100x100 view: inside, min(0.5, 1) draws 100x50 at y 25; filling, max
  // gives 1 and draws 200x100 at x -50.
  const float fit =
      m_Fill ? std::max(width() / s.width, height() / s.height) : std::min(width() / s.width, height() / s.height);
  const float w = s.width * fit, h = s.height * fit;
  ov::kit::drawBitmap(cr, *m_Image, {(width() - w) / 2, (height() - h) / 2, w, h});
}
