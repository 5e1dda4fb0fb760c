#include "settings/OVExtrasPrefsViewController.h"

#include "core/OVNotificationName.h"
#include "core/OVSounds.h"
#include "core/OVState.h"

void OVExtrasPrefsViewController::viewDidLoad() {
  OVPrefsViewController::viewDidLoad();
  if (getAppType() != 4) createMenuList();
}

void OVExtrasPrefsViewController::createMenuList() {
  const int edition = getAppType();
  m_MenuList.clear();
  if (edition == 4) return;
  if (edition != 5) {
    m_MenuList.push_back(
        entry("Compass Dial", "compassdial", OVPrefFlag::CompassDial, "•Shows a traditional compass dial", true));
    m_MenuList.push_back(entry("Compass Only Tracks Heading", "compassHeadingOnly", OVPrefFlag::CompassHeadingOnly,
                               "•Direction uses compass, elevation is manual", true));
    m_MenuList.push_back(entry("Ground", "ground", OVPrefFlag::Ground, "•Turns on a generic ground image", true));
    m_MenuList.push_back(
        entry("Airglow", "airglow", OVPrefFlag::Airglow, "•Shows a light airglow at the horizon", true));
  }
  m_MenuList.push_back(entry("Sound-FX", "sfx", OVPrefFlag::SoundEffects, "•Turns on annoying sound-effects"));
  m_MenuList.push_back(entry("Restore Last Position", "restore_az_el", OVPrefFlag::RestoreLookAngle,
                             "•Restores your last az/el at startup"));
  m_MenuList.push_back(entry("High-sensitivity pick", "sensitiveFastPick", OVPrefFlag::SensitivePick,
                             "•quicker fast-pick, but more error prone"));
  if (edition == 2 || edition == 3 || edition == 6) {
    m_MenuList.push_back(entry("Slew When Centering Objects", "slew", OVPrefFlag::Slew, "•Moves the sky when aiming"));
    m_MenuList.push_back(entry("Auto-zoom While Slewing", "autozoom", OVPrefFlag::AutoZoomDuringSlews,
                               "•Zooms into a target after a slew"));
  }
}

void OVExtrasPrefsViewController::selectRow(const PrefsMenuEntry& row) {
  if (row.viewController) return;
  const OVPrefFlag flag = row.commandCode;
  const bool on = finalizeSelection(
      flag, flag == OVPrefFlag::CompassDial ? std::string(OVNotificationName::compassDialStateChanged) : std::string(),
      nullptr, false);
  if (flag == OVPrefFlag::SoundEffects && on) OVSounds::getObject().playBeep(8);
}
