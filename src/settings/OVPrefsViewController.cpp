/*
 * Shows the rows of m_MenuList in a table and turns taps into flag changes. Loading builds the
 * table, calls viewDidLoad so a subclass can append rows, then reloads. A tap goes from
 * didSelectRow through selectRow to finalizeSelection, which flips the stored bit, saves, reloads
 * the table and posts a notification. Checks and flags are looked up by command string, so rows in
 * one list need distinct commands.
 */
#include "settings/OVPrefsViewController.h"

#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/OVViewpointQueries.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "settings/OVSettingsStyle.h"

using namespace ov::kit;

namespace {
// Scans in order, so the first of two rows with the same command wins. The result points into the
// list and is good only until the list changes.
const PrefsMenuEntry* findRow(const std::vector<PrefsMenuEntry>& list, const std::string& command) {
  for (const auto& row : list)
    if (row.command == command) return &row;
  return nullptr;
}
}  // namespace

OVPrefsViewController::OVPrefsViewController(const std::string& title) {
  if (!title.empty()) setTitle(ov::localized(title));
}

OVPrefsViewController::~OVPrefsViewController() {
  // The table is shared and can outlive this screen, so it must not keep pointing here. It is null
  // if the view was never loaded.
  if (m_Table) {
    m_Table->setDataSource(nullptr);
    m_Table->setDelegate(nullptr);
  }
}

PrefsMenuEntry OVPrefsViewController::entry(const std::string& title, const std::string& command, OVPrefFlag flag,
                                            const std::string& description, bool earthOnly) {
  PrefsMenuEntry e;
  e.title = ov::localized(title);
  e.command = command;
  e.commandCode = flag;
  e.description = description.empty() ? std::string() : ov::localized(description);
  // configureCell tests only whether earthOnly is set; it does not read the text.
  if (earthOnly) e.earthOnly = ov::localized("Yes");
  return e;
}

PrefsMenuEntry OVPrefsViewController::entry(OVPrefFlag flag) {
  const OVSettingsRowText text = OVPrefFlags::row(flag).row;
  OV_ASSERT(text.command != nullptr);  // a screen lists only flags whose row has a settings row
  return entry(text.title, text.command, flag, text.description, text.earthOnly);
}

void OVPrefsViewController::loadView() {
  float w = 320, h = 480;
  getScreenSize(w, h);
  // Leaves 80 points free: a height of 480 gives a table of 400, and anything under 80 gives 0
  // rather than a negative height.
  m_Table = View::make<TableView>(Rect{0, 0, w, std::max(0.f, h - 80)});
  m_Table->setAutoresizingMask(FlexibleSize);
  m_View = m_Table;
  viewDidLoad();
  // Reloads only now because subclasses fill m_MenuList in viewDidLoad.
  m_Table->reloadData();
}

void OVPrefsViewController::viewDidLoad() {
  m_Table->setDataSource(this);
  m_Table->setDelegate(this);
  m_Table->setRowHeight(kRowHeight);
  m_Table->setSeparatorColor(Color::clear());
  m_Table->setBackgroundColor(OVSettingsStyle::prefsColor(5));
}

TableView& OVPrefsViewController::tableView() {
  // Called for its effect: m_Table is made only in loadView, so the view has to be loaded before
  // the pointer is used.
  view();
  return *m_Table;
}

void OVPrefsViewController::viewWillAppear(bool animated) {
  OVParentTableViewController::viewWillAppear(animated);
  tableView().reloadData();
}

TableViewCell::Ptr OVPrefsViewController::cellForRow(TableView& table, IndexPath path) {
  std::shared_ptr<OVPrefsCell2> cell =
      std::dynamic_pointer_cast<OVPrefsCell2>(table.dequeueReusableCell(OVPrefsCell2::kReuseIdentifier));
  // The cast gives null both for an empty reuse queue and for a cell of another type; either way a
  // new cell is made.
  if (!cell) cell = OVPrefsCell2::makeCell();
  if (path.row >= 0 && path.row < static_cast<int>(m_MenuList.size()))
    configureCell(*cell, m_MenuList[static_cast<size_t>(path.row)]);
  return cell;
}

void OVPrefsViewController::didSelectRow(TableView& table, IndexPath path) {
  table.deselectRow(path, false);
  if (path.row < 0 || path.row >= static_cast<int>(m_MenuList.size())) return;
  // A copy: the selection may rebuild the list.
  const PrefsMenuEntry row = m_MenuList[static_cast<size_t>(path.row)];
  // A disabled row takes no tap, on every screen.
  if (row.inactive && *row.inactive == 1) return;
  selectRow(row);
}

void OVPrefsViewController::selectRow(const PrefsMenuEntry& row) {
  if (row.viewController) return;
  // Uses the flag found by command, not the row's own commandCode, so with duplicate commands the
  // first row's flag is switched.
  finalizeSelection(getCommandCode(row.command), nullptr, false);
}

void OVPrefsViewController::configureCell(OVPrefsCell2& cell, const PrefsMenuEntry& row) const {
  const bool spaceflight = OVViewpointQueries::get().currentMajorMode() == OVMajorModeSpaceflight;
  const bool enabled = !(row.inactive && *row.inactive == 1);
  cell.init();
  cell.itemLabel().setText(row.title);
  // Later lines override earlier ones: in spaceflight a disabled earth-only row shows the "Turn
  // Clear off" text, not the spaceflight one.
  std::string description = row.description.value_or(std::string());
  if (spaceflight && row.earthOnly) description = ov::localized("Feature not available in spaceflight mode");
  if (!enabled) description = ov::localized("Turn Clear off to be visible");
  cell.descLabel().setText(description);
  cell.setEnabled(enabled);
  cell.setAccessory(isChecked(row.command, m_MenuList) ? OVPrefsCell2::kCheck : OVPrefsCell2::kNone);
  cell.setBackgroundColor(Color::clear());
}

OVPrefFlag OVPrefsViewController::getCommandCode(const std::string& command) const {
  const PrefsMenuEntry* row = findRow(m_MenuList, command);
  return row ? row->commandCode : OVPrefFlag{};
}

bool OVPrefsViewController::isChecked(const std::string& command, const std::vector<PrefsMenuEntry>& list) const {
  const PrefsMenuEntry* row = findRow(list, command);
  return row && OVPrefs::getObject().isOnIgnoringClear(row->commandCode);
}

bool OVPrefsViewController::isActive(  // offered
    const std::string& command, const std::vector<PrefsMenuEntry>& list) const {
  const PrefsMenuEntry* row = findRow(list, command);
  return row && OVPrefs::getObject().state(row->commandCode);
}

// With no target, a numbered flag is flipped; with a target, the screen is pushed and the flag is
// left alone. A negative flag number with no target does nothing and answers false.
bool OVPrefsViewController::finalizeSelection(OVPrefFlag flag, const std::string& notification,
                                              const std::shared_ptr<ViewController>& target, bool) {
  const bool numbered = OVPrefFlags::number(flag) >= 0;
  bool result = false;
  if (numbered && !target) {
    // The stored bit, not the reading the store's rules give (a flag barred
    // in spaceflight reads off there, yet the user can still turn it off).
    OVPrefs& prefs = OVPrefs::getObject();
    OVPrefSettings& stored = prefs.userSettings();
    if (stored.isOn(flag))
      prefs.turnOff(flag);
    else
      prefs.turnOn(flag);
    // Read back from the store rather than assumed, so the notification and the answer carry the
    // bit as it is now held. A flag that was off and is now on gives 1.
    result = stored.isOn(flag);
    OVSettingsStyle::saveNow();
    tableView().reloadData();
  }
  if (target) pushScreen(*this, target);
  // Posted after the save and reload. When a target was pushed, result is still false, so the
  // state sent is 0 whatever the stored bit is.
  if (numbered) {
    ov::NotificationCenter::defaultCenter().post(
        notification.empty() ? std::string(OVNotificationName::prefsChanged) : notification,
        OVFlagChangeInfo(flag, result ? 1 : 0));
  }
  return result;
}

void OVPrefsViewController::finalizeChooser(OVPrefFlag flag, const std::shared_ptr<ViewController>& chooser) {
  // A null chooser opens nothing, but the notification below still goes out.
  if (chooser) pushScreen(*this, chooser);
  if (OVPrefFlags::number(flag) >= 0)
    ov::NotificationCenter::defaultCenter().post(OVNotificationName::prefsChanged, OVFlagChangeInfo(flag, 0));
}

void OVPrefsViewController::pushScreen(ViewController& from, const std::shared_ptr<ViewController>& screen) {
  NavigationController* nav = from.navigationController();
  if (!nav || !screen) return;
  nav->pushViewController(screen, true);  // the screen hears that it appears
}
