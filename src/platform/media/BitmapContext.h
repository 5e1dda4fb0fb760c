#pragma once
// A drawing surface over a pixel buffer in one of the layouts GL textures are
// uploaded from. Coordinates have their origin at the lower left with y up;
// the first row of the buffer is the top row. Drawing is done by Cairo in
// 32-bit premultiplied colour and converted to the layout when the pixels are
// asked for.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/media/Image.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace ov {

class BitmapContext {
 public:
  enum class Format {
    RGBA8Premultiplied,  // bytes R, G, B, A, colour premultiplied by alpha
    RGBX8,               // bytes R, G, B and one unused byte (written as 0xFF)
    RGB555,              // 16-bit little-endian: unused top bit, then 5 bits each of R, G, B
    Grey8,               // one grey byte, no alpha
    Alpha8,              // one alpha byte, no colour
  };
  enum class BlendMode { Normal, Lighten };

  // nullptr when a side is not positive or the surface cannot be made.
  static std::unique_ptr<BitmapContext> create(int width, int height, Format format);
  ~BitmapContext();
  BitmapContext(const BitmapContext&) = delete;
  BitmapContext& operator=(const BitmapContext&) = delete;

  int width() const { return m_Width; }
  int height() const { return m_Height; }
  Format format() const { return m_Format; }
  static int bytesPerPixel(Format format);
  int bytesPerRow() const { return m_Width * bytesPerPixel(m_Format); }

  // Makes the whole surface transparent black, whatever the transform.
  void clear();
  // Compose onto the current transform (the new step acts on a point first).
  void translate(double tx, double ty);
  void scale(double sx, double sy);
  // An affine map x' = a x + c y + tx, y' = b x + d y + ty.
  void concat(double a, double b, double c, double d, double tx, double ty);
  void setBlendMode(BlendMode mode);
  // Draws the image upright into the rectangle (in the current transform).
  void drawImage(const Image& image, double x, double y, double w, double h);

  // The pixels in the context's layout, rows top to bottom.
  const std::vector<uint8_t>& data();

  // What data() holds for a cleared context of this size and layout after
  // drawing the image unscaled with its top left corner on the context's top
  // left pixel, made without Cairo (a copy, premultiplied as drawImage does).
  // The part of the image outside the context is cut off.
  static std::vector<uint8_t> placedImage(const Image& image, int width, int height, Format format);

  // The Cairo surface and context behind it (for text drawing).
  cairo_t* cairo() { return m_Cairo; }

 private:
  BitmapContext() = default;
  int m_Width = 0, m_Height = 0;
  Format m_Format = Format::RGBA8Premultiplied;
  cairo_surface_t* m_Surface = nullptr;
  cairo_t* m_Cairo = nullptr;
  std::vector<uint8_t> m_Data;
};

}  // namespace ov
