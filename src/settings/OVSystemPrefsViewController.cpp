/*
 * Offers two location settings and turns a chosen row into either a chooser screen or a flag
 * change. viewDidLoad fills the list, and selectRow sorts the row by its command and passes the
 * result to finalizeChooser or finalizeSelection. An observer reloads the table when the system
 * preferences change elsewhere.
 */
#include "settings/OVSystemPrefsViewController.h"

#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "settings/OVSettingsChoosers.h"
#include "settings/OVSettingsStyle.h"

OVSystemPrefsViewController::OVSystemPrefsViewController() : OVPrefsViewController("System") {
  m_Observer.observe({OVNotificationName::systemPrefsChanged, OVNotificationName::twitterLoginCanceled},
                     [this](const ov::Notification& n) {
                       // A cancelled login clears its flag and saves even if this screen was never
                       // opened. Only the reload depends on a loaded view.
                       if (n.name == OVNotificationName::twitterLoginCanceled) {
                         OVPrefs::getObject().turnOff(OVPrefFlag::SocialLogin);
                         OVSettingsStyle::saveNow();
                       } else if (isViewLoaded()) {
                         tableView().reloadData();
                       }
                     });
}

void OVSystemPrefsViewController::viewDidLoad() {
  OVPrefsViewController::viewDidLoad();
  // Cleared after the base class has run, so the list holds just the two rows added below, without
  // duplicates if this runs again.
  m_MenuList.clear();
  // These descriptions are shown as they stand.
  PrefsMenuEntry city = entry(OVPrefFlag::CityChooser);
  city.description = "•Sets nearby city if GPS is not available";
  PrefsMenuEntry latLong = entry(OVPrefFlag::LatLongChooser);
  latLong.description = "•Sets lat/long if GPS is not available";
  m_MenuList.push_back(city);
  m_MenuList.push_back(latLong);
}

void OVSystemPrefsViewController::selectRow(const PrefsMenuEntry& row) {
  // A row that brings its own controller is not handled here, and no flag changes.
  if (row.viewController) return;
  OVPrefFlag flag = getCommandCode(row.command);
  if (row.command == "set_lat_long") {
    // Made on first use and then kept, so a later visit gets the same chooser. The city chooser
    // works alike.
    if (!m_LocationViewController)
      m_LocationViewController = OVSettingsChoosers::make(OVSettingsChoosers::Chooser::Location);
    finalizeChooser(flag, m_LocationViewController);
    return;
  } else if (row.command == "select_city") {
    if (!m_CityViewController) m_CityViewController = OVSettingsChoosers::make(OVSettingsChoosers::Chooser::City);
    finalizeChooser(flag, m_CityViewController);
    return;
  } else if (row.command == "compass") {
    ov::NotificationCenter::defaultCenter().post(OVNotificationName::turnOnCompass);
    tableView().reloadData();
  } else if (row.command == "metric") {
    // This command and location_services replace the flag that getCommandCode gave; compass keeps
    // it. All three go on to finalizeSelection.
    flag = OVPrefFlag::MetricUnits;
  } else if (row.command == "location_services") {
    flag = OVPrefFlag::UseDevicePosition;
  }
  finalizeSelection(flag, nullptr, false);
}
