/*
 * Shows a table with one row for each datum a star tag can carry, and lets a tap leave at most one
 * of them chosen. A static list supplies titles, commands and kind values; loadView copies it into
 * m_MenuList, and the table then asks this controller for its rows. A tap runs from didSelectRow
 * to choose, which rewrites the flags in OVPrefs, saves and reloads, so the check mark is drawn
 * from the store and not from state held here.
 */
#include "settings/OVStarPrefsMinitagViewController.h"

#include "core/OVPrefs.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Singleton.h"
#include "settings/OVPrefsCell2.h"
#include "settings/OVSettingsStyle.h"

using namespace ov::kit;

namespace {
const std::vector<OVStarPrefsMinitagViewController::Row>& kinds() {
  // The kinds are separate bits and do not follow the row order: the Latin form is 4, the Greek
  // form below it 2. A row's position therefore cannot stand in for its kind, which kindOf finds
  // by command.
  static const std::vector<OVStarPrefsMinitagViewController::Row> rows = {
      {"Magnitude", "magnitude", "Show the magnitudes of each star", 1},
      {"Bayer Number-Latin form", "bayerLatinID", "Shows the Latin form (i.e. \"bet Ori\")", 4},
      {"Bayer Number-Greek form", "bayerGreekID", "Shows the Greek form (i.e. \"\u03B2 Ori\")", 2},
      {"Distance", "distance", "Shows the distance in light-years", 8},
      {"Henry Draper Number", "hd_num", "Shows the Henry Draper ID", 16},
      {"SAO Number", "saoID", "Shows the SAO ID", 32},
  };
  return rows;
}
}  // namespace

std::shared_ptr<OVStarPrefsMinitagViewController> OVStarPrefsMinitagViewController::getObject() {
  return ov::Singleton<OVStarPrefsMinitagViewController>::getShared();
}

void OVStarPrefsMinitagViewController::resetForTesting() { ov::Singleton<OVStarPrefsMinitagViewController>::reset(); }

int OVStarPrefsMinitagViewController::kindOf(const std::string& command) {
  for (const auto& r : kinds())
    if (r.command == command) return r.kind;
  return 0;
}

OVStarPrefsMinitagViewController::OVStarPrefsMinitagViewController() { setTitle(ov::localized("Minitags")); }

OVStarPrefsMinitagViewController::~OVStarPrefsMinitagViewController() {
  // The table holds this object as a plain pointer in both roles and may have other owners, so
  // both are cleared before this object goes. m_Table is null if loadView never ran.
  if (m_Table) {
    m_Table->setDataSource(nullptr);
    m_Table->setDelegate(nullptr);
  }
}

void OVStarPrefsMinitagViewController::loadView() {
  m_Table = View::make<TableView>(Rect{0, 0, 320, 6 * 54});
  m_Table->setAutoresizingMask(FlexibleSize);
  m_View = m_Table;
  // Filled before the table gets its data source, because numberOfRows answers with this list's
  // size.
  m_MenuList = kinds();
  m_Table->setDataSource(this);
  m_Table->setDelegate(this);
  m_Table->setRowHeight(54);
  m_Table->setBackgroundColor(OVSettingsStyle::prefsColor(5));
  m_Table->setSeparatorColor(OVSettingsStyle::prefsColor(2));
  m_Table->reloadData();
}

TableView& OVStarPrefsMinitagViewController::tableView() {
  // m_Table is null until loadView has run, so the view is asked for before the pointer is used.
  view();
  return *m_Table;
}

void OVStarPrefsMinitagViewController::viewWillAppear(bool animated) {
  OVParentTableViewController::viewWillAppear(animated);
  tableView().reloadData();
}

TableViewCell::Ptr OVStarPrefsMinitagViewController::cellForRow(TableView& table, IndexPath path) {
  auto cell = std::dynamic_pointer_cast<OVPrefsCell2>(table.dequeueReusableCell(OVPrefsCell2::kReuseIdentifier));
  if (!cell) cell = OVPrefsCell2::makeCell();
  if (path.row < 0 || path.row >= static_cast<int>(m_MenuList.size())) return cell;
  const Row& row = m_MenuList[static_cast<size_t>(path.row)];
  cell->init();
  cell->itemLabel().setText(row.title);
  cell->descLabel().setText(row.description);
  cell->setEnabled(true);
  const int kind = kindOf(row.command);
  cell->setAccessory(kind != 0 && OVPrefs::getObject().isStarTagOn(kind) ? OVPrefsCell2::kCheck : OVPrefsCell2::kNone);
  cell->setBackgroundColor(Color::clear());
  return cell;
}

void OVStarPrefsMinitagViewController::choose(const std::string& command) {
  const int c = kindOf(command);
  if (c != 0) {
    OVPrefs& prefs = OVPrefs::getObject();
    // Read before the flags are cleared, to tell a second tap from a new choice. With 2 stored,
    // choosing kind 2 clears it and stops at 0, while choosing kind 8 clears it and then sets 8.
    const uint32_t d = prefs.getStarTagFlags();
    prefs.setStarTags(0);
    if (static_cast<uint32_t>(c) != d) prefs.setStarTags(static_cast<uint32_t>(c));
    OVSettingsStyle::saveNow();
  }
  tableView().reloadData();
}

void OVStarPrefsMinitagViewController::didSelectRow(TableView& table, IndexPath path) {
  table.deselectRow(path, false);
  if (path.row < 0 || path.row >= static_cast<int>(m_MenuList.size())) return;
  choose(m_MenuList[static_cast<size_t>(path.row)].command);
}
