#include "info/OVWhatsUpViewController.h"

#include "core/OVState.h"
#include "info/OVLunarPhaseView.h"
#include "info/OVWhatsUpObjectsBridge.h"
#include "info/OVWhatsUpPlanetIcons.h"
#include "info/OVWhatsUpView.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Singleton.h"

OVWhatsUpViewController& OVWhatsUpViewController::getObject() { return *getShared(); }  // offered

std::shared_ptr<OVWhatsUpViewController> OVWhatsUpViewController::getShared() {
  return ov::Singleton<OVWhatsUpViewController>::getShared();
}

void OVWhatsUpViewController::resetForTesting() {
  if (std::shared_ptr<OVWhatsUpViewController> old = ov::Singleton<OVWhatsUpViewController>::take())
    if (old->isViewLoaded()) old->view()->removeFromSuperview();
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

OVWhatsUpView& OVWhatsUpViewController::chart() { return static_cast<OVWhatsUpView&>(*view()); }  // offered

void OVWhatsUpViewController::refreshDisplay() { view()->setNeedsDisplay(); }  // offered
