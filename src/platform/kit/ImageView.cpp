#include "platform/kit/ImageView.h"

#include <cairo.h>

namespace ov::kit {

void drawBitmap(cairo_t* cr, const Bitmap& bitmap, Rect into, const Color* tint) {
  if (into.isEmpty()) return;
  const int pw = cairo_image_surface_get_width(bitmap.surface());
  const int ph = cairo_image_surface_get_height(bitmap.surface());
  cairo_save(cr);
  cairo_translate(cr, into.x, into.y);
  cairo_scale(cr, into.width / pw, into.height / ph);
  if (tint) {
    setSourceColor(cr, *tint);
    cairo_mask_surface(cr, bitmap.surface(), 0, 0);
  } else {
    cairo_set_source_surface(cr, bitmap.surface(), 0, 0);
    cairo_paint(cr);
  }
  cairo_restore(cr);
}

ImageView::ImageView(Bitmap::Ptr image, Rect frame) : View(frame), m_Image(std::move(image)) {
  if (frame.isEmpty() && m_Image) setSize(m_Image->size());
  setUserInteractionEnabled(false);
}

void ImageView::setImage(Bitmap::Ptr image) {
  if (image == m_Image) return;
  m_Image = std::move(image);
  setNeedsDisplay();
}

void ImageView::setTemplate(bool on) {
  if (on == m_Template) return;
  m_Template = on;
  setNeedsDisplay();
}

void ImageView::draw(cairo_t* cr) const {
  if (!m_Image) return;
  const Color tint = tintColor();
  drawBitmap(cr, *m_Image, {0, 0, width(), height()}, m_Template ? &tint : nullptr);
}

}  // namespace ov::kit
