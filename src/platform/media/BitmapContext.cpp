/*
 * Draws images through Cairo into a 32-bit premultiplied surface and repacks the result into a
 * smaller or differently ordered pixel layout. Drawing calls change only the Cairo surface; the
 * conversion runs afresh each time the pixels are asked for, one pixel at a time through a shared
 * packing helper. A second path skips Cairo and copies an image straight into a buffer, using the
 * same premultiplying and packing helpers so that both paths agree on rounding and byte order.
 */
#include "platform/media/BitmapContext.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>

namespace ov {

namespace {

// One premultiplied pixel in a layout.
inline void store(uint8_t* out, BitmapContext::Format format, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  using Format = BitmapContext::Format;
  switch (format) {
    // clang-format off
    case Format::RGBA8Premultiplied: out[0] = r; out[1] = g; out[2] = b; out[3] = a; break;
    case Format::RGBX8: out[0] = r; out[1] = g; out[2] = b; out[3] = 0xFF; break;
    // clang-format on
    case Format::RGB555: {
      // Keeps the top five bits of each channel: 255, 128, 8 become 31, 16, 1, packed as 0x7E01
      // and stored as bytes 01 7E.
      const uint16_t v = static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
      out[0] = v & 0xFF;
      out[1] = v >> 8;
      break;
    }
    // The weights add up to 1000 and the 500 rounds to nearest, so white stays 255 and pure red
    // gives 76. Alpha is dropped, but the colour is already premultiplied, so transparent pixels
    // come out black.
    case Format::Grey8: out[0] = static_cast<uint8_t>((r * 299 + g * 587 + b * 114 + 500) / 1000); break;
    case Format::Alpha8: out[0] = a; break;
  }
}

// Adding 127 rounds to nearest: 200 at alpha 128 gives 25727 / 255 = 100. Alpha 255 leaves a
// channel unchanged and alpha 0 makes it 0.
inline uint8_t premultiply(uint32_t c, uint32_t a) { return static_cast<uint8_t>((c * a + 127) / 255); }

}  // namespace

std::unique_ptr<BitmapContext> BitmapContext::create(int width, int height, Format format) {
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return nullptr;
  std::unique_ptr<BitmapContext> context(new BitmapContext());
  context->m_Width = width;
  context->m_Height = height;
  context->m_Format = format;
  context->m_Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  // Cairo reports failure through an object's status rather than a null pointer; on an early
  // return the destructor releases whatever was made so far.
  if (cairo_surface_status(context->m_Surface) != CAIRO_STATUS_SUCCESS) return nullptr;
  context->m_Cairo = cairo_create(context->m_Surface);
  if (cairo_status(context->m_Cairo) != CAIRO_STATUS_SUCCESS) return nullptr;
  // Lower-left origin, y up.
  cairo_translate(context->m_Cairo, 0, height);
  // With height 100, a point at y = 30 now lands at 100 - 30 = 70 rows from the top. Later
  // transforms compose onto this one.
  cairo_scale(context->m_Cairo, 1, -1);
  return context;
}

BitmapContext::~BitmapContext() {
  if (m_Cairo) cairo_destroy(m_Cairo);
  if (m_Surface) cairo_surface_destroy(m_Surface);
}

int BitmapContext::bytesPerPixel(Format format) {
  switch (format) {
    case Format::RGBA8Premultiplied:
    case Format::RGBX8: return 4;
    case Format::RGB555: return 2;
    case Format::Grey8:
    case Format::Alpha8: return 1;
  }
  return 4;
}

void BitmapContext::clear() {
  // The save and restore pair keeps the caller's transform and blend mode, both of which are
  // replaced here.
  cairo_save(m_Cairo);
  cairo_identity_matrix(m_Cairo);
  cairo_set_operator(m_Cairo, CAIRO_OPERATOR_CLEAR);
  cairo_paint(m_Cairo);
  cairo_restore(m_Cairo);
}

void BitmapContext::translate(double tx, double ty) { cairo_translate(m_Cairo, tx, ty); }
void BitmapContext::scale(double sx, double sy) { cairo_scale(m_Cairo, sx, sy); }

void BitmapContext::concat(double a, double b, double c, double d, double tx, double ty) {
  cairo_matrix_t m;
  cairo_matrix_init(&m, a, b, c, d, tx, ty);
  cairo_transform(m_Cairo, &m);
}

void BitmapContext::setBlendMode(BlendMode mode) {
  cairo_set_operator(m_Cairo, mode == BlendMode::Lighten ? CAIRO_OPERATOR_LIGHTEN : CAIRO_OPERATOR_OVER);
}

void BitmapContext::drawImage(const Image& image, double x, double y, double w, double h) {
  // A zero side would also give a scale that cannot be inverted, which puts a Cairo context into a
  // lasting error state.
  if (image.width <= 0 || image.height <= 0 || w == 0 || h == 0) return;
  cairo_surface_t* source = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
  if (cairo_surface_status(source) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(source);
    return;
  }
  cairo_surface_flush(source);
  uint8_t* dst = cairo_image_surface_get_data(source);
  const int stride = cairo_image_surface_get_stride(source);
  for (int row = 0; row < image.height; ++row) {
    auto* out = reinterpret_cast<uint32_t*>(dst + static_cast<size_t>(row) * stride);
    const uint8_t* in = image.pixel(0, row);
    for (int col = 0; col < image.width; ++col, in += 4) {
      const uint32_t a = in[3];
      const uint32_t r = premultiply(in[0], a), g = premultiply(in[1], a), b = premultiply(in[2], a);
      // Cairo's ARGB32 is a native-endian 32-bit word with alpha in the top byte, so it is built
      // with shifts rather than byte by byte.
      out[col] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  // The pixels were written behind Cairo's back; this tells it to drop anything cached for the
  // surface.
  cairo_surface_mark_dirty(source);
  cairo_save(m_Cairo);
  // The image's first row is its top: it lands at y + h in a y-up frame.
  cairo_translate(m_Cairo, x, y + h);
  // The negative factor makes image rows run downwards: 10 rows drawn with y = 0 and h = 20 put
  // row 0 at 20 and the bottom edge at 0.
  cairo_scale(m_Cairo, w / image.width, -h / image.height);
  cairo_set_source_surface(m_Cairo, source, 0, 0);
  // The filter belongs to the current source pattern, so it has to be set after the source.
  cairo_pattern_set_filter(cairo_get_source(m_Cairo), CAIRO_FILTER_GOOD);
  cairo_rectangle(m_Cairo, 0, 0, image.width, image.height);
  cairo_fill(m_Cairo);
  cairo_restore(m_Cairo);
  cairo_surface_destroy(source);
}

const std::vector<uint8_t>& BitmapContext::data() {
  // Finishes pending drawing before the memory is read directly.
  cairo_surface_flush(m_Surface);
  const uint8_t* src = cairo_image_surface_get_data(m_Surface);
  const int stride = cairo_image_surface_get_stride(m_Surface);
  const int bpp = bytesPerPixel(m_Format);
  // The buffer is a member, so the returned reference shows new contents after the next call. Rows
  // are packed without the padding that the surface's stride may include.
  m_Data.assign(static_cast<size_t>(m_Width) * m_Height * bpp, 0);
  uint8_t* out = m_Data.data();
  for (int row = 0; row < m_Height; ++row) {
    const auto* in = reinterpret_cast<const uint32_t*>(src + static_cast<size_t>(row) * stride);
    for (int col = 0; col < m_Width; ++col, out += bpp) {
      const uint32_t p = in[col];
      store(out, m_Format, static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p),
            static_cast<uint8_t>(p >> 24));
    }
  }
  return m_Data;
}

std::vector<uint8_t> BitmapContext::placedImage(const Image& image, int width, int height, Format format) {
  const int bpp = bytesPerPixel(format);
  // A negative side counts as zero and yields an empty result.
  std::vector<uint8_t> data(
      static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)) * static_cast<size_t>(bpp), 0);
  if (data.empty()) return data;
  // Transparent black where the image does not reach, in the layout.
  uint8_t clear[4] = {0, 0, 0, 0};
  store(clear, format, 0, 0, 0, 0);
  // Only RGBX8 needs this pass, as its unused byte is 0xFF; the other layouts pack transparent
  // black as the zeros already there.
  if (clear[0] || clear[1] || clear[2] || clear[3])
    for (size_t i = 0; i < data.size(); i += static_cast<size_t>(bpp))
      std::memcpy(&data[i], clear, static_cast<size_t>(bpp));
  const int rows = std::min(height, image.height), cols = std::min(width, image.width);
  for (int row = 0; row < rows; ++row) {
    // The row start uses the full target width, so columns the image does not reach keep the fill.
    uint8_t* out = &data[static_cast<size_t>(row) * static_cast<size_t>(width) * static_cast<size_t>(bpp)];
    const uint8_t* in = image.pixel(0, row);
    for (int col = 0; col < cols; ++col, in += 4, out += bpp) {
      const uint32_t a = in[3];
      store(out, format, premultiply(in[0], a), premultiply(in[1], a), premultiply(in[2], a), static_cast<uint8_t>(a));
    }
  }
  return data;
}

}  // namespace ov
