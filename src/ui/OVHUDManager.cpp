/*
 * Keeps a compass dial and a pair of VR status panels in step with the preferences and the view's
 * mode. The dial view is made once in the constructor, while the panels are made when split view
 * needs them and dropped when it is off. registerHostView supplies the view that holds both;
 * without one, nothing is placed. The dial's timer and fade belong to setHUDCompass, separate from
 * the hidden flag, which adjustDisplays sets again on the other notifications.
 */
#include "ui/OVHUDManager.h"

#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVPrefsManager.h"
#include "core/OVState.h"
#include "core/OVThemeManager.h"
#include "platform/foundation/Singleton.h"
#include "platform/kit/Animator.h"
#include "skyview/OVViewpointManager.h"
#include "skyview/OVViewpointNew.h"
#include "ui/OVHUDViewpoint.h"

namespace {

namespace N = OVNotificationName;

}  // namespace

OVHUDManager& OVHUDManager::getObject() { return ov::Singleton<OVHUDManager>::get(); }

OVHUDManager* OVHUDManager::existing() { return ov::Singleton<OVHUDManager>::existing(); }  // offered

void OVHUDManager::resetForTesting() { ov::Singleton<OVHUDManager>::reset(); }

float OVHUDManager::dialSide(int deviceClass) {
  switch (deviceClass) {
    case 3: return 100;
    case 4: return 130;
    case 5: return 170;
    default: return 200;
  }
}

// Classes outside 3 to 5 get an empty size here, whereas dialSide falls back to 200.
ov::kit::Size OVHUDManager::panelSize(int deviceClass) {
  switch (deviceClass) {
    case 3: return {100, 80};
    case 4: return {130, 80};
    case 5: return {200, 100};
    default: return {0, 0};
  }
}

OVHUDManager::OVHUDManager() {
  m_Observer.observe({N::compassDialStateChanged, N::changeViewpointIdiom, N::chartMode, N::orientationChanged,
                      N::updatedVRMode, N::majorModeChanged},
                     [this](const ov::Notification& n) { handleNotifications(n); });
  m_CompassImageView = ov::kit::View::make<ov::kit::ImageView>(ov::kit::Bitmap::named(kCompassImage));
  m_CompassImageView->setTemplate(true);
  // Starts transparent, so the dial stays unseen, even when not hidden, until setHUDCompass(true)
  // fades it in.
  m_CompassImageView->setAlpha(0);
  m_CompassImageView->setTintColor(OVPrefs::getObject().isOn(OVPrefFlag::NightVision)
                                       ? ov::kit::Color{0.7f, 0, 0, 1}
                                       : ov::kit::Color{0.2f, 0.5f, 0.5f, 1});
}

OVHUDManager::~OVHUDManager() {
  // The timer's callback captures this object, so it must not outlive it.
  if (m_HUDCompassTimer) m_HUDCompassTimer->invalidate();
  VRStatusStopUpdating();
}

void OVHUDManager::registerHostView(const std::shared_ptr<ov::kit::View>& view) {
  m_HostView = view;
  placeCompass();
}

void OVHUDManager::placeCompass() {
  std::shared_ptr<ov::kit::View> host = m_HostView.lock();
  if (!host) return;
  host->addSubview(m_CompassImageView);
  if (OVPrefs::getObject().isOn(OVPrefFlag::VRSplitView)) {
    m_CompassImageView->setHidden(true);
  } else {
    const float s = dialSide(getDeviceClass());
    m_CompassImageView->setHidden(false);
    // Ticks leave the view turned, so the rotation is cleared before the upright square frame is
    // set.
    m_CompassImageView->setRotation(0);
    m_CompassImageView->setFrame({20, 80, s, s});
  }
}

void OVHUDManager::setHUDCompass(bool on) {
  // The old timer goes first in both cases, so repeated calls with true still leave a single timer
  // running.
  if (m_HUDCompassTimer) m_HUDCompassTimer->invalidate();
  m_HUDCompassTimer.reset();
  std::shared_ptr<ov::kit::ImageView> dial = m_CompassImageView;
  if (on) {
    m_HUDCompassTimer =
        ov::RunLoop::main().scheduleTimer(kTick, true, [this](ov::Timer&) { updateHUDCompassTimerProc(); });
    m_HUDCompassTimer->setQuiet(true);  // it turns a view, which the window loop watches
    ov::kit::animate(kFadeSeconds, [&] { dial->setAlpha(0.5f); });
  } else {
    // Only the opacity changes: the dial stays in its host, ready for the next fade in.
    ov::kit::animate(kFadeSeconds, [&] { dial->setAlpha(0); });
  }
}

void OVHUDManager::updateHUDCompassTimerProc() {
  double azimuth = 0;
  if (!OVHUDViewpoint::azimuth(azimuth)) return;  // start-up: no view yet
  if (!m_CompassImageView->superview()) return;   // taken off the screen: nobody sees it turn
  // Read on each tick, so a changed preference shows without restarting the timer.
  m_CompassImageView->setAlpha(OVPrefsManager::getObject().isOn(OVPrefFlag::Clear) ? 0.25f : 0.5f);
  // The dial turns against the view: an azimuth of 90 gives a rotation of -90.
  m_CompassImageView->setRotation(static_cast<float>(-azimuth));
}

void OVHUDManager::adjustDisplays() {
  OVPrefs& prefs = OVPrefs::getObject();
  // All three conditions must hold. Hiding the dial does not stop its timer, so it already has the
  // right heading when it is shown again.
  const bool shown = OVHUDViewpoint::majorMode() == OVViewpointNew::kPlanetarium &&
                     !prefs.isOn(OVPrefFlag::VRSplitView) && !prefs.isOn(OVPrefFlag::ChartMode);
  m_CompassImageView->setHidden(!shown);
  placeVRStatusDisplay();
}

void OVHUDManager::placeVRStatusDisplay() {
  if (!OVPrefs::getObject().isOn(OVPrefFlag::VRSplitView)) {
    VRStatusStopUpdating();
    return;
  }
  std::shared_ptr<ov::kit::View> host = m_HostView.lock();
  if (!host) return;
  float W = 0, H = 0;
  getScreenSize(W, H);
  const ov::kit::Size s = panelSize(getDeviceClass());
  // Both panels are made together and then reused; later calls only place and start them again
  // with the current screen size.
  if (!m_VRStatusViewControllerL) {
    m_VRStatusViewControllerL = std::make_shared<OVVRStatusViewController>();
    m_VRStatusViewControllerR = std::make_shared<OVVRStatusViewController>();
  }
  // Each panel has the same offset within its half: on an 800 by 400 screen they start at (90,
  // 180) and (490, 180).
  m_VRStatusViewControllerL->show(*host, {90, H / 2 - 20, s.width, s.height});
  m_VRStatusViewControllerR->show(*host, {W / 2 + 90, H / 2 - 20, s.width, s.height});
  m_VRStatusViewControllerL->start();
  m_VRStatusViewControllerR->start();
}

// Can be called repeatedly, since panels already dropped are skipped. Each is stopped and taken
// off its host before release, and the next VR placement makes new ones.
void OVHUDManager::VRStatusStopUpdating() {
  for (auto* panel : {&m_VRStatusViewControllerL, &m_VRStatusViewControllerR}) {
    if (!*panel) continue;
    (*panel)->stop();
    (*panel)->remove();
    panel->reset();
  }
}

void OVHUDManager::handleNotifications(const ov::Notification& n) {
  if (n.name == N::compassDialStateChanged)
    setHUDCompass(OVPrefsManager::getObject().isOn(OVPrefFlag::CompassDial));
  else
    adjustDisplays();
}
