/*
 * Fills the menu with eight line and grid flags and puts one check before finalizeSelection: a
 * request to show the horizon outside the local frame ends in an alert, with the flag untouched.
 */
#include "settings/OVMarkerPrefsViewController.h"

#include "core/OVError.h"
#include "core/OVPrefs.h"
#include "platform/foundation/Localization.h"
#include "skyview/OVViewpointManager.h"

void OVMarkerPrefsViewController::viewDidLoad() {
  OVPrefsViewController::viewDidLoad();
  // Cleared first, so entries left from before do not appear twice.
  m_MenuList.clear();
  m_MenuList.push_back(entry(OVPrefFlag::CelestialEquator));
  m_MenuList.push_back(entry(OVPrefFlag::Ecliptic));
  m_MenuList.push_back(entry(OVPrefFlag::Meridian));
  m_MenuList.push_back(entry(OVPrefFlag::Horizon));
  m_MenuList.push_back(entry(OVPrefFlag::SkyGrid));
  m_MenuList.push_back(entry(OVPrefFlag::CelestialGrid));
  m_MenuList.push_back(entry(OVPrefFlag::Crosshair));
  m_MenuList.push_back(entry(OVPrefFlag::ZenithAndNadirMarkers));
}

void OVMarkerPrefsViewController::selectRow(const PrefsMenuEntry& row) {
  // A row that carries its own view controller is not a flag to switch here.
  if (row.viewController) return;
  const OVPrefFlag flag = getCommandCode(row.command);
  if (flag == OVPrefFlag::Horizon && !OVViewpointManager::getObject().isVisRefLocalHorizon(-1) &&
      !OVPrefs::getObject().isOn(OVPrefFlag::Horizon)) {
    OVError::alert(std::string(), ov::localized("Local horizon is only visible when in local mode"),
                   ov::localized("OK"));
    return;
  }
  finalizeSelection(flag, nullptr, false);
}
