// offered file: the landscape chooser is built and tested, but no settings row opens it yet.
#include "settings/OVLandscapeSelectorViewController.h"

#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/Label.h"
#include "settings/OVChooserStyle.h"

using namespace ov::kit;
using OVChooserStyle::plainTable;
using OVChooserStyle::prefsColor;
using OVChooserStyle::readList;
using OVChooserStyle::rowDict;

OVLandscapeSelectorViewController::OVLandscapeSelectorViewController() {
  setTitle(ov::localized("Landscape"));
  m_Array = readList(getAppType() == 3 ? "landscape_ov3.plist" : "landscape_ov2.plist");
}

void OVLandscapeSelectorViewController::loadView() {
  m_TableView = plainTable();
  m_TableView->setDataSource(this);
  m_TableView->setDelegate(this);
  m_View = m_TableView;
  m_LandscapeFile = OVPrefs::getObject().getLandscapeFile();
}

void OVLandscapeSelectorViewController::viewWillAppear(bool animated) {
  OVParentTableViewController::viewWillAppear(animated);
  m_LandscapeFile = OVPrefs::getObject().getLandscapeFile();
  if (m_TableView) m_TableView->reloadData();
}

TableViewCell::Ptr OVLandscapeSelectorViewController::cellForRow(TableView& table, IndexPath path) {
  TableViewCell::Ptr cell = table.dequeueReusableCell("MyIdentifier");
  if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "MyIdentifier");
  const ov::Dict* row = rowDict(m_Array, path.row);
  cell->textLabel().setText(row ? ov::localized(ov::getString(*row, "displayname").value_or("")) : "");
  cell->textLabel().setTextColor(prefsColor(3, Color::white(1)));
  const bool inUse = row && ov::getString(*row, "file").value_or("") == m_LandscapeFile;
  cell->setAccessoryType(inUse ? TableViewCellAccessory::Checkmark : TableViewCellAccessory::None);
  cell->setSelectionShown(false);
  return cell;
}

void OVLandscapeSelectorViewController::didSelectRow(TableView& table, IndexPath path) {
  const ov::Dict* row = rowDict(m_Array, path.row);
  if (!row) return;
  const auto file = ov::getString(*row, "file");
  if (!file || file->empty()) return;
  m_LandscapeFile = *file;
  OVPrefs::getObject().setLandscapeFile(m_LandscapeFile);  // saves, and marks the horizon for reloading
  table.reloadData();
}
