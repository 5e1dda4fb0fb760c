/*
 * Stands between the screens and the settings store: flag reads and writes go straight to OVPrefs,
 * and no flag value is kept here. A write is followed by the caller's notification, if it named
 * one. The settings window is built lazily, since its maker can return nothing early on, so the
 * code touching it tests for null. Notifications arriving at handleNotifications lock or free its
 * dragging, fade it, or place it again after a rotation.
 */
#include "core/OVPrefsManager.h"

#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/OVThemeManager.h"
#include "core/OVUtilsUI.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Singleton.h"
#include "platform/kit/View.h"

namespace {
// The function-local static is built on first use, so a maker can be registered before any manager
// exists, and it outlives resetForTesting.
std::function<void()>& sensorMaker() {
  static std::function<void()> maker;
  return maker;
}
ov::NotificationCenter& center() { return ov::NotificationCenter::defaultCenter(); }
}  // namespace

OVPrefsManager& OVPrefsManager::getObject() { return ov::Singleton<OVPrefsManager>::get(); }

void OVPrefsManager::resetForTesting() { ov::Singleton<OVPrefsManager>::reset(); }

void OVPrefsManager::registerSensorManagerMaker(std::function<void()> maker) {  // offered
  sensorMaker() = std::move(maker);
}

OVPrefsManager::OVPrefsManager() {
  m_Observer.observe({OVNotificationName::preventDragging, OVNotificationName::allowDragging,
                      OVNotificationName::clearWindows, OVNotificationName::orientationChanged},
                     [this](const ov::Notification& n) { handleNotifications(n); });
  m_FadeInOutDuration = OVThemeManager::getObject().getDuration(4);
  initRootController();
}

// A failed attempt leaves m_Draggable null, so the next call tries again; once a window exists,
// further calls change nothing.
void OVPrefsManager::initRootController() {
  if (m_Draggable) return;
  m_Draggable = OVPrefsWindow::make();
  if (!m_Draggable) return;  // the settings screens are not up yet
  m_DraggableView = m_Draggable->getDraggableView();
  if (m_DraggableView) m_DraggableView->setHidden(false);
}

ov::kit::ViewController* OVPrefsManager::getBestViewController() {  // offered
  initRootController();
  return m_Draggable ? m_Draggable->topicList() : nullptr;
}

std::shared_ptr<ov::kit::View> OVPrefsManager::getBestView() {
  initRootController();
  if (m_Draggable) m_Draggable->windowWillShow();
  if (m_DraggableView) OVUtilsUI::fadeIntoView(*m_DraggableView, 0.3);
  return m_DraggableView;
}

// The phone layout uses only nav and ignores host; the other layouts use only host.
void OVPrefsManager::showView(const std::shared_ptr<ov::kit::View>& host, ov::kit::NavigationController* nav) {
  initRootController();
  if (!m_Draggable) return;
  if (getLayoutClass(false) == OVDeviceClassPhone) {
    m_Draggable->pushTopicList(nav);
    return;
  }
  auto view = getBestView();
  if (!view || !host) return;
  host->addSubview(view);
  OVUtilsUI::fadeIntoView(*view, 0.25);
}

bool OVPrefsManager::isOn(OVPrefFlag f) const { return OVPrefs::getObject().isOn(f); }

double OVPrefsManager::getDoubleValue(OVPrefFlag f) const { return OVPrefs::getObject().getDoubleValue(f); }

// The flag is stored before the post, so an observer that queries it sees the new bit. The payload
// tells what was asked for: isOn can still answer false while another rule suppresses the flag.
void OVPrefsManager::turnOn(OVPrefFlag f, const std::string& notification) {
  OVPrefs::getObject().turnOn(f);
  if (!notification.empty()) center().post(notification, ov::Dict{{OVNotificationKey::flagState, 1}});
}

void OVPrefsManager::turnOff(OVPrefFlag f, const std::string& notification) {
  OVPrefs::getObject().turnOff(f);
  if (!notification.empty()) center().post(notification, ov::Dict{{OVNotificationKey::flagState, 0}});
}

void OVPrefsManager::toggle(OVPrefFlag f, const std::string& notification) {
  OVPrefs::getObject().toggle(f);
  if (!notification.empty()) center().post(notification);
}

// The order of the tests is a priority. With CompassAiming and VRSplitView both on, only
// turnOnCompass goes out. The maker runs before that post so that the sensor manager exists when
// observers react.
void OVPrefsManager::syncPrefs() {
  const OVPrefs& p = OVPrefs::getObject();
  if (p.isOn(OVPrefFlag::CompassAiming)) {
    if (sensorMaker()) sensorMaker()();
    center().post(OVNotificationName::turnOnCompass, ov::Dict{{OVNotificationKey::ToggleState, ov::localized("No")}});
  } else if (p.isOnUnlessCleared(OVPrefFlag::MainMenuMinimised)) {
    center().post(OVNotificationName::minimizeMainPopupmenu);
  } else if (p.isOnUnlessCleared(OVPrefFlag::VRSplitView)) {
    center().post(OVNotificationName::updatedVRMode);
  }
}

void OVPrefsManager::handleNotifications(const ov::Notification& n) {
  if (n.name == OVNotificationName::allowDragging) {
    if (m_Draggable) m_Draggable->allowDragging();
  } else if (n.name == OVNotificationName::preventDragging) {
    if (m_Draggable) m_Draggable->preventDragging();
  } else if (n.name == OVNotificationName::clearWindows) {
    if (!m_DraggableView) return;
    ov::kit::View& view = *m_DraggableView;
    // The same notification alternates between hiding and restoring. A visible window at alpha 1
    // fades out and sets the flag; the next clearWindows resets it and fades the window back in. A
    // window already hidden or at alpha 0 leaves the flag false, so the next one won't bring up a
    // window the user had not open.
    if (m_FadedDueToClearWindows) {
      m_FadedDueToClearWindows = false;
      if (view.isHidden()) {
        view.setAlpha(1);  // a hidden window stays hidden
      } else {
        OVUtilsUI::fadeIntoView(view, m_FadeInOutDuration);
      }
    } else if (view.alpha() > 0 && !view.isHidden()) {
      OVUtilsUI::fadeOutOfView(view, OVThemeManager::getObject().getDuration(4), false);
      m_FadedDueToClearWindows = true;
    }
  } else if (n.name == OVNotificationName::orientationChanged) {
    if (m_DraggableView) OVUtilsUI::placeDialogAfterRotation(*m_DraggableView, 0.5);
  }
}
