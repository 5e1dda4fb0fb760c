/*
 * Runs a frame from the stored view to the drawing back end: bind the drawable, draw, present. A
 * view without a back end is still bound and presented, with nothing drawn in between.
 */
#include "gfx/CGLOpenGLManager.h"

#include "platform/gl/GLSurface.h"

CGLOpenGLManager& CGLOpenGLManager::getObject() {
  static CGLOpenGLManager shared;
  return shared;
}

void CGLOpenGLManager::setView(ov::GLSurface* view) {  // offered
  m_GLKView = view;
  m_Context = view;
}

void CGLOpenGLManager::render(void*) {  // offered
  if (!m_GLKView) return;
  m_GLKView->bindDrawable();
  // The rectangle is given in points, not in pixels.
  glkView(m_GLKView,
          CGLRect{0, 0, static_cast<double>(m_GLKView->pointWidth()), static_cast<double>(m_GLKView->pointHeight())});
  m_GLKView->present();
}

void CGLOpenGLManager::glkView(ov::GLSurface* view, const CGLRect& rect) {  // offered
  if (m_GLESSupport) m_GLESSupport->drawInRect(view, rect);
}

void CGLOpenGLManager::resetForTesting() {
  m_GLKView = m_Context = nullptr;
  m_GLESSupport.reset();
}
