#include "skyview/OVGestureManager.h"

#include <memory>

#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVSounds.h"
#include "core/OVState.h"
#include "platform/foundation/Singleton.h"
#include "skyview/OVSkyManager.h"
#include "skyview/OVSkyviewES2.h"

OVGestureManager& OVGestureManager::getObject() { return ov::Singleton<OVGestureManager>::get(); }

void OVGestureManager::resetForTesting() { ov::Singleton<OVGestureManager>::reset(); }

OVGestureManager::OVGestureManager() {
  m_Observer.observe({OVNotificationName::doubleTap}, [this](const ov::Notification& n) { handleNotifications(n); });
}

void OVGestureManager::handleNotifications(const ov::Notification& n) {
  if (n.name == OVNotificationName::doubleTap) ovDoubleTap();
}

void OVGestureManager::ovDoubleTap() {
  OVPrefs& prefs = OVPrefs::getObject();
  if (prefs.isOn(OVPrefFlag::Magnifier)) {
    prefs.turnOff(OVPrefFlag::Magnifier);
  } else {
    float w = 0, h = 0;
    getScreenSize(w, h);
    setTapPoint(true, w / 2, h / 2 - 60);
    prefs.turnOn(OVPrefFlag::Magnifier);
    OVSkyManager::getObject().getSkyview(OVSkyManager::kMainSkyview)->stopMomentumSwipeMotion();
  }
  OVSounds::getObject().playMisc(8);
}
