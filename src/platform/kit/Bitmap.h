#pragma once
// An image ready for Cairo: premultiplied pixels, a size in points and the
// scale it was made for. Built-in images are loaded by resource name.

#include <memory>
#include <string>

#include "platform/kit/Geometry.h"
#include "platform/media/Image.h"

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo cairo_t;

namespace ov::kit {

class Bitmap {
 public:
  using Ptr = std::shared_ptr<const Bitmap>;
  ~Bitmap();

  // A built-in image by file name ("x.png", or "x" for "x.png"); nothing when
  // it is not in the bundle or cannot be decoded. Loaded once per name; a
  // large picture (half a megabyte decoded or more) only while something
  // holds it, so a launch picture goes once its view does.
  static Ptr named(const std::string& name);
  static Ptr fromImage(const Image& image, float scale = 1);
  // Draws into a new bitmap of the given size in points (transparent start).
  template <class F>
  static Ptr draw(Size size, float scale, F&& painter) {
    auto b = blank(size, scale);
    painter(b->begin());
    b->end();
    return b;
  }

  // The same picture stretched in three slices when drawn wider or narrower:
  // the left cap (points) and what lies right of the one-point column after
  // it keep their widths, that column fills the rest. Heights scale.
  static Ptr stretchable(const Ptr& image, float leftCapWidth);
  float leftCapWidth() const { return m_LeftCap; }

  Size size() const { return m_Size; }
  float scale() const { return m_Scale; }
  cairo_surface_t* surface() const { return m_Surface; }
  // Straight RGBA pixels (tests and uploads).
  Image toImage() const;

 private:
  Bitmap() = default;
  static std::shared_ptr<Bitmap> blank(Size size, float scale);
  cairo_t* begin();
  void end();
  cairo_surface_t* m_Surface = nullptr;
  cairo_t* m_Drawing = nullptr;
  Size m_Size;
  float m_Scale = 1;
  float m_LeftCap = -1;  // below 0: not stretchable
};

}  // namespace ov::kit
