/*
 * Centres a splash view over a given view and fades it in and out. showSplashIn makes the
 * controller that both fades work on, so before that call, or once a fade-out has finished and
 * released it, they do nothing.
 */
#include "ui/OVSplashManager.h"

#include <cmath>

#include "core/OVState.h"
#include "platform/device/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Singleton.h"

OVSplashManager& OVSplashManager::getObject() { return ov::Singleton<OVSplashManager>::get(); }

void OVSplashManager::resetForTesting() { ov::Singleton<OVSplashManager>::reset(); }

void OVSplashManager::showSplashIn(const std::shared_ptr<ov::kit::View>& view) {
  float sw = 0, sh = 0;
  ov::Device::screenBounds(sw, sh);
  m_SplashViewController =
      std::make_shared<OVSplashViewController>(OVSplashViewController::layoutName(getDeviceClass(), sh));
  const ov::kit::View::Ptr& splash = m_SplashViewController->view();
  m_SplashViewController->setLabelText(ov::localized("Now loading: the Universe"));
  view->addSubview(splash);
  const ov::kit::Size own = splash->size();
  // Rounding keeps the origin on whole points: a view 1025 wide and a splash 500 wide give 262.5,
  // so x becomes 263.
  splash->setOrigin({std::round((view->width() - own.width) / 2), std::round((view->height() - own.height) / 2)});
  // Stays centred as the window changes size.
  splash->setAutoresizingMask(ov::kit::FlexibleMargins);
  view->bringSubviewToFront(splash.get());
}

void OVSplashManager::fadeIn(double seconds) {  // offered
  if (m_SplashViewController) m_SplashViewController->fadeIn(seconds);
}

void OVSplashManager::fadeOut(double seconds) {
  if (!m_SplashViewController) return;
  // Faded away, the splash leaves the screen and its launch picture (a
  // window of pixels, and its picture in the compositor) goes with it.
  std::weak_ptr<OVSplashViewController> fading = m_SplashViewController;
  // Captures a weak pointer, so the callback itself doesn't keep the controller alive.
  m_SplashViewController->fadeOut(seconds, [fading] {
    std::shared_ptr<OVSplashViewController> splash = fading.lock();
    if (!splash) return;
    splash->view()->removeFromSuperview();
    OVSplashManager& manager = getObject();
    // A showSplashIn during the fade puts a newer controller in the member; the comparison keeps
    // that one from being released.
    if (manager.m_SplashViewController == splash) manager.m_SplashViewController.reset();
  });
}
