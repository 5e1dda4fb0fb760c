/*
 * Gives full-screen controllers a clear, clipped view of the screen's size and passes size changes
 * on to the whole program.
 */
#include "core/OVBaseViewController.h"

#include "core/OVNotificationName.h"
#include "core/OVState.h"
#include "platform/device/Device.h"
#include "platform/foundation/NotificationCenter.h"

void OVBaseViewController::loadView() {
  m_Rotatable = true;
  float w = 0, h = 0;
  ov::Device::screenBounds(w, h);
  m_View = ov::kit::View::make(ov::kit::Rect{0, 0, w, h});
  m_View->setBackgroundColor(ov::kit::Color::clear());
  m_View->setClipsToBounds(true);
}

void OVBaseViewController::enableRotation(bool flag) { m_Rotatable = flag || isIPad(); }  // offered

void OVBaseViewController::viewWillTransitionToSize(float, float) {
  float w = 0, h = 0;
  ov::Device::screenBounds(w, h);
  // The global state is updated before the post, so observers that read it while handling the
  // notification find the new size.
  setScreenSize(getOrientation(), w, h);
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::orientationChanged);
}
