/*
 * Lists the date and time chooser and perpetual motion, and acts on the row chosen. Rows come from
 * the base class, with a chevron added to the one that opens a screen; selectRow opens the chooser
 * or passes the flag to finalizeSelection.
 */
#include "settings/OVTimePrefsViewController.h"

#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "platform/foundation/NotificationCenter.h"
#include "settings/OVSettingsChoosers.h"

void OVTimePrefsViewController::viewDidLoad() {
  OVPrefsViewController::viewDidLoad();
  m_MenuList.clear();
  m_MenuList.push_back(entry(OVPrefFlag::DateTimeChooser));
  m_MenuList.push_back(entry(OVPrefFlag::PerpetualTimeMotion));
}

ov::kit::TableViewCell::Ptr OVTimePrefsViewController::cellForRow(ov::kit::TableView& table, ov::kit::IndexPath path) {
  auto cell = OVPrefsViewController::cellForRow(table, path);
  // The row is checked before the list is read, so an index outside it returns the base cell
  // unchanged. The cast relies on the base class making OVPrefsCell2 cells.
  if (path.row >= 0 && path.row < static_cast<int>(m_MenuList.size()) &&
      m_MenuList[static_cast<size_t>(path.row)].command == "setTime")
    static_cast<OVPrefsCell2&>(*cell).setAccessory(OVPrefsCell2::kChevron);
  return cell;
}

void OVTimePrefsViewController::selectRow(const PrefsMenuEntry& row) {
  const OVPrefFlag flag = getCommandCode(row.command);
  std::shared_ptr<ov::kit::ViewController> target = row.viewController;
  if (flag == OVPrefFlag::DateTimeChooser) {
    // Created at the first selection and reused afterwards.
    if (!m_DateTimeViewController)
      m_DateTimeViewController = OVSettingsChoosers::make(OVSettingsChoosers::Chooser::DateTime);
    finalizeChooser(flag, m_DateTimeViewController);
    return;
  } else if (flag == OVPrefFlag::Unread1) {  // no row of this screen has it
    OVPrefs::getObject().setTimeState(OVTimeStateRealTime);
    tableView().reloadData();
    ov::NotificationCenter::defaultCenter().post(OVNotificationName::timeToNow);
  }
  finalizeSelection(flag, target, false);
}
