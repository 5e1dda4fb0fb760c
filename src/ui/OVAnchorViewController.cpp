#include "ui/OVAnchorViewController.h"

#include "core/OVNotificationName.h"
#include "core/OVState.h"
#include "platform/device/Device.h"
#include "platform/foundation/NotificationCenter.h"
#include "skyview/OVSkyManager.h"
#include "skyview/OVSkyviewES2.h"
#include "ui/OVDisplayManager.h"
#include "ui/OVSplashManager.h"

namespace {

// The window's root view: whatever frame it is given, it takes its
// superview's bounds (the window), so the screen has no inset band.
class WindowFillingView : public ov::kit::View {
 public:
  using View::View;
  void setFrame(ov::kit::Rect frame) override {
    if (View* parent = superview()) frame = parent->bounds();
    View::setFrame(frame);
  }
  void didMoveToSuperview() override {
    if (superview()) setFrame(superview()->bounds());
  }
  // Asked last, when no popup, menu, window or alert took the Escape key: a
  // phone's pushed screen (a pane, the settings, help) goes back one screen.
  bool closeOnEscape() override {
    OVDisplayManager* display = OVDisplayManager::existing();
    return display && display->goBackOnEscape();
  }
};

}  // namespace

void OVAnchorViewController::loadView() {
  m_Rotatable = true;
  float w = 0, h = 0;
  ov::Device::screenBounds(w, h);
  m_View = ov::kit::View::make<WindowFillingView>(ov::kit::Rect{0, 0, w, h});
  // Black below everything: the sky is hidden until the host shows it.
  m_View->setBackgroundColor(ov::kit::Color{0, 0, 0, 1});
  m_View->setAutoresizingMask(ov::kit::FlexibleSize);
  m_View->setAutoresizesSubviews(true);
  OVSplashManager::getObject().showSplashIn(m_View);
}

void OVAnchorViewController::viewWillTransitionToSize(float width, float height) {
  const int orientation = height >= width ? 1 : 2;
  setScreenSize(orientation, width, height);
  if (OVSkyviewES2::exists()) {
    if (OVSkyviewES2* sky = OVSkyManager::getObject().getSkyview(OVSkyManager::kMainSkyview)) sky->rotationEnd();
  }
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::orientationChanged);
}
