/*
 * Shows the astronomy event list and reacts to the notifications around it. The screen slot calls
 * showNSNNews, which pushes the list on a phone or fades in a floating window elsewhere, then
 * starts loading. Both routes share one list controller, made on first use and kept. Notifications
 * drive the spinner, the window's placement after rotation, and its hiding and return.
 */
#include "online/OVNewsManager.h"

#include "core/OVNotificationName.h"
#include "core/OVState.h"
#include "core/OVThemeManager.h"
#include "core/OVUtilsUI.h"
#include "online/OVNSNEventListViewController.h"
#include "online/OVNSNMapViewController.h"
#include "online/OVNightSkyNetwork.h"
#include "platform/foundation/Singleton.h"
#include "ui/OVDraggable.h"
#include "ui/OVScreenSlots.h"

namespace {

// Never destroyed at exit; tests reset it.
using NewsManagerInstance = ov::Singleton<OVNewsManager, ov::AtExit::Keep>;

}  // namespace

OVNewsManager& OVNewsManager::getObject() { return NewsManagerInstance::get(); }

void OVNewsManager::registerSlots() {
  OVScreenSlots::setNews([](const std::shared_ptr<ov::kit::View>& host, ov::kit::NavigationController* nav) {
    OVNewsManager::getObject().showNSNNews(host, nav);
  });
}

void OVNewsManager::resetForTesting() {
  NewsManagerInstance::reset();
  OVNSNMapViewController::resetForTesting();
  OVNightSkyNetwork::resetForTesting();
}

OVNewsManager::OVNewsManager() {
  namespace N = OVNotificationName;
  // The handler captures this, so the observation must not outlive the manager.
  m_Observer.observe({N::NSNerror, N::showNSNList, N::NSNDataReady, N::orientationChanged, N::clearWindows},
                     [this](const ov::Notification& n) { handleNotifications(n); });
}

// Defined here because destroying the unique_ptr needs the full OVDraggable type, which the header
// only forward-declares.
OVNewsManager::~OVNewsManager() = default;

void OVNewsManager::initRootController() {
  // An existing window implies an existing list controller, which showNSNNews relies on when it
  // loads the list.
  if (m_Draggable) return;
  if (!m_NSNViewController) m_NSNViewController = std::make_shared<OVNSNEventListViewController>();
  m_Draggable = std::make_unique<OVDraggable>(m_NSNViewController);
}

std::shared_ptr<ov::kit::View> OVNewsManager::getBestView() {
  initRootController();
  return m_Draggable->getDraggableView();
}

void OVNewsManager::showNSNNews(const std::shared_ptr<ov::kit::View>& parent, ov::kit::NavigationController* nav) {
  // A phone layout without a navigation controller also falls through to the floating window.
  if (getLayoutClass(false) == OVDeviceClassPhone && nav) {
    if (!m_NSNViewController) m_NSNViewController = std::make_shared<OVNSNEventListViewController>();
    nav->setNavigationBarHidden(false, true);
    nav->pushViewController(m_NSNViewController, true);
  } else {
    std::shared_ptr<ov::kit::View> window = getBestView();
    window->setHidden(false);
    if (parent) parent->addSubview(window);
    OVUtilsUI::fadeIntoView(*window, 0.25);
  }
  // Runs on every showing, also when the controller already existed; both branches have made sure
  // it is set.
  m_NSNViewController->loadNSNinfo();
}

void OVNewsManager::handleNotifications(const ov::Notification& n) {
  namespace N = OVNotificationName;
  auto& center = ov::NotificationCenter::defaultCenter();
  if (n.name == N::showNSNList) {
    center.post(N::showSpinner);
  } else if (n.name == N::NSNDataReady || n.name == N::NSNerror) {
    // Success and error both end the spinner that showNSNList started.
    center.post(N::hideSpinner);
  } else if (n.name == N::orientationChanged) {
    if (m_Draggable) OVUtilsUI::placeDialogAfterRotation(*m_Draggable->getDraggableView(), 0.5);
  } else if (n.name == N::clearWindows && m_Draggable) {
    ov::kit::View& window = *m_Draggable->getDraggableView();
    const double duration = OVThemeManager::getObject().getDuration(4);
    // clearWindows works as a toggle: one faded the window out, the next brings it back. The flag
    // is tested before alpha, and a window that was already invisible is left alone, so it does
    // not appear on the following notification.
    if (m_FadedDueToClearWindows) {
      OVUtilsUI::fadeIntoView(window, duration);
      m_FadedDueToClearWindows = false;
    } else if (window.alpha() > 0) {
      OVUtilsUI::fadeOutOfView(window, duration, false);
      m_FadedDueToClearWindows = true;
    }
  }
}
