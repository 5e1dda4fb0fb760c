#include "settings/OVMarkerPrefsViewController.h"

#include "core/OVError.h"
#include "core/OVPrefs.h"
#include "platform/foundation/Localization.h"
#include "skyview/OVViewpointManager.h"

void OVMarkerPrefsViewController::viewDidLoad() {
  OVPrefsViewController::viewDidLoad();
  m_MenuList.clear();
  m_MenuList.push_back(
      entry("Celestial Equator", "ceq", OVPrefFlag::CelestialEquator, "•Splits the northern and southern skies"));
  m_MenuList.push_back(entry("Ecliptic", "ecliptic", OVPrefFlag::Ecliptic, "•Shows the plane of the solar system"));
  m_MenuList.push_back(
      entry("Meridian", "meridian", OVPrefFlag::Meridian, "•Separates the eastern and western skies", true));
  m_MenuList.push_back(entry("Horizon", "horizon", OVPrefFlag::Horizon, "•Displays your local horizon", true));
  m_MenuList.push_back(entry("Sky Grid", "skygrid", OVPrefFlag::SkyGrid, "•Overlays a simple AzEl grid", true));
  m_MenuList.push_back(
      entry("Celestial Grid", "celestial_grid", OVPrefFlag::CelestialGrid, "•Overlays a celestial grid"));
  m_MenuList.push_back(
      entry("Screen Center", "centered_crosshairs", OVPrefFlag::Crosshair, "•Highlights the center of the screen"));
  m_MenuList.push_back(
      entry("Zenith/Nadir", "zenithnadir", OVPrefFlag::ZenithAndNadirMarkers, "•Shows the Zenith and Nadir"));
}

void OVMarkerPrefsViewController::selectRow(const PrefsMenuEntry& row) {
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
