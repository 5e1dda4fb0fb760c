#include "settings/OVImageListController.h"

#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "layers/CGLLensFlare.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"
#include "settings/OVChooserStyle.h"

using namespace ov::kit;
using OVChooserStyle::prefsColor;

namespace {

// The array of a bundle property list; empty when missing or not an array.
ov::Array readList(const std::string& resource) {
  const std::string path = ov::Paths::resourcePath(resource);
  if (path.empty()) return {};
  auto value = ov::PropertyList::readFile(path);
  if (!value || !value->isArray()) return {};
  return *value->array();
}

std::shared_ptr<TableView> plainTable() {
  auto table = std::make_shared<TableView>(Rect{0, 0, 320, 480});
  table->setSeparatorColor(Color::clear());
  table->setBackgroundColor(prefsColor(5, Color::black()));
  table->setAutoresizingMask(FlexibleSize);
  return table;
}

const ov::Dict* rowDict(const ov::Array& rows, int row) {
  return row >= 0 && row < static_cast<int>(rows.size()) ? rows[row].dict() : nullptr;
}

}  // namespace

// --- the picture cell ---

OVImageWithCheckCell::OVImageWithCheckCell() : TableViewCell(TableViewCellStyle::Default, kIdentifier) {
  m_MainImageView = std::make_shared<ImageView>();
  m_CheckImageView = std::make_shared<ImageView>();
  m_CheckImageView->setHidden(true);
  contentView().addSubview(m_MainImageView);
  contentView().addSubview(m_CheckImageView);
  setSelectionShown(false);
}

void OVImageWithCheckCell::setMainImage(const std::string& name) { m_MainImageView->setImage(Bitmap::named(name)); }

void OVImageWithCheckCell::setSelectedState(bool on) {
  if (!on) {
    m_CheckImageView->setHidden(true);
    return;
  }
  const bool night = OVPrefs::getObject().isOn(OVPrefFlag::NightVision);
  m_CheckImageView->setImage(Bitmap::named(night ? "check-accessory-red.png" : "check-accessory-blue.png"));
  m_CheckImageView->setHidden(false);
}

bool OVImageWithCheckCell::checkShown() const { return !m_CheckImageView->isHidden(); }  // offered

void OVImageWithCheckCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const Rect b = contentView().bounds();
  m_MainImageView->setFrame({8, 5, std::min(200.0f, b.width - 50), b.height - 10});
  m_CheckImageView->setFrame({b.width - 36, b.height / 2 - 14, 28, 28});
}

// --- the list ---

void OVImageListController::loadImageList(const std::string& resource, float cellHeight) {
  m_Array = readList(resource);
  m_CellHeight = cellHeight;
  if (m_TableView) m_TableView->reloadData();
}

void OVImageListController::loadView() {
  m_TableView = plainTable();
  m_TableView->setDataSource(this);
  m_TableView->setDelegate(this);
  m_View = m_TableView;
}

// --- the lens-flare chooser ---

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
  centre.post(OVNotificationName::lensFlareChanged, info);
  table.reloadData();
  centre.post(OVNotificationName::popToFront);
}

// --- the landscape chooser ---

OVLandscapeSelectorViewController::OVLandscapeSelectorViewController() {  // offered
  setTitle(ov::localized("Landscape"));
  m_Array = readList(getAppType() == 3 ? "landscape_ov3.plist" : "landscape_ov2.plist");
}

void OVLandscapeSelectorViewController::loadView() {  // offered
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

TableViewCell::Ptr OVLandscapeSelectorViewController::cellForRow(TableView& table, IndexPath path) {  // offered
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

void OVLandscapeSelectorViewController::didSelectRow(TableView& table, IndexPath path) {  // offered
  const ov::Dict* row = rowDict(m_Array, path.row);
  if (!row) return;
  const auto file = ov::getString(*row, "file");
  if (!file || file->empty()) return;
  m_LandscapeFile = *file;
  OVPrefs::getObject().setLandscapeFile(m_LandscapeFile);  // saves, and marks the horizon for reloading
  table.reloadData();
}
