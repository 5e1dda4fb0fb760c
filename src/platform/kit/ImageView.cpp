/*
 * Paints a bitmap into a rectangle with Cairo, in its own colours or as a mask filled with a tint.
 * ImageView::draw passes its bounds to drawBitmap, which stretches the whole picture or, when the
 * bitmap has a left cap, has drawSlice paint three parts. The setters only ask for a redraw.
 */
#include "platform/kit/ImageView.h"

#include <cairo.h>

#include <algorithm>

namespace ov::kit {

namespace {

// One slice of the picture (pixels sx .. sx + sw) into a rectangle.
void drawSlice(cairo_t* cr, const Bitmap& bitmap, double sx, double sw, Rect into, const Color* tint) {
  const int ph = cairo_image_surface_get_height(bitmap.surface());
  // A cap may have no pixels and a narrow rectangle no room for the middle; either would give a
  // zero divisor or scale below.
  if (sw <= 0 || into.width <= 0) return;
  cairo_save(cr);
  cairo_rectangle(cr, into.x, into.y, into.width, into.height);
  cairo_clip(cr);
  // Cairo applies the last transform first: pixel sx moves to 0, is scaled, then moved into place.
  cairo_translate(cr, into.x, into.y);
  cairo_scale(cr, into.width / sw, into.height / ph);
  cairo_translate(cr, -sx, 0);
  if (tint) {
    setSourceColor(cr, *tint);
    cairo_mask_surface(cr, bitmap.surface(), 0, 0);
  } else {
    cairo_set_source_surface(cr, bitmap.surface(), 0, 0);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
  }
  cairo_restore(cr);
}

}  // namespace

void drawBitmap(cairo_t* cr, const Bitmap& bitmap, Rect into, const Color* tint) {
  if (into.isEmpty()) return;
  const int pw = cairo_image_surface_get_width(bitmap.surface());
  const int ph = cairo_image_surface_get_height(bitmap.surface());
  if (bitmap.leftCapWidth() >= 0) {
    // Three slices: the caps keep their widths (shrunk evenly when the
    // rectangle is narrower than both), the one-point column between them
    // stretches.
    const double s = bitmap.scale();
    // Caps are in points, the picture in pixels: at scale 2, a cap of 10 in a picture 42 wide
    // gives left 20, column 2, right 20. In a rectangle 10 wide, k is 0.5, so each cap gets 5 and
    // the middle nothing.
    const double left = bitmap.leftCapWidth() * s, column = std::min<double>(s, pw - left);
    const double right = pw - left - column;
    const float capsPts = static_cast<float>((left + right) / s);
    const float k = capsPts > into.width ? into.width / capsPts : 1.0f;
    const float lw = static_cast<float>(left / s) * k, rw = static_cast<float>(right / s) * k;
    drawSlice(cr, bitmap, 0, left, {into.x, into.y, lw, into.height}, tint);
    drawSlice(cr, bitmap, left, column, {into.x + lw, into.y, into.width - lw - rw, into.height}, tint);
    drawSlice(cr, bitmap, left + column, right, {into.maxX() - rw, into.y, rw, into.height}, tint);
    return;
  }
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
  // Only here does the view take the picture's size; setImage keeps the frame.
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
