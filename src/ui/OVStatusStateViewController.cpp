/*
 * Lays out a row of icon buttons, sets their brightness from preferences, viewpoints and picks,
 * and carries out their taps. A tap mostly changes a setting or posts a notification; several of
 * those notifications come back to this panel, where setButtonStates reads the states afresh.
 * Where no such notification follows, the tap's branch updates the icon itself. loadView creates
 * the buttons before viewDidLoad, which sets the alpha range before the first tint and fade use
 * it.
 */
#include "ui/OVStatusStateViewController.h"

#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVPrefsManager.h"
#include "core/OVSounds.h"
#include "core/OVThemeManager.h"
#include "layers/OVDelighterManager.h"
#include "skyview/OVPickManager.h"
#include "skyview/OVViewpointManager.h"
#include "skyview/OVViewpointNew.h"

namespace {

namespace N = OVNotificationName;

struct Arrangement {
  const char* name;
  float icon, gap;
};
// The two arrangements: one row of the ten icons.
constexpr Arrangement kArrangements[] = {
    {"OVStatusStateViewControllerIPad.horizontal", 32, 6},
    {"OVStatusStateViewControllerIPhone.horizontal", 26, 4},
};

ov::NotificationCenter& center() { return ov::NotificationCenter::defaultCenter(); }

}  // namespace

const char* OVStatusStateViewController::imageName(Icon icon) {
  // The order must follow the Icon enum, which indexes this table without a check.
  static constexpr const char* kNames[kIconCount] = {
      "status_spaceflight.png", "status_compass.png", "status_clear.png", "status_clearwindows.png",
      "status_lock.png",        "status_ata.png",     "status_pick.png",  "status_vr.png",
      "status_tesla.png",       "status_comet.png"};
  return kNames[icon];
}

OVStatusStateViewController::OVStatusStateViewController(std::string layout) : m_Layout(std::move(layout)) {}

OVStatusStateViewController::~OVStatusStateViewController() {
  // The buttons are shared and may outlive the panel, so they must stop pointing to it as their
  // delegate.
  for (auto& b : m_Buttons)
    if (b) b->setDelegate(nullptr);
}

void OVStatusStateViewController::loadView() {
  // A layout name that matches no arrangement gets the phone one.
  Arrangement a = kArrangements[1];
  for (const Arrangement& candidate : kArrangements)
    if (m_Layout == candidate.name) a = candidate;
  // There is a gap before each icon and one after the last: on a tablet 10 * (32 + 6) + 6 = 386
  // wide and 32 + 12 = 44 high, on a phone 304 by 34.
  const float w = static_cast<float>(kIconCount) * (a.icon + a.gap) + a.gap, h = a.icon + 2 * a.gap;
  m_View = ov::kit::View::make(ov::kit::Rect{0, 0, w, h});
  m_View->setBackgroundColor(ov::kit::Color::clear());
  for (int i = 0; i < kIconCount; ++i) {
    auto b = ov::kit::View::make<OVButton>();
    // The index goes in as the button's ID, which clickedOnAnimatedButton uses to find the icon
    // again.
    b->setWithLocation({a.gap + i * (a.icon + a.gap), a.gap}, imageName(static_cast<Icon>(i)), {}, m_View.get(), 1.0f,
                       this, i);
    // The explicit frame makes the button the arrangement's square, whatever the size of its
    // picture.
    b->setFrame({a.gap + i * (a.icon + a.gap), a.gap, a.icon, a.icon});
    // The button was given the panel's view above and may already be in it; it is added here if it
    // is not.
    if (!b->superview()) m_View->addSubview(b);
    m_Buttons[static_cast<size_t>(i)] = b;
  }
  viewDidLoad();
}

void OVStatusStateViewController::viewDidLoad() {
  m_Observer.observe(
      {N::lockedTarget, N::unlockedFromTarget, N::compassStateChanged, N::showSETI, N::switchingToSpaceflight,
       N::returnToEarth, N::clearskies, N::clearWindows, N::pickObjectsSelected, N::pickNoMoreObjects,
       N::refreshStatusbar, N::hoverOverTarget, N::clearOn, N::updatedVRMode},
      [this](const ov::Notification& n) { handleNotifications(n); });
  m_LastHoverObject = "earth";
  const bool night = OVPrefs::getObject().isOn(OVPrefFlag::NightVision);
  // By day the dim and bright alphas are 0.35 and 1; at night they are 1.5 times that, 0.525 and
  // 1.5.
  m_MaxIntensityScale = m_MinIntensityScale = night ? 1.5 : 1.0;
  m_MinAlpha = m_MinIntensityScale * 0.35;
  m_MaxAlpha = m_MaxIntensityScale;
  initButtons();
}

void OVStatusStateViewController::initButtons() {
  const bool night = OVPrefs::getObject().isOn(OVPrefFlag::NightVision);
  const ov::kit::Color tint = night ? ov::kit::Color{0.75f, 0, 0, static_cast<float>(m_MinAlpha)}
                                    : OVThemeManager::getObject().getColorForTheme(23);
  m_ClearWindowButtonON = false;
  // The ATA icon keeps the colours of its own picture.
  for (int i = 0; i < kIconCount; ++i)
    if (i != ATA) m_Buttons[static_cast<size_t>(i)]->tintImage(tint);
  setButtonStates();
}

void OVStatusStateViewController::on(Icon icon) {
  m_Buttons[icon]->fadeIn(kFadeMode, kFadeSeconds, static_cast<float>(m_MaxAlpha));
}

void OVStatusStateViewController::off(Icon icon) {
  m_Buttons[icon]->fadeOut(kFadeMode, kFadeSeconds, static_cast<float>(m_MinAlpha));
}

// ATA and Comet are left out: tapping them posts a request and this panel tracks no state for
// them.
void OVStatusStateViewController::setButtonStates() {
  OVPrefs& prefs = OVPrefs::getObject();
  OVViewpointManager& viewpoints = OVViewpointManager::getObject();
  // There may be no current viewpoint, which counts as not in spaceflight.
  const OVViewpointNew* current = viewpoints.getViewpoint(-1);
  show(Spaceflight, current && current->isSpaceflightMajorMode());
  show(Compass, prefs.isOnUnlessCleared(OVPrefFlag::CompassAiming));
  show(Lock, viewpoints.isLockedOnObject(0));
  show(Clear, OVPrefsManager::getObject().isOn(OVPrefFlag::Clear));
  // This icon follows the member rather than the preference; a tap refreshes the member, and
  // initButtons sets it to off.
  m_Buttons[ClearWindows]->fadeIn(kFadeMode, kFadeSeconds,
                                  static_cast<float>(m_ClearWindowButtonON ? m_MaxAlpha : m_MinAlpha));
  // Having no pick manager counts the same as having nothing picked.
  const OVPickManager* picks = OVPickManager::existing();
  m_Buttons[Pick]->fadeIn(
      kFadeMode, kFadeSeconds,
      static_cast<float>(!picks || picks->getNumberOfPickedObjects() < 1 ? m_MinAlpha : m_MaxAlpha));
  show(VR, prefs.isOn(OVPrefFlag::VRSplitView));
  show(Tesla, prefs.isOn(OVPrefFlag::RoadsterMarker));
}

void OVStatusStateViewController::handleNotifications(const ov::Notification& n) {
  if (n.name == N::pickObjectsSelected) {
    on(Pick);
  } else if (n.name == N::pickNoMoreObjects) {
    off(Pick);
  } else if (n.name == N::hoverOverTarget) {
    // A hover changes no icon. It stores the name for the spaceflight button, and one without
    // "searchname" keeps the previous name.
    if (n.userInfo)
      if (auto name = ov::getString(*n.userInfo, "searchname")) m_LastHoverObject = *name;
  } else {
    setButtonStates();
  }
}

void OVStatusStateViewController::clickedOnAnimatedButton(OVButton& sender) {
  const int icon = sender.getID();
  // The range check must come before the array access; the pointer check then turns away a button
  // that carries a valid ID but is not the one in this row.
  if (icon < 0 || icon >= kIconCount || &sender != m_Buttons[static_cast<size_t>(icon)].get()) return;
  OVSounds& sounds = OVSounds::getObject();
  OVPrefsManager& prefs = OVPrefsManager::getObject();
  OVViewpointManager& viewpoints = OVViewpointManager::getObject();
  if (icon != Tesla) sounds.playBeep(12);
  switch (icon) {
    case Clear:
      if (prefs.isOn(OVPrefFlag::Clear))
        prefs.turnOff(OVPrefFlag::Clear, {});
      else
        prefs.turnOn(OVPrefFlag::Clear, {});
      // Posted after the preference has changed, because this panel observes it too and rereads
      // the flag.
      center().post(N::clearskies);
      break;
    case ClearWindows:
      if (prefs.isOn(OVPrefFlag::FloatingWindowsCleared))
        prefs.turnOff(OVPrefFlag::FloatingWindowsCleared, {});
      else
        prefs.turnOn(OVPrefFlag::FloatingWindowsCleared, {});
      // Read back rather than flipped, so the icon shows what the preference now holds. It must be
      // set before the post, whose handler paints from it.
      m_ClearWindowButtonON = prefs.isOn(OVPrefFlag::FloatingWindowsCleared);
      center().post(N::clearWindows);
      break;
    case Compass:
      // The same test as in setButtonStates, so a tap reverses the state that the icon shows.
      if (OVPrefs::getObject().isOnUnlessCleared(OVPrefFlag::CompassAiming))
        prefs.turnOff(OVPrefFlag::CompassAiming, N::turnOffCompass);
      else
        prefs.turnOn(OVPrefFlag::CompassAiming, N::turnOnCompass);
      break;
    case Lock:
      if (viewpoints.isLockedOnObject(0)) {
        viewpoints.unlockFromObject(0);
        center().post(N::unlockedFromTarget);
      } else {
        // Compass aiming goes off before the lock is taken; unlocking does not turn it back on.
        prefs.turnOff(OVPrefFlag::CompassAiming, N::turnOffCompass);
        viewpoints.lockOnCurrentObject();
      }
      break;
    case Spaceflight: {
      const OVViewpointNew* current = viewpoints.getViewpoint(-1);
      if (current && current->isSpaceflightMajorMode()) {
        viewpoints.setViewpointIdiom(0, 6);
        center().post(N::returnToEarth);
      } else {
        // Outside spaceflight the tap repeats the last hover target as if it were hovered over
        // again; until one has been seen that is "earth".
        ov::Notification hover;
        hover.name = N::hoverOverTarget;
        hover.userInfo = ov::Dict{{"searchname", m_LastHoverObject}};
        hover.object = &sender;
        center().post(hover);
      }
      // Needed here because this panel's own handler repaints nothing for a hover.
      setButtonStates();
      break;
    }
    case ATA: center().post(N::centerSETI); break;
    case Comet: center().post(N::centerComet); break;
    case Pick:
      center().post(N::clearSelectedObjects);
      // Dimmed at once, without waiting for pickNoMoreObjects.
      off(Pick);
      break;
    case VR: center().post(N::updatedVRMode); break;
    case Tesla:
      sounds.playBeep(8);
      if (prefs.isOn(OVPrefFlag::RoadsterMarker)) {
        prefs.turnOff(OVPrefFlag::RoadsterMarker, {});
      } else {
        // The marker may be null; the flag is turned on either way.
        if (OVDelighterManager* marker = OVDelighterManager::getObject(true)) marker->center();
        prefs.turnOn(OVPrefFlag::RoadsterMarker, {});
      }
      // The flag was changed with an empty notification name, so the icons are refreshed directly.
      setButtonStates();
      break;
    default: break;
  }
}
