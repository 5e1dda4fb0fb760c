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
    m_MenuList.push_back(entry("Compass Dial", "compassdial", 133, "•Shows a traditional compass dial", true));
    m_MenuList.push_back(entry("Compass Only Tracks Heading", "compassHeadingOnly", 144,
                               "•Direction uses compass, elevation is manual", true));
    m_MenuList.push_back(entry("Ground", "ground", 81, "•Turns on a generic ground image", true));
    m_MenuList.push_back(entry("Airglow", "airglow", 142, "•Shows a light airglow at the horizon", true));
  }
  m_MenuList.push_back(entry("Sound-FX", "sfx", 79, "•Turns on annoying sound-effects"));
  m_MenuList.push_back(entry("Restore Last Position", "restore_az_el", 72, "•Restores your last az/el at startup"));
  m_MenuList.push_back(
      entry("High-sensitivity pick", "sensitiveFastPick", 135, "•quicker fast-pick, but more error prone"));
  if (edition == 2 || edition == 3 || edition == 6) {
    m_MenuList.push_back(entry("Slew When Centering Objects", "slew", 70, "•Moves the sky when aiming"));
    m_MenuList.push_back(entry("Auto-zoom While Slewing", "autozoom", 83, "•Zooms into a target after a slew"));
  }
}

void OVExtrasPrefsViewController::selectRow(const PrefsMenuEntry& row) {
  if (row.viewController) return;
  const int flag = row.commandCode;
  const bool on =
      finalizeSelection(flag, flag == 133 ? std::string(OVNotificationName::compassDialStateChanged) : std::string(),
                        nullptr, false);
  if (flag == 79 && on) OVSounds::getObject().playBeep(8);
}
