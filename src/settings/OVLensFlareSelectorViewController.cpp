/*
 * Builds the chooser's rows from the dictionaries loaded out of LensFlare.plist and announces a
 * tap by notification, without setting the style itself. Each row built asks CGLLensFlare for the
 * current style, so a reload is what moves the check mark.
 */
#include "settings/OVLensFlareSelectorViewController.h"

#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "layers/CGLLensFlare.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "settings/OVChooserStyle.h"
#include "settings/OVImageWithCheckCell.h"

using namespace ov::kit;
using OVChooserStyle::prefsColor;
using OVChooserStyle::rowDict;

OVLensFlareSelectorViewController::OVLensFlareSelectorViewController() {
  setTitle(ov::localized("Lens Flare"));
  loadImageList("LensFlare.plist", kRowHeight);
}

void OVLensFlareSelectorViewController::viewWillAppear(bool animated) {
  OVParentTableViewController::viewWillAppear(animated);
  tableView().reloadData();
}

TableViewCell::Ptr OVLensFlareSelectorViewController::cellForRow(TableView& table, IndexPath path) {
  auto cell =
      std::dynamic_pointer_cast<OVImageWithCheckCell>(table.dequeueReusableCell(OVImageWithCheckCell::kIdentifier));
  if (!cell) cell = std::make_shared<OVImageWithCheckCell>();
  const ov::Dict* row = rowDict(m_Array, path.row);
  cell->setMainImage(row ? ov::getString(*row, "thumbnail").value_or("") : "");
  const auto id = row ? ov::getInt(*row, "id") : std::nullopt;
  // A row with no dictionary or no id stays unchecked; the test on id also guards the dereference.
  cell->setSelectedState(id && *id == CGLLensFlare::getObject().getCurrentLensFlareStyle());
  cell->setBackgroundColor(prefsColor(33, Color::clear()));
  return cell;
}

void OVLensFlareSelectorViewController::didSelectRow(TableView& table, IndexPath path) {
  const ov::Dict* row = rowDict(m_Array, path.row);
  if (!row) return;
  m_SelectedCell = path.row;
  const ov::Dict info = *row;  // the row's own dictionary travels
  auto& centre = ov::NotificationCenter::defaultCenter();
  // Posted before the reload, so a style that an observer sets during the post is already the one
  // the rebuilt rows compare with.
  centre.post(OVNotificationName::lensFlareChanged, info);
  table.reloadData();
  centre.post(OVNotificationName::popToFront);
}
