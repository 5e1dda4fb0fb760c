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

namespace {

namespace N = OVNotificationName;

ov::kit::Color uiColour(int id) {
  if (auto c = OVPrefs::getObject().getColor(id)) return OVThemeManager::toKit(*c);
  return ov::kit::Color::white(1);
}

int currentMajorMode() {
  const OVViewpointNew* v = OVViewpointManager::getObject().getViewpoint(-1);
  return v ? v->getMajorMode() : 2;
}

// The current view's azimuth; nothing before the viewpoints exist.
bool currentAzimuth(double& azimuth) {
  if (!getMainViewpoint()) return false;
  double el = 0, ra = 0, dec = 0;
  OVViewpointManager::getObject().getLookangleRADec(-1, azimuth, el, ra, dec);
  return true;
}

std::shared_ptr<ov::kit::Label> label(ov::kit::View& parent, ov::kit::Rect frame, float size, int colour) {
  auto l = ov::kit::View::make<ov::kit::Label>(frame);
  l->setFont(ov::kit::Font::system(size));
  l->setAlignment(ov::kit::TextAlignment::Center);
  l->setTextColor(uiColour(colour));
  l->setBackgroundColor(ov::kit::Color::clear());
  parent.addSubview(l);
  return l;
}

}  // namespace

// ------------------------------------------------------------ VR panel

OVVRStatusViewController::OVVRStatusViewController() {
  m_Observer.observe({N::statusPacketUpdated, N::updatedVRMode, N::chartMode, N::majorModeChanged},
                     [this](const ov::Notification& n) { handleNotifications(n); });
}

OVVRStatusViewController::~OVVRStatusViewController() { stop(); }

void OVVRStatusViewController::loadView() {
  const ov::kit::Size size = OVHUDManager::panelSize(getDeviceClass());
  m_View = ov::kit::View::make(ov::kit::Rect{0, 0, size.width, size.height});
  ov::kit::View& v = *m_View;
  const float w = size.width, row = size.height / 8;
  m_RADecTitleLabel = label(v, {0, 0, w, row}, 9, 21);
  m_RADecTitleLabel->setText("RA/Dec");
  m_RADecValueLabel = label(v, {0, row, w, row}, 9, 20);
  m_AzElTitleLabel = label(v, {0, 2 * row, w, row}, 9, 21);
  m_AzElTitleLabel->setText("Az/El");
  m_AzElValueLabel = label(v, {0, 3 * row, w, row}, 9, 20);
  m_DateTimeValueLabel = label(v, {0, size.height - row, w, row}, 9, 20);
  v.setBackgroundColor(ov::kit::Color::clear());
  v.setAlpha(1);
  m_CompassImageView =
      ov::kit::View::make<ov::kit::ImageView>(ov::kit::Bitmap::named(OVHUDManager::kCompassImage),
                                              ov::kit::Rect{(w - 55) / 2 - 5, size.height / 2 + 15, 55, 55});
  m_CompassImageView->setTemplate(true);
  m_CompassImageView->setTintColor(OVThemeManager::getObject().getColorForTheme(37, -1));
  m_CompassImageView->setAlpha(1);
  v.addSubview(m_CompassImageView);
  setCompassVisibility();
}

void OVVRStatusViewController::show(ov::kit::View& parent, ov::kit::Rect frame) {
  view()->setFrame(frame);
  if (!view()->superview()) parent.addSubview(view());
}

void OVVRStatusViewController::start() {
  stop();
  m_CompassTimer = ov::RunLoop::main().scheduleTimer(kTick, true, [this](ov::Timer&) {
    double azimuth = 0;
    if (m_CompassImageView && currentAzimuth(azimuth)) m_CompassImageView->setRotation(static_cast<float>(-azimuth));
  });
  m_CompassTimer->setQuiet(true);  // it turns a view, which the window loop watches
}

void OVVRStatusViewController::stop() {
  if (m_CompassTimer) m_CompassTimer->invalidate();
  m_CompassTimer.reset();
}

void OVVRStatusViewController::remove() {
  if (m_View) m_View->removeFromSuperview();
}

void OVVRStatusViewController::update(const OVStatusManager::Packet& packet) {
  view();
  auto pair = [this](const std::string* a, const std::string* b) -> const std::string& {
    m_Scratch.clear();
    if (a) m_Scratch += *a;
    m_Scratch += '/';
    if (b) m_Scratch += *b;
    return m_Scratch;
  };
  m_RADecValueLabel->setText(pair(packet.ra, packet.dec));
  m_AzElValueLabel->setText(pair(packet.azimuth, packet.elevation));
  static const std::string kNone;
  m_DateTimeValueLabel->setText(packet.datetime ? *packet.datetime : kNone);
  const float shown = currentMajorMode() == OVViewpointNew::kPlanetarium ? 1.0f : 0.0f;
  m_AzElTitleLabel->setAlpha(shown);
  m_AzElValueLabel->setAlpha(shown);
}

void OVVRStatusViewController::setCompassVisibility() {
  const bool hidden =
      currentMajorMode() != OVViewpointNew::kPlanetarium || OVPrefs::getObject().isOn(OVPrefFlag::ChartMode);
  for (const std::shared_ptr<ov::kit::View>& v : {std::static_pointer_cast<ov::kit::View>(m_AzElTitleLabel),
                                                  std::static_pointer_cast<ov::kit::View>(m_AzElValueLabel),
                                                  std::static_pointer_cast<ov::kit::View>(m_CompassImageView)})
    if (v) v->setHidden(hidden);
}

void OVVRStatusViewController::handleNotifications(const ov::Notification& n) {
  if (n.name == N::statusPacketUpdated)
    update(OVStatusManager::packetOf(n));
  else if (n.name == N::chartMode || n.name == N::majorModeChanged)
    setCompassVisibility();
}

// ------------------------------------------------------------ manager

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
  m_CompassImageView->setAlpha(0);
  m_CompassImageView->setTintColor(OVPrefs::getObject().isOn(OVPrefFlag::NightVision)
                                       ? ov::kit::Color{0.7f, 0, 0, 1}
                                       : ov::kit::Color{0.2f, 0.5f, 0.5f, 1});
}

OVHUDManager::~OVHUDManager() {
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
    m_CompassImageView->setRotation(0);
    m_CompassImageView->setFrame({20, 80, s, s});
  }
}

void OVHUDManager::setHUDCompass(bool on) {
  if (m_HUDCompassTimer) m_HUDCompassTimer->invalidate();
  m_HUDCompassTimer.reset();
  std::shared_ptr<ov::kit::ImageView> dial = m_CompassImageView;
  if (on) {
    m_HUDCompassTimer =
        ov::RunLoop::main().scheduleTimer(kTick, true, [this](ov::Timer&) { updateHUDCompassTimerProc(); });
    m_HUDCompassTimer->setQuiet(true);  // it turns a view, which the window loop watches
    ov::kit::animate(kFadeSeconds, [&] { dial->setAlpha(0.5f); });
  } else {
    ov::kit::animate(kFadeSeconds, [&] { dial->setAlpha(0); });
  }
}

void OVHUDManager::updateHUDCompassTimerProc() {
  double azimuth = 0;
  if (!currentAzimuth(azimuth)) return;          // start-up: no view yet
  if (!m_CompassImageView->superview()) return;  // taken off the screen: nobody sees it turn
  m_CompassImageView->setAlpha(OVPrefsManager::getObject().isOn(OVPrefFlag::Clear) ? 0.25f : 0.5f);
  m_CompassImageView->setRotation(static_cast<float>(-azimuth));
}

void OVHUDManager::adjustDisplays() {
  OVPrefs& prefs = OVPrefs::getObject();
  const bool shown = currentMajorMode() == OVViewpointNew::kPlanetarium && !prefs.isOn(OVPrefFlag::VRSplitView) &&
                     !prefs.isOn(OVPrefFlag::ChartMode);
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
  if (!m_VRStatusViewControllerL) {
    m_VRStatusViewControllerL = std::make_shared<OVVRStatusViewController>();
    m_VRStatusViewControllerR = std::make_shared<OVVRStatusViewController>();
  }
  m_VRStatusViewControllerL->show(*host, {90, H / 2 - 20, s.width, s.height});
  m_VRStatusViewControllerR->show(*host, {W / 2 + 90, H / 2 - 20, s.width, s.height});
  m_VRStatusViewControllerL->start();
  m_VRStatusViewControllerR->start();
}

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
