#include "settings/OVMarkerPrefsViewController.h"

#include "core/OVError.h"
#include "core/OVPrefs.h"
#include "platform/foundation/Localization.h"
#include "skyview/OVViewpointManager.h"

void OVMarkerPrefsViewController::viewDidLoad() {
  OVPrefsViewController::viewDidLoad();
  m_MenuList.clear();
  m_MenuList.push_back(entry("Celestial Equator", "ceq", 61, "•Splits the northern and southern skies"));
  m_MenuList.push_back(entry("Ecliptic", "ecliptic", 60, "•Shows the plane of the solar system"));
  m_MenuList.push_back(entry("Meridian", "meridian", 63, "•Separates the eastern and western skies", true));
  m_MenuList.push_back(entry("Horizon", "horizon", 64, "•Displays your local horizon", true));
  m_MenuList.push_back(entry("Sky Grid", "skygrid", 62, "•Overlays a simple AzEl grid", true));
  m_MenuList.push_back(entry("Celestial Grid", "celestial_grid", 65, "•Overlays a celestial grid"));
  m_MenuList.push_back(entry("Screen Center", "centered_crosshairs", 82, "•Highlights the center of the screen"));
  m_MenuList.push_back(entry("Zenith/Nadir", "zenithnadir", 138, "•Shows the Zenith and Nadir"));
}

void OVMarkerPrefsViewController::selectRow(const PrefsMenuEntry& row) {
  if (row.viewController) return;
  const int flag = getCommandCode(row.command);
  if (flag == 64 && !OVViewpointManager::getObject().isVisRefLocalHorizon(-1) && !OVPrefs::getObject().isOn(64, true)) {
    OVError::alert(std::string(), ov::localized("Local horizon is only visible when in local mode"),
                   ov::localized("OK"));
    return;
  }
  finalizeSelection(flag, nullptr, false);
}
