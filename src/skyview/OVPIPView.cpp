#include "skyview/OVPIPView.h"

#include <GLES3/gl3.h>

#include <algorithm>

#include "core/OVState.h"
#include "gfx/CGLDebugGroup.h"
#include "gfx/CGLFrameBufferObject.h"
#include "gfx/CGLTexture2D.h"
#include "platform/gl/GLSurface.h"

OVPIPView::OVPIPView() = default;
OVPIPView::~OVPIPView() = default;

bool OVPIPView::initPIPView(int size) {
  m_MainScreenFrameBufferID = 0;
  while (glGetError() != GL_NO_ERROR) {
  }
  m_PIPFBO = CGLFrameBufferObject::init(2, "", static_cast<float>(size), static_cast<float>(size));
  if (m_PIPFBO) {
    m_Size = size;
    m_PIPFBO->alignGeometry(3);
    m_PIPFBO->setBlend(false);
  }
  m_OverlayImage = CGLTexture2D::initWithImageFile("PIPFrame.glass.png", 3);
  if (m_OverlayImage) {
    m_OverlayImage->setBlend(true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    m_OverlayImage->setMaxIntensity(1.0);
  }
  m_Frame = {300, 250, static_cast<float>(size), static_cast<float>(size)};
  return m_PIPFBO != nullptr;
}

void OVPIPView::prepareForRendering() {
  if (m_PIPFBO) m_PIPFBO->drawIntoPreamble(6, -1, true);
}

ov::kit::Rect OVPIPView::shownFrame() const {
  float w = 0, h = 0;
  getScreenSize(w, h);
  ov::kit::Rect r = m_Frame;
  r.x = std::max(0.0f, std::min(r.x, w - r.width));
  r.y = std::max(0.0f, std::min(r.y, h - r.height));
  return r;
}

namespace {
// Screen points to drawable pixels (origin upper left).
CGLRect inPixels(ov::kit::Rect r) {
  float w = 0, h = 0;
  getScreenSize(w, h);
  int pw = 0, ph = 0;
  ov::GLSurface::drawableSize(pw, ph);
  const double sx = w > 0 ? pw / static_cast<double>(w) : 1, sy = h > 0 ? ph / static_cast<double>(h) : 1;
  return {r.x * sx, r.y * sy, r.width * sx, r.height * sy};
}
}  // namespace

void OVPIPView::drawToScreen() {
  if (!m_PIPFBO) return;
  CGLDebugGroup group("m_PIPView:drawToScreen");
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_MainScreenFrameBufferID));
  glDisable(GL_BLEND);
  m_PIPFBO->drawToScreen(inPixels(shownFrame()));
  drawOverlay();
}

void OVPIPView::drawOverlay() {
  if (!m_OverlayImage) return;
  CGLDebugGroup group("drawOverlay");
  m_OverlayImage->drawInRect(inPixels(shownFrame()));
}
