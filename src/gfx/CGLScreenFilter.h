#pragma once
// A filter over a framebuffer: its picture (or parts of it) is copied into a
// texture of the filter's and drawn back over itself, without blending, through a
// fragment shader of the caller's. The shader (GLSL ES 1.00) reads the
// picture from the sampler "uPicture" at the varying vec2 "vTex" (0..1,
// origin lower left) and writes gl_FragColor. The program is built at the
// first application; one that does not build is said once, and the picture
// is then left as drawn. Main thread, with the drawing context current; the
// GL names go with the object.

#include <cstdint>

#include "platform/gl/GLSurface.h"

class CGLScreenFilter {
 public:
  // `name` names the filter in messages; both texts must outlive it (literals).
  CGLScreenFilter(const char* name, const char* fragmentSource);
  ~CGLScreenFilter();
  CGLScreenFilter(const CGLScreenFilter&) = delete;
  CGLScreenFilter& operator=(const CGLScreenFilter&) = delete;

  // Filters the framebuffer's picture of the size (pixels); answers whether
  // it did. GL state it changes is put back (CGLSavedState).
  bool apply(unsigned framebuffer, int pixelWidth, int pixelHeight);
  // A rectangle of the framebuffer in pixels, origin upper left: the parts a
  // surface shows alone.
  using Part = ov::GLSurface::PixelRect;
  // The same in these parts alone: each pixel in them becomes what a filter
  // of the whole picture makes of it, and the others stay as they are.
  bool apply(unsigned framebuffer, int pixelWidth, int pixelHeight, const Part* parts, int count);

 private:
  bool build();
  bool link();
  const char* m_Name;
  const char* m_Fragment;
  uint32_t m_Program = 0, m_Texture = 0, m_Buffer = 0, m_Array = 0;
  int m_Width = 0, m_Height = 0;
  bool m_Failed = false;
};
