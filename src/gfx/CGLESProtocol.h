#pragma once
// A drawing back end the GL context holder forwards its view's draw call to.

#include "gfx/CGLGeometry.h"

namespace ov {
class GLSurface;
}

class CGLESProtocol {
 public:
  virtual ~CGLESProtocol() = default;
  virtual void drawInRect(ov::GLSurface* view, const CGLRect& rect) = 0;
};
