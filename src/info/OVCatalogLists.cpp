#include "info/OVCatalogLists.h"

#include "catalogue/SkyObject.h"
#include "catalogue/OVAsterismData.h"
#include "catalogue/OVConstData.h"
#include "catalogue/OVNamedStarData.h"
#include "catalogue/OVOtherData.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVPrefsManager.h"
#include "core/OVUtilsMisc.h"
#include "info/OVDataPaneManager.h"
#include "layers/CGLDSOCollection.h"
#include "layers/CGLMeteorShowers.h"
#include "layers/CGLStarGlobeTerravue.h"
#include "layers/OVDSOManager.h"
#include "layers/StarInfoBuilder.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Singleton.h"

namespace {

void aim(const ObjectRecord& record) {
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::aimRADecl, record);
}

template <class Vector>
std::vector<ObjectRecord*> pointersTo(Vector& records) {
  std::vector<ObjectRecord*> out;
  out.reserve(records.size());
  for (auto& r : records) out.push_back(&r);
  return out;
}

OVDataPaneManager& panes() { return OVDataPaneManager::getObject(); }

}  // namespace

void OVCatalogListsResetForTesting() {
  ov::Singleton<OVConstFindViewController>::reset();
  ov::Singleton<OVAsterismFindViewController>::reset();
  ov::Singleton<OVNamedStarViewController>::reset();
  ov::Singleton<OVMeteorFindViewController>::reset();
  ov::Singleton<OVOtherStuffViewController>::reset();
}

// ------------------------------------------------------------ constellations

std::shared_ptr<OVConstFindViewController> OVConstFindViewController::getObject() {
  return ov::Singleton<OVConstFindViewController>::getShared();
}

void OVConstFindViewController::viewDidLoad() {
  OVObjectListParentFindViewController::viewDidLoad();
  observeListNotifications();
  m_ContentArray = pointersTo(OVConstData::getObject().getArray());
  getConsolidatedArray();
  configureSections();
  setTitle(ov::localized("Constellations"));
}

void OVConstFindViewController::didSelectRow(ov::kit::TableView&, ov::kit::IndexPath p) {
  const ObjectRecord* r = recordAt(p);
  if (!r) return;
  OVUtilsMisc::turnOnObjectsByClass(OVDataTypeConstellation);
  aim(*r);
}

void OVConstFindViewController::selectAccessory(const ObjectRecord& record, ov::kit::TableViewCell&) {
  auto pane = panes().getConstDataViewController(false);
  pane->registerDictionary(record);
  push(pane);
}

// ------------------------------------------------------------ asterisms

std::shared_ptr<OVAsterismFindViewController> OVAsterismFindViewController::getObject() {
  return ov::Singleton<OVAsterismFindViewController>::getShared();
}

void OVAsterismFindViewController::viewDidLoad() {
  OVObjectListParentFindViewController::viewDidLoad();
  observeListNotifications();
  m_ContentArray = pointersTo(OVAsterismData::getObject().getArray());
  getConsolidatedArray();
  setTitle(ov::localized("Asterisms"));
}

void OVAsterismFindViewController::didSelectRow(ov::kit::TableView&, ov::kit::IndexPath p) {
  const ObjectRecord* r = recordAt(p);
  if (!r) return;
  OVUtilsMisc::turnOnObjectsByClass(OVDataTypeAsterism);
  aim(*r);
}

void OVAsterismFindViewController::selectAccessory(const ObjectRecord& record, ov::kit::TableViewCell&) {
  auto pane = panes().getAsterismDataViewController(false);
  pane->registerDictionary(record);
  push(pane);
}

// ------------------------------------------------------------ named stars

std::shared_ptr<OVNamedStarViewController> OVNamedStarViewController::getObject() {
  return ov::Singleton<OVNamedStarViewController>::getShared();
}

void OVNamedStarViewController::viewDidLoad() {
  OVObjectListParentFindViewController::viewDidLoad();
  m_ContentArray = pointersTo(OVNamedStarData::getObject().getArray());
  getConsolidatedArray();
  configureSections();
  setTitle(ov::localized("Stars"));
  observeListNotifications();
}

void OVNamedStarViewController::didSelectRow(ov::kit::TableView&, ov::kit::IndexPath p) {
  const ObjectRecord* r = recordAt(p);
  if (!r) return;
  OVUtilsMisc::turnOnObjectsByClass(OVDataTypeStar);
  aim(*r);
}

void OVNamedStarViewController::selectAccessory(const ObjectRecord& record, ov::kit::TableViewCell&) {
  const int64_t identifier = SkyObject::fromRecord(record).uuid;
  ExtendedStarRecordBytes bytes{};
  const CGLStarGlobeTerravue* globe = CGLStarGlobeTerravue::getStarGlobe();
  if (globe && identifier > 0 && globe->readExtendedRecord(identifier, bytes)) {
    StarInfoBuilder builder;
    builder.buildStarInfo(identifier, bytes);
    auto pane = panes().getStarPIDataViewController(false);
    pane->registerDictionary(builder.getDictionary());
    push(pane);
    return;
  }
  // No extended record: the catalogue's own record, in the general pane.
  auto pane = panes().getMiscDataViewController(false);
  pane->registerDictionary(record);
  push(pane);
}

// ------------------------------------------------------------ meteor showers

std::shared_ptr<OVMeteorFindViewController> OVMeteorFindViewController::getObject() {
  return ov::Singleton<OVMeteorFindViewController>::getShared();
}

OVMeteorFindViewController::OVMeteorFindViewController() { m_TrayStyle = 2; }  // offered

void OVMeteorFindViewController::viewDidLoad() {
  OVObjectListParentFindViewController::viewDidLoad();
  observeListNotifications();
  m_ContentArray = pointersTo(CGLMeteorShowers::getObject().getArray());
  getConsolidatedArray();
}

void OVMeteorFindViewController::didSelectRow(ov::kit::TableView&, ov::kit::IndexPath p) {
  OVUtilsMisc::turnOnObjectsByClass(OVDataTypeMeteorShower);
  if (const ObjectRecord* r = recordAt(p)) aim(*r);
}

void OVMeteorFindViewController::selectAccessory(const ObjectRecord& record, ov::kit::TableViewCell&) {
  auto pane = panes().getMeteorDataViewController(false);
  pane->registerDictionary(record);
  push(pane);
}

// ------------------------------------------------------------ deep sky

void OVDSOFindViewController::registerWithDSOManager() {
  OVDSOManager::setFindListFactory([](CGLDSOCollection& collection, const std::string& title) {
    auto list = std::make_shared<OVDSOFindViewController>();
    list->registerCollection(collection, title);
    return std::static_pointer_cast<ov::kit::ViewController>(list);
  });
}

void OVDSOFindViewController::registerCollection(CGLDSOCollection& collection, const std::string& title) {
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
  return p.row >= 0 ? m_Collection->objectAtIndex(static_cast<size_t>(p.row)) : nullptr;
}

std::optional<int64_t> OVDSOFindViewController::recordUUID(ov::kit::IndexPath p) const {
  if (!m_Collection) return OVObjectListParentFindViewController::recordUUID(p);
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
    if (uuid && index.count(*uuid)) mergeWithAttributes(*m_Collection->objectAtIndex(i), index);
  }
}

void OVDSOFindViewController::didSelectRow(ov::kit::TableView&, ov::kit::IndexPath p) {
  OVUtilsMisc::turnOnObjectsByClass(OVDataTypeDSO);
  const ObjectRecord* r = recordAt(p);
  if (!r) return;
  OVPrefsManager::getObject().turnOff(OVPrefFlag::Clear, OVNotificationName::clearskies);
  aim(*r);
}

void OVDSOFindViewController::selectAccessory(const ObjectRecord& record, ov::kit::TableViewCell&) {
  auto pane = panes().getDSODataViewController(false);
  pane->registerDictionary(record, m_Collection ? m_Collection->getCatalog() : std::string());
  push(pane);
}

// ------------------------------------------------------------ other objects

std::shared_ptr<OVOtherStuffViewController> OVOtherStuffViewController::getObject() {
  return ov::Singleton<OVOtherStuffViewController>::getShared();
}

OVOtherStuffViewController::OVOtherStuffViewController()
    : OVSimpleListViewController1(pointersTo(OVOtherData::getObject().getArray()), "othercoolobjects") {}

void OVOtherStuffViewController::loadView() {
  OVSimpleListViewController1::loadView();
  setTitle(ov::localized("Other cool stuff"));
  m_DataViewController = panes().getMiscDataViewController(false);
  ov::kit::TableView& table = tableView();
  table.setSeparatorColor(ov::kit::Color::clear());
  table.setAlpha(1);
  table.reloadData();
  m_Observer.observe({OVNotificationName::orientationChanged},
                     [this](const ov::Notification&) { tableView().reloadData(); });
}

void OVOtherStuffViewController::didSelectRow(ov::kit::TableView& table, ov::kit::IndexPath p) {
  OVSimpleListViewController1::didSelectRow(table, p);
  OVPrefs::getObject().turnOn(OVPrefFlag::OtherObjects);
}
