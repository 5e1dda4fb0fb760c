/*
 * Fills the VR status panel's labels from status packets and turns its compass on a timer.
 * Notifications are observed from construction on, so a packet may come before the view exists:
 * update loads the view first, and setCompassVisibility skips views not yet made. The Az/El pair
 * and the compass show in planetarium mode with the chart off.
 */
#include "ui/OVVRStatusViewController.h"

#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVPrefsManager.h"
#include "core/OVState.h"
#include "core/OVThemeManager.h"
#include "skyview/OVViewpointNew.h"
#include "ui/OVHUDManager.h"
#include "ui/OVHUDViewpoint.h"

namespace {

namespace N = OVNotificationName;

ov::kit::Color uiColour(int id) {
  if (auto c = OVPrefs::getObject().getColor(id)) return OVThemeManager::toKit(*c);
  return ov::kit::Color::white(1);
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

OVVRStatusViewController::OVVRStatusViewController() {
  m_Observer.observe({N::statusPacketUpdated, N::updatedVRMode, N::chartMode, N::majorModeChanged},
                     [this](const ov::Notification& n) { handleNotifications(n); });
}

// The timer's block holds a bare this, so the timer has to end with the object.
OVVRStatusViewController::~OVVRStatusViewController() { stop(); }

void OVVRStatusViewController::loadView() {
  const ov::kit::Size size = OVHUDManager::panelSize(getDeviceClass());
  m_View = ov::kit::View::make(ov::kit::Rect{0, 0, size.width, size.height});
  ov::kit::View& v = *m_View;
  // The rows are eighths of the height: the upper four labels take rows 0 to 3 and the date takes
  // the last, so a height of 160 gives 20-point rows with the date at 140.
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
  // Comes last, since it sets the views made above.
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
    // The dial turns against the azimuth: 30 gives a rotation of -30. When no azimuth is to be
    // had, the last angle stays.
    if (m_CompassImageView && OVHUDViewpoint::azimuth(azimuth))
      m_CompassImageView->setRotation(static_cast<float>(-azimuth));
  });
  m_CompassTimer->setQuiet(true);  // it turns a view, which the window loop watches
}

void OVVRStatusViewController::stop() {
  if (m_CompassTimer) m_CompassTimer->invalidate();
  m_CompassTimer.reset();
}

void OVVRStatusViewController::remove() {
  // Leaves the timer alone; stop ends it.
  if (m_View) m_View->removeFromSuperview();
}

void OVVRStatusViewController::update(const OVStatusManager::Packet& packet) {
  view();
  // Each call overwrites m_Scratch and returns a reference to it, so the text must be used before
  // the next call. A null part is left out but the slash stays: "5h" with no declination gives
  // "5h/".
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
  // Alpha works beside the hidden flag of setCompassVisibility, and both must allow the pair to be
  // seen: in planetarium mode with the chart on, alpha is 1 and the pair is still hidden.
  const float shown = OVHUDViewpoint::majorMode() == OVViewpointNew::kPlanetarium ? 1.0f : 0.0f;
  m_AzElTitleLabel->setAlpha(shown);
  m_AzElValueLabel->setAlpha(shown);
}

void OVVRStatusViewController::setCompassVisibility() {
  const bool hidden =
      OVHUDViewpoint::majorMode() != OVViewpointNew::kPlanetarium || OVPrefs::getObject().isOn(OVPrefFlag::ChartMode);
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
