#include "skyview/OVPIPManager.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "skyview/OVPIPView.h"

OVPIPManager* OVPIPManager::getObject(bool create) {
  return create ? &ov::Singleton<OVPIPManager>::get() : ov::Singleton<OVPIPManager>::existing();
}

void OVPIPManager::resetForTesting() { ov::Singleton<OVPIPManager>::reset(); }

OVPIPManager::OVPIPManager() : m_PIPView(std::make_unique<OVPIPView>()) {
  m_Usable = m_PIPView->initPIPView(OVPIPView::kSize);
  if (!m_Usable) OV_LOG_ERROR("the picture-in-picture's framebuffer could not be made; it stays off");
}

OVPIPManager::~OVPIPManager() = default;

void OVPIPManager::prepareForRendering(int32_t viewpointID) {
  if (viewpointID == kPIPViewpointID) m_PIPView->prepareForRendering();
}

void OVPIPManager::getFrameBufferSize(int32_t, int& width, int& height) const {
  // The framebuffer's own size, so the view fills it wherever and however
  // large the picture is shown.
  width = height = m_PIPView->frameBufferSize() > 0 ? m_PIPView->frameBufferSize() : OVPIPView::kSize;
}

void OVPIPManager::updateView(int32_t viewpointID, ov::kit::View*, int defaultFrameBufferID) {
  if (viewpointID != kPIPViewpointID) return;
  m_PIPView->setDefaultFrameBufferID(defaultFrameBufferID);
  m_PIPView->drawToScreen();
}
