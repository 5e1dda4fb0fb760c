/*
 * Gathers the view angles, date and preferences into a status line and announces it when a value
 * differs from the last one announced. createSystemStatusString fills the inputs, has compose
 * write the line into a scratch buffer, compares, stores and then posts. Observers get pointers to
 * the stored values through packetOf, so storing has to come before posting. An orientation change
 * moves the icon panel instead and leaves the text alone.
 */
#include "ui/OVStatusManager.h"

#include <cmath>
#include <cstdio>

#include "astro/OVUtilsAngle.h"
#include "astro/Units.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/OVUtilsUI.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Singleton.h"
#include "platform/kit/Animator.h"
#include "skyview/OVViewpointManager.h"
#include "skyview/OVViewpointNew.h"
#include "ui/OVStatusStateViewController.h"

namespace {

// The mark after an angle: the ring above (U+02DA), not the degree sign.
constexpr const char* kRing = "\xCB\x9A";

// Appends printf output to the text without a heap allocation when it fits.
template <class... A>
void append(std::string& text, const char* format, A... args) {
  char buffer[256];
  // snprintf returns the length it wanted, not what it wrote: a 300-character result is cut to the
  // 255 that fit, and a negative result, an encoding error, appends nothing.
  const int n = std::snprintf(buffer, sizeof buffer, format, args...);
  if (n > 0) text.append(buffer, static_cast<size_t>(std::min<int>(n, sizeof buffer - 1)));
}

}  // namespace

OVStatusManager& OVStatusManager::getObject() { return ov::Singleton<OVStatusManager>::get(); }

OVStatusManager* OVStatusManager::existing() { return ov::Singleton<OVStatusManager>::existing(); }

void OVStatusManager::resetForTesting() { ov::Singleton<OVStatusManager>::reset(); }

OVStatusManager::OVStatusManager() {
  m_Observer.observe({OVNotificationName::statusChanged, OVNotificationName::orientationChanged},
                     [this](const ov::Notification& n) { handleNotifications(n); });
  m_StatusIconPaneControllerCurrent = std::make_shared<OVStatusStateViewController>(
      getDeviceClass() == OVDeviceClassTablet ? "OVStatusStateViewControllerIPad.horizontal"
                                              : "OVStatusStateViewControllerIPhone.horizontal");
  // Room is reserved up front so that the per-frame rewriting of these strings seldom needs to
  // grow them.
  for (std::string* s : {&m_Text, &m_Scratch, &m_Az, &m_El, &m_RA, &m_Dec, &m_Date}) s->reserve(256);
}

OVStatusManager::~OVStatusManager() = default;

void OVStatusManager::addToView(ov::kit::View& view, int position) {
  m_StatusIconPaneControllerCurrent->view();
  placeIconPanel(position);
  view.addSubview(m_StatusIconPaneControllerCurrent->view());
}

void OVStatusManager::placeIconPanel(int position) {
  float w = 0, h = 0;
  getScreenSize(w, h);
  const std::shared_ptr<ov::kit::View>& panel = m_StatusIconPaneControllerCurrent->view();
  const ov::kit::Rect frame = OVUtilsUI::frameRelativeToFrame({0, 0, w, h}, panel->size(), position);
  // The block refers to locals of this call, so it must have run before the call returns and must
  // not be stored for later.
  ov::kit::animate(kPlaceSeconds, [&] { panel->setFrame(frame); });
}

void OVStatusManager::handleNotifications(const ov::Notification& n) {
  if (n.name == OVNotificationName::statusChanged)
    createSystemStatusString();
  else if (n.name == OVNotificationName::orientationChanged)
    placeIconPanel(3);
}

// With English labels, a phone held upright, device position on, chart mode off, a 60 degree
// field, azimuth 180 and elevation 45 give "FOV: 60.00˚ Az: 180.00˚ El: 45.00, * " and then the
// date.
int OVStatusManager::compose(const Inputs& in, std::string& text) {
  const std::string fovLabel = ov::localized("FOV");
  // The device position wins when both location flags are on.
  const char* mark = in.gps ? "*" : in.fixedLocation ? ":" : "-";
  const std::string az = ov::localized("Az"), el = ov::localized("El"), raLabel = ov::localized("RA"),
                    decLabel = ov::localized("Dec");
  const std::string ra = OVUtilsAngle::RARADSToString(static_cast<float>(in.ra), false);
  const std::string dec = OVUtilsAngle::radsToDDMM(static_cast<float>(in.dec));
  text.clear();
  append(text, "%s: %3.*f%s", fovLabel.c_str(), 2, in.fovDegrees, kRing);
  auto azEl = [&] {
    append(text, "%s: %3.*f%s %s: %3.*f", az.c_str(), 2, in.azimuth * kDegreesPerRadian, kRing, el.c_str(), 2,
           in.elevation * kDegreesPerRadian);
  };
  auto raDec = [&] { append(text, "%s: %s %s: %s", raLabel.c_str(), ra.c_str(), decLabel.c_str(), dec.c_str()); };
  // Spaceflight is tested first, so even a tablet then shows RA and Dec alone. Otherwise a wide
  // screen shows both pairs, and a narrow one lets chart mode choose between them.
  if (in.spaceflight) {
    text += ", ";
    raDec();
  } else if (in.wide) {
    text += " ";
    azEl();
    text += ", ";
    raDec();
  } else {
    text += " ";
    if (in.chartMode)
      raDec();
    else
      azEl();
  }
  text += ", ";
  text += mark;
  text += " ";
  text += in.date;
  // A negative elevation gives 23 except in spaceflight, and a clock that is not at real time
  // overrides either with 46. Elevation -0.1 gives 23 with the clock at now and 46 without.
  const int state = in.spaceflight ? 22 : in.elevation < 0 ? 23 : 22;
  return in.clockIsNow ? state : 46;
}

void OVStatusManager::createSystemStatusString() {
  // Before the viewpoints exist (start-up) there is nothing to tell.
  OVViewpointNew* main = getMainViewpoint();
  if (!main) return;
  OVPrefs& prefs = OVPrefs::getObject();
  Inputs& in = m_Inputs;
  in.fovDegrees = main->getFOV(2) * kDegreesPerRadian;
  in.spaceflight = main->isSpaceflightMajorMode();
  OVViewpointManager::getObject().getLookangleRADec(-1, in.azimuth, in.elevation, in.ra, in.dec);
  in.date = getStatusString();
  in.gps = prefs.isOnUnlessCleared(OVPrefFlag::UseDevicePosition);
  in.fixedLocation = prefs.isOnUnlessCleared(OVPrefFlag::FixedLocation);
  in.wide = isIPad() || isLandscape();
  in.chartMode = prefs.isOn(OVPrefFlag::ChartMode);
  in.clockIsNow = prefs.getTimeState() == OVTimeStateRealTime;

  // These packet values have one decimal, while the line has two. In upright chart mode, where the
  // line omits the azimuth, a move from 180.02 to 180.04 therefore posts nothing; in a line that
  // shows it, the text differs and the packet goes out.
  char az[32], el[32];
  std::snprintf(az, sizeof az, "%.1f", in.azimuth * kDegreesPerRadian);
  std::snprintf(el, sizeof el, "%.1f", in.elevation * kDegreesPerRadian);
  const std::string ra = OVUtilsAngle::RARADSToString(static_cast<float>(in.ra), false);
  const std::string dec = OVUtilsAngle::radsToDDMM(static_cast<float>(in.dec));
  // The new line goes into the scratch buffer because the comparison below still needs the old
  // one.
  const int state = compose(in, m_Scratch);
  // m_Posted forces the first packet out even if the values happen to equal the initial ones.
  const bool changed = !m_Posted || state != m_State || m_Text != m_Scratch || m_Az != az || m_El != el || m_RA != ra ||
                       m_Dec != dec || m_Date != in.date;
  if (!changed) return;
  // Swapping rather than copying hands the old line's buffer back as the next scratch.
  m_Text.swap(m_Scratch);
  m_State = state;
  m_Az = az;
  m_El = el;
  m_RA = ra;
  m_Dec = dec;
  m_Date = in.date;
  m_Posted = true;
  ++m_Posts;
  // `this` as the object, with no user info, is the mark by which packetOf knows to read the
  // members set above.
  ov::NotificationCenter::defaultCenter().post(
      ov::Notification{OVNotificationName::statusPacketUpdated, std::nullopt, this});
}

OVStatusManager::Packet OVStatusManager::packetOf(const ov::Notification& n) {
  Packet p;
  // The manager may not exist, and a packet posted by someone else must still be readable then, so
  // this asks for an existing one and checks it for null.
  if (const OVStatusManager* manager = existing(); manager && n.object == manager && !n.userInfo) {
    p = {&manager->m_Text, &manager->m_Az,   &manager->m_El,  &manager->m_RA,
         &manager->m_Dec,  &manager->m_Date, manager->m_State};
    return p;
  }
  const ov::Dict& info = n.info();
  auto text = [&](std::string_view key) {
    const ov::Value* v = ov::find(info, key);
    return v ? v->string() : nullptr;
  };
  p = {text("statustext"), text("azimuth"), text("elevation"), text("ra"), text("dec"), text("datetime"), std::nullopt};
  // The state stays empty when the key is absent, so a reader can tell a missing state from state
  // 0.
  if (const ov::Value* state = ov::find(info, "statusTextState")) p.state = static_cast<int>(state->toInt());
  return p;
}
