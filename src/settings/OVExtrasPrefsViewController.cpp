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
    m_MenuList.push_back(entry(OVPrefFlag::CompassDial));
    m_MenuList.push_back(entry(OVPrefFlag::CompassHeadingOnly));
    m_MenuList.push_back(entry(OVPrefFlag::Ground));
    m_MenuList.push_back(entry(OVPrefFlag::Airglow));
  }
  m_MenuList.push_back(entry(OVPrefFlag::SoundEffects));
  m_MenuList.push_back(entry(OVPrefFlag::RestoreLookAngle));
  m_MenuList.push_back(entry(OVPrefFlag::SensitivePick));
  if (edition == 2 || edition == 3 || edition == 6) {
    m_MenuList.push_back(entry(OVPrefFlag::Slew));
    m_MenuList.push_back(entry(OVPrefFlag::AutoZoomDuringSlews));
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
