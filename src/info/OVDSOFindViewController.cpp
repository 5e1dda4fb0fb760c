/*
 * Shows one deep-sky collection as a flat list that reads its rows straight from the collection.
 * The factory makes a list and registers its collection, and the row methods then go there instead
 * of to the base class's array. Without a collection they fall back to the base class.
 */
#include "info/OVDSOFindViewController.h"

#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVPrefsManager.h"
#include "core/OVUtilsMisc.h"
#include "info/OVCatalogLists.h"
#include "info/OVDataPaneManager.h"
#include "layers/CGLDSOCollection.h"
#include "layers/OVDSOManager.h"

using OVCatalogLists::aim;
using OVCatalogLists::panes;

// Must run before the deep-sky manager is asked for a list, as it supplies the maker.
void OVDSOFindViewController::registerWithDSOManager() {
  OVDSOManager::setFindListFactory([](CGLDSOCollection& collection, const std::string& title) {
    auto list = std::make_shared<OVDSOFindViewController>();
    list->registerCollection(collection, title);
    return std::static_pointer_cast<ov::kit::ViewController>(list);
  });
}

void OVDSOFindViewController::registerCollection(CGLDSOCollection& collection, const std::string& title) {
  // Only the address is kept, so the collection must outlive the list.
  m_Collection = &collection;
  m_CollectionTitle = title;
  setTitle(title);
}

void OVDSOFindViewController::viewDidLoad() {
  OVObjectListParentFindViewController::viewDidLoad();
  observeListNotifications();
  getConsolidatedArray();
}

ObjectRecord* OVDSOFindViewController::recordAt(ov::kit::IndexPath p) const {
  if (!m_Collection) return OVObjectListParentFindViewController::recordAt(p);
  // A negative row gives null; the upper end is left to the collection.
  return p.row >= 0 ? m_Collection->objectAtIndex(static_cast<size_t>(p.row)) : nullptr;
}

std::optional<int64_t> OVDSOFindViewController::recordUUID(ov::kit::IndexPath p) const {
  if (!m_Collection) return OVObjectListParentFindViewController::recordUUID(p);
  // Reads the one field by its row, without asking for the whole record as recordAt() does.
  return p.row >= 0 ? m_Collection->recordNumber(static_cast<size_t>(p.row), "uuid") : std::nullopt;
}

size_t OVDSOFindViewController::recordCount() const {
  return m_Collection ? m_Collection->recordCount() : OVObjectListParentFindViewController::recordCount();
}

void OVDSOFindViewController::mergeAttributeRows(const std::vector<ObjectRecord>& rows) {
  if (!m_Collection) {
    OVObjectListParentFindViewController::mergeAttributeRows(rows);
    return;
  }
  const OVAttributeIndex index = indexAttributes(rows);
  const size_t n = m_Collection->recordCount();
  for (size_t i = 0; i < n; ++i) {
    const std::optional<int64_t> uuid = m_Collection->recordNumber(i, "uuid");
    // The uuid is checked first so that objectAtIndex() runs only for records with an attribute
    // row: three matches among 12,700 records fetch three.
    if (uuid && index.count(*uuid)) mergeWithAttributes(*m_Collection->objectAtIndex(i), index);
  }
}

void OVDSOFindViewController::didSelectRow(ov::kit::TableView&, ov::kit::IndexPath p) {
  // Runs before the record check, so the deep-sky class is turned on even when the path has no
  // record.
  OVUtilsMisc::turnOnObjectsByClass(OVDataTypeDSO);
  const ObjectRecord* r = recordAt(p);
  if (!r) return;
  OVPrefsManager::getObject().turnOff(OVPrefFlag::Clear, OVNotificationName::clearskies);
  aim(*r);
}

void OVDSOFindViewController::selectAccessory(const ObjectRecord& record, ov::kit::TableViewCell&) {
  auto pane = panes().getDSODataViewController(false);
  // Without a collection the catalogue is empty, and the picture path is then the image alone.
  pane->registerDictionary(record, m_Collection ? m_Collection->getCatalog() : std::string());
  push(pane);
}
