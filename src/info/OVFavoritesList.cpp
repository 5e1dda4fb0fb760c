/*
 * Lists the user's favourites by joining stored marks with catalogue records. getConsolidatedArray
 * reads the marked rows, fetches records not yet held into m_Store, and fills m_ContentArray with
 * pointers to them in display order. The table's methods then work from those records: a tap
 * centres the sky on the object, the accessory opens its pane and the hamburger opens its menu.
 * refreshAttributes runs the same join again and redraws. The preparation methods at the end work
 * on rows passed in or queried separately, not on that array.
 */
#include "info/OVFavoritesList.h"

#include <optional>
#include <unordered_set>

#include "catalogue/SkyObject.h"
#include "catalogue/OVDSOUtilities.h"
#include "catalogue/OVDatabaseManager.h"
#include "catalogue/OVFavoritesManager.h"
#include "core/OVError.h"
#include "core/OVNotificationName.h"
#include "core/OVState.h"
#include "core/OVUtilsMisc.h"
#include "info/OVDataPaneManager.h"
#include "info/OVInfoStyle.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Singleton.h"

std::shared_ptr<OVFavoritesListViewController> OVFavoritesListViewController::getObject() {
  return ov::Singleton<OVFavoritesListViewController>::getShared();
}

void OVFavoritesListViewController::resetForTesting() { ov::Singleton<OVFavoritesListViewController>::reset(); }

void OVFavoritesListViewController::registerWithFavoritesManager() {
  // The list is obtained when the manager calls the maker, not at registration.
  OVFavoritesManager::setListControllerMaker(
      [] { return std::static_pointer_cast<ov::kit::ViewController>(OVFavoritesListViewController::getObject()); });
}

void OVFavoritesListViewController::viewDidLoad() {
  OVObjectListParentFindViewController::viewDidLoad();
  tableView().setSeparatorColor(OVInfoStyle::ui(2, ov::kit::Color::white(0.3f)));
  m_PlanetActionMenuDict.clear();
  setTitle(ov::localized("Favorites"));
  // Fills the list before notifications are observed, so there are rows to show without waiting
  // for a change.
  getConsolidatedArray();
  observeListNotifications();
}

void OVFavoritesListViewController::viewDidAppear() {
  // Tested on each appearance, so the alert comes back whenever the list is shown empty.
  if (!m_ContentArray.empty()) return;
  OVError::alert(ov::localized("No Favorites"), ov::localized("No Favorites have been selected"), ov::localized("OK"));
}

void OVFavoritesListViewController::getConsolidatedArray() {
  // Cleared before the read, so a failed read leaves an empty list and not the earlier one.
  m_ContentArray.clear();
  std::optional<std::vector<ObjectRecord>> rows = getAttributedObjectsFromSQL();
  if (!rows) return;
  // The marked rows in the table's order, one an object.
  std::vector<const ObjectRecord*> marked;
  std::unordered_set<int64_t> taken;
  std::vector<int64_t> unread;
  for (const ObjectRecord& row : *rows) {
    // The attribute table stores the mark as a number.
    if (!SkyObject::favoriteIn(row)) continue;
    const int64_t uuid = SkyObject::uuidIn(row).value_or(0);
    // Rows with uuids 7, 0, 7, 9 yield 7 and 9: values below 1 are dropped, and insert reports the
    // second 7 as already taken.
    if (uuid <= 0 || !taken.insert(uuid).second) continue;
    // Points into rows, so it is good only inside this method.
    marked.push_back(&row);
    if (!m_Store.count(uuid)) unread.push_back(uuid);
  }
  // A row shows the catalogue's record of its object, named as the catalogue
  // names it: another device's mark may carry no name, or none this
  // catalogue knows. A mark of an object the catalogue does not hold is left
  // out of the list (its row stays stored as it is). A record, once read, is
  // kept for the life of the list; a refresh only writes the marks over it.
  if (!unread.empty()) {
    OVDatabaseManager* catalogue = OVDatabaseManager::getObjectFactory(OVDatabaseManager::kCatalogueFilename);
    // Without a catalogue nothing new is stored, and the loop below passes over the marks that
    // have no record.
    if (catalogue)
      for (auto& [uuid, record] : catalogue->getDataWithUUIDs(unread))
        m_Store[uuid] = std::make_unique<ObjectRecord>(std::move(record));
  }
  for (const ObjectRecord* row : marked) {
    auto it = m_Store.find(SkyObject::uuidIn(*row).value_or(0));
    if (it == m_Store.end()) continue;
    ObjectRecord& record = *it->second;
    // The marks are made to match the row exactly. If it has "favorite" but no "viewed", the kept
    // record takes the first and loses the second; without the erase, a mark since removed would
    // linger from an earlier refresh.
    for (const char* key : {"favorite", "viewed", "locked"}) {
      if (const ov::Value* v = ov::find(*row, key))
        record[key] = *v;
      else if (auto found = record.find(key); found != record.end())
        record.erase(found);
    }
    // Each record is allocated on its own and owned by m_Store, so this pointer stays good while
    // the store grows.
    m_ContentArray.push_back(&record);
  }
}

int64_t OVFavoritesListViewController::getFavoriteItemCount() {  // offered
  // Not a cheap getter: it reads the marks again and rebuilds the list. Marks whose object the
  // catalogue does not hold are not counted.
  getConsolidatedArray();
  return static_cast<int64_t>(m_ContentArray.size());
}

void OVFavoritesListViewController::refreshAttributes() {
  getConsolidatedArray();
  // The list is brought up to date even with no view loaded; only the redraw is skipped, and
  // viewDidLoad builds the list again anyway.
  if (!isViewLoaded()) return;
  tableView().reloadSection(0);
}

ov::kit::TableViewCell::Ptr OVFavoritesListViewController::cellForRow(ov::kit::TableView& table, ov::kit::IndexPath p) {
  auto cell = OVObjectListParentFindViewController::cellForRow(table, p);
  // A row from the cloud may come without a name: no menu can be keyed or titled.
  const ObjectRecord* r = recordAt(p);
  // The static cast relies on the parent class handing out OVFindCustomCell rows.
  if (r && SkyObject::fromRecord(*r).names.best.value_or("").empty())
    std::static_pointer_cast<OVFindCustomCell>(cell)->showHamburger(false);
  return cell;
}

void OVFavoritesListViewController::didSelectRow(ov::kit::TableView&, ov::kit::IndexPath p) {
  const ObjectRecord* r = recordAt(p);
  if (!r) return;
  // Deep-sky objects have their layer turned on before the sky is centred; for other kinds the
  // layers stay as they are.
  if (SkyObject::fromRecord(*r).kind == OVDataTypeDSO) OVUtilsMisc::turnOnObjectsByClass(OVDataTypeDSO);
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::centerWithUUID, *r);
}

void OVFavoritesListViewController::selectAccessory(const ObjectRecord& record, ov::kit::TableViewCell&) {
  const int64_t uuid = SkyObject::uuidIn(record).value_or(0);
  OVDatabaseManager* db = OVDatabaseManager::getObjectFactory(OVDatabaseManager::kCatalogueFilename);
  // The pane gets a record read afresh by uuid, not the listed one with the marks written over it.
  // A uuid of 0 stands for none and skips the query.
  std::optional<ObjectRecord> full = db && uuid != 0 ? db->getDataWithUUID(uuid) : std::nullopt;
  if (!full) return;
  auto pane = OVDataPaneManager::getObject().getDataPane(SkyObject::fromRecord(*full).kind, true);
  // As with a missing catalogue or record, having no pane for the kind ends the tap with nothing
  // pushed.
  if (!pane) return;
  pane->registerDictionary(*full);
  push(pane);
}

void OVFavoritesListViewController::selectHamburger(OVFindCustomCell& cell) {
  const ObjectRecord* r = cell.getDictionary();
  if (!r) return;
  const std::string best = SkyObject::fromRecord(*r).names.best.value_or("");
  // The best name serves as both the menu's key and its title, so a nameless record opens no menu.
  if (best.empty()) return;
  m_PlanetActionMenuDict.open(*r, best, best, cell.getHamburgerButton(), view(),
                              getDeviceClass() == OVDeviceClassTablet);
}

// ------------------------------------------------------------ offered row preparation

namespace {

// Writes both display keys into the caller's row, replacing earlier values; a row without a best
// name gets an empty "displayname".
void prepare(ObjectRecord& row, const std::string& typeText) {
  row["displayname"] = OVFavoritesListViewController::bestName(row);
  row["displaytype"] = typeText;
}

}  // namespace

std::string OVFavoritesListViewController::bestName(const ObjectRecord& row) {
  return SkyObject::fromRecord(row).names.best.value_or("");
}

void OVFavoritesListViewController::setDSOCell(ObjectRecord& row) {  // offered
  // Runs before the class is read, because the facts are taken from the row as massageData leaves
  // it.
  if (OVDSOUtilities* dso = OVDSOUtilities::getObject(true)) dso->massageData(row);
  const std::string kind = SkyObject::fromRecord(row, OVDataTypeDSO).factsOr<DeepSkyFacts>().objectClass.value_or("");
  // An absent or empty class falls back to the localized general term.
  prepare(row, kind.empty() ? ov::localized("Deep-sky object") : kind);
}

void OVFavoritesListViewController::setStarCell(ObjectRecord& row) { prepare(row, ov::localized("Star")); }  // offered

void OVFavoritesListViewController::setConstCell(ObjectRecord& row) {  // offered
  prepare(row, ov::localized("Constellation"));
}

void OVFavoritesListViewController::setPlanetCell(OVFindCustomCell& cell, const ObjectRecord& row) {  // offered
  const std::string best = bestName(row);
  if (best.empty()) return;  // no name to key or title a menu with
  m_PlanetActionMenuDict.make(row, best, best);
  cell.showHamburger(true);
}

std::vector<ObjectRecord> OVFavoritesListViewController::getFavoritesFromSQL() {  // offered
  std::vector<ObjectRecord> out;
  OVDatabaseManager* db = OVDatabaseManager::getObjectFactory(OVDatabaseManager::kCatalogueFilename);
  if (!db) return out;
  // The query does the filtering and sorting itself, so this path neither joins with the attribute
  // marks nor touches m_Store.
  auto rows = db->loadDataFromDB(
      "SELECT ngcID, bestname, propername, safepropername, subClass, uuid, rating, datatype, RA_HHMMSS, "
      "DEC_DDMMSS, visualMag, longdesc, favorite, viewed, distanceKLY, constellationAbbr, objClass, sizeMxM, "
      "skyImageFile, mediumGeneralImage FROM DSO WHERE favorite = 1 ORDER BY bestname");
  // A failed query returns an empty vector, which the caller cannot tell from having no
  // favourites.
  if (!rows) return out;
  OVDSOUtilities* dso = OVDSOUtilities::getObject(true);
  for (ObjectRecord& row : *rows) {
    if (dso) dso->massageData(row);
    // The row is moved out, so it must be massaged before this and not used after it.
    out.push_back(std::move(row));
  }
  return out;
}
