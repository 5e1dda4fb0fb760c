#include "info/OVWhatsUpViewController.h"

#include "core/OVState.h"
#include "info/OVLunarPhaseView.h"
#include "info/OVWhatsUpObjectsBridge.h"
#include "info/OVWhatsUpPlanetIcons.h"
#include "info/OVWhatsUpView.h"
#include "platform/foundation/Localization.h"

namespace {
std::shared_ptr<OVWhatsUpViewController>& instance() {
  static std::shared_ptr<OVWhatsUpViewController> one;
  return one;
}
}  // namespace

OVWhatsUpViewController& OVWhatsUpViewController::getObject() { return *getShared(); }

std::shared_ptr<OVWhatsUpViewController> OVWhatsUpViewController::getShared() {
  if (!instance()) instance() = std::make_shared<OVWhatsUpViewController>();
  return instance();
}

void OVWhatsUpViewController::resetForTesting() {
  if (instance() && instance()->isViewLoaded()) instance()->view()->removeFromSuperview();
  instance().reset();
  OVLunarPhaseView::resetForTesting();
  OVWhatsUpPlanetIcons::resetForTesting();
  OVWhatsUpObjectsBridge::resetForTesting();
}

OVWhatsUpViewController::OVWhatsUpViewController() { setTitle(ov::localized("What's Up?")); }

void OVWhatsUpViewController::loadView() {
  float w = 0, h = 0;
  getScreenSize(w, h);
  m_View = std::make_shared<OVWhatsUpView>(ov::kit::Rect{0, 0, w, h});
}

OVWhatsUpView& OVWhatsUpViewController::chart() { return static_cast<OVWhatsUpView&>(*view()); }

void OVWhatsUpViewController::refreshDisplay() { view()->setNeedsDisplay(); }
