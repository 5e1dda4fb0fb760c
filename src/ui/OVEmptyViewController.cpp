/*
 * Runs a clear, screen-sized host view and a ticker that is made on the first request to show it.
 * Hiding the ticker stops it and detaches its view but keeps the object, so the next showing
 * reuses it.
 */
#include "ui/OVEmptyViewController.h"

#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "platform/device/Device.h"
#include "platform/foundation/NotificationCenter.h"
#include "ui/OVScreenSlots.h"

OVEmptyViewController::OVEmptyViewController() { setTitle(getAppName()); }

OVEmptyViewController::~OVEmptyViewController() {
  if (m_Ticker) m_Ticker->stopScroll();
}

void OVEmptyViewController::loadView() {
  float w = 0, h = 0;
  ov::Device::screenBounds(w, h);
  m_View = ov::kit::View::make(ov::kit::Rect{0, 0, w, h});
  m_View->setBackgroundColor(ov::kit::Color::clear());
  m_Rotatable = true;
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::showStatus);
}

void OVEmptyViewController::viewWillAppear(bool) {
  if (ov::kit::NavigationController* nav = navigationController()) nav->setNavigationBarHidden(true, false);
}

unsigned OVEmptyViewController::supportedInterfaceOrientations() const {  // offered
  // Tested before m_Rotatable, so the portrait mask 3 applies even before the view is loaded.
  if (OVPrefs::getObject().isSessionOn(OVSessionTabletPortraitOnly) && isIPad()) return 3;
  return m_Rotatable ? 30 : 0;
}

void OVEmptyViewController::showTicker(bool flag) {  // offered
  if (flag) {
    if (!m_Ticker) {
      float w = 0, h = 0;
      getScreenSize(w, h);
      m_Ticker = OVScreenSlots::makeTicker({-10, -2, w, 25});
      // m_Ticker stays null here, so a later call tries to make one again.
      if (!m_Ticker) return;
    }
    const std::shared_ptr<ov::kit::View> ticker = m_Ticker->view();
    ticker->setHidden(false);
    m_Ticker->startScroll();
    // Without a navigation controller the ticker goes into this controller's own view.
    ov::kit::View* bar = navigationController() ? &navigationController()->navigationBar() : view().get();
    if (ticker->superview() != bar) bar->addSubview(ticker);
  } else if (m_Ticker) {
    m_Ticker->stopScroll();
    m_Ticker->view()->removeFromSuperview();
  }
}
