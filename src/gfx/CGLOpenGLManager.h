#pragma once
// Process-wide holder of a GL view, its context, the fixed-function stand-in
// and a drawing back end; the view's draw call is forwarded to the back end.
// Empty until a caller fills it, and then drawing does nothing.

#include <memory>

#include "gfx/CGLESProtocol.h"
#include "gfx/CGLGeometry.h"

class CGLOpenGLAdapters;

class CGLOpenGLManager {
 public:
  static CGLOpenGLManager& getObject();

  // Shows a frame: binds the view's drawable, draws it through the back end
  // and presents it. Nothing without a view.
  void render(void* sender);
  ov::GLSurface* getView() const { return m_GLKView; }
  ov::GLSurface* getContext() const { return m_Context; }
  void glkView(ov::GLSurface* view, const CGLRect& rect);

  void setView(ov::GLSurface* view);
  void setGLESSupport(std::shared_ptr<CGLESProtocol> support) { m_GLESSupport = std::move(support); }
  // Tests: back to empty.
  void resetForTesting();

 private:
  CGLOpenGLManager() = default;
  CGLOpenGLAdapters* m_OpenGLAdapters = nullptr;
  ov::GLSurface* m_GLKView = nullptr;
  ov::GLSurface* m_Context = nullptr;
  std::shared_ptr<CGLESProtocol> m_GLESSupport;
};
