#include "platform/media/TextRaster.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstring>

namespace ov {

std::vector<uint8_t> TextRaster::render(const std::string& text, const FontSpec& font, int alignment, double boxWidth,
                                        double boxHeight, int width, int height) {
  if (width <= 0 || height <= 0 || !font.valid()) return {};
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return {};
  }
  cairo_t* cr = cairo_create(surface);
  cairo_rectangle(cr, 0, 0, boxWidth, boxHeight);
  cairo_clip(cr);

  PangoLayout* layout = pango_cairo_create_layout(cr);
  pango_cairo_context_set_resolution(pango_layout_get_context(layout), 72.0);
  pango_layout_context_changed(layout);
  PangoFontDescription* description = pango_font_description_from_string(font.family.c_str());
  pango_font_description_set_absolute_size(description, font.pointSize * PANGO_SCALE);
  pango_layout_set_font_description(layout, description);
  pango_font_description_free(description);
  pango_layout_set_width(layout, static_cast<int>(boxWidth * PANGO_SCALE));
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
  switch (alignment) {
    case Centered: pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER); break;
    case Right: pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT); break;
    case Justified: pango_layout_set_justify(layout, TRUE); break;
    default: pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT); break;
  }
  pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
  cairo_set_source_rgba(cr, 1, 1, 1, 1);
  cairo_move_to(cr, 0, 0);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
  cairo_destroy(cr);

  cairo_surface_flush(surface);
  const uint8_t* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  std::vector<uint8_t> out(static_cast<size_t>(width) * height);
  for (int row = 0; row < height; ++row)
    std::memcpy(out.data() + static_cast<size_t>(row) * width, data + static_cast<size_t>(row) * stride, width);
  cairo_surface_destroy(surface);
  return out;
}

}  // namespace ov
