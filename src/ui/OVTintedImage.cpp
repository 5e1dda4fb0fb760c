/*
 * Fills a picture's coverage with one colour; the lookup by name hands its result, null included,
 * straight to the tinting, which answers null with null.
 */
#include "ui/OVTintedImage.h"

#include "platform/kit/ImageView.h"

ov::kit::Bitmap::Ptr OVTintedImage::imageNamed(const std::string& name, ov::kit::Color color, int) {
  return tinted(ov::kit::Bitmap::named(name), color);
}

ov::kit::Bitmap::Ptr OVTintedImage::tinted(const ov::kit::Bitmap::Ptr& image, ov::kit::Color color) {
  if (!image) return nullptr;
  // One pixel a point, whatever the picture's scale.
  return ov::kit::Bitmap::draw(image->size(), 1, [&](cairo_t* cr) {
    ov::kit::drawBitmap(cr, *image, {0, 0, image->size().width, image->size().height}, &color);
  });
}
