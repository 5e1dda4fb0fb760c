#include "info/OVMonthlyGuide.h"

#include "catalogue/OVAsterismData.h"
#include "catalogue/OVCatalogLookup.h"
#include "catalogue/OVConstData.h"
#include "catalogue/OVNamedStarData.h"
#include "catalogue/OVOtherData.h"
#include "catalogue/PlanetsAndMoonsTable.h"
#include "core/OVError.h"
#include "core/OVNotificationName.h"
#include "core/OVState.h"
#include "core/OVUtilsMisc.h"
#include "info/OVDataPaneManager.h"
#include "info/OVInfoStyle.h"
#include "layers/CGLMeteorShowers.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Singleton.h"

using ov::kit::Color;

namespace {

constexpr int64_t kSunUUID = 100, kMercuryUUID = 199, kVenusUUID = 299;
constexpr double kNearSunDusk = 0.333, kDusk = 0.75;

std::vector<ov::Dict> readDicts(const char* name) {
  std::vector<ov::Dict> out;
  const std::string path = ov::Paths::resourcePath(name, "plist");
  const std::optional<ov::Value> list = path.empty() ? std::nullopt : ov::PropertyList::readFile(path);
  const ov::Array* a = list ? list->array() : nullptr;
  if (!a) {
    OV_LOG_ERROR("info: the guide table \"%s.plist\" is missing or not a list", name);
    return out;
  }
  for (const ov::Value& v : *a)
    if (const ov::Dict* d = v.dict()) out.push_back(*d);
  return out;
}

int64_t integer(const ov::Dict& d, const char* key) { return ov::getInt(d, key).value_or(0); }

std::optional<ObjectRecord> copyOf(const ObjectRecord* r) { return r ? std::optional<ObjectRecord>(*r) : std::nullopt; }

// Counts an item type under its section.
int sectionOfType(int64_t type) {
  switch (type) {
    case OVDataTypeMeteorShower: return OVMonthlyGuideViewController::kShowers;
    case OVDataTypePlanet: return OVMonthlyGuideViewController::kPlanets;
    case OVDataTypeDSO: return OVMonthlyGuideViewController::kDSO;
    case OVDataTypeNamedStar: return OVMonthlyGuideViewController::kStars;
    case OVDataTypeConstellation: return OVMonthlyGuideViewController::kConstellations;
    case OVDataTypeAsterism:
    case OVDataTypeOther: return OVMonthlyGuideViewController::kOthers;
    default: return -1;
  }
}

}  // namespace

// ------------------------------------------------------------ data

OVMonthlySkyLightsData& OVMonthlySkyLightsData::getObject() {  // offered
  return ov::Singleton<OVMonthlySkyLightsData>::get([] { return new OVMonthlySkyLightsData; });
}

void OVMonthlySkyLightsData::resetForTesting() { ov::Singleton<OVMonthlySkyLightsData>::reset(); }

OVMonthlySkyLightsData::OVMonthlySkyLightsData()  // offered
    : m_Array(readDicts("monthly_guide")), m_PlanetArray(readDicts("monthly_guide_planets")) {
  addPlanets();
}

const ov::Dict* OVMonthlySkyLightsData::getListForMonth(size_t month) const {  // offered
  return month < m_Array.size() ? &m_Array[month] : nullptr;
}

namespace {

const ov::Array* itemsOf(const ov::Dict* month) {
  const ov::Value* objects = month ? ov::find(*month, "objects") : nullptr;
  return objects ? objects->array() : nullptr;
}

}  // namespace

void OVMonthlySkyLightsData::getSummaryListForMonth(size_t month, ov::Array& out, int type,  // offered
                                                    size_t maxPerType) const {
  const ov::Array* items = itemsOf(getListForMonth(month));
  if (!items) return;
  size_t taken = 0;
  for (const ov::Value& item : *items) {
    if (taken >= maxPerType) break;
    const ov::Dict* d = item.dict();
    if (!d || ov::getInt(*d, "type").value_or(-1) != type) continue;
    out.push_back(item);
    ++taken;
  }
}

const ov::Dict* OVMonthlySkyLightsData::getDataForItem(size_t month, int itemID) {  // offered
  const ov::Array* items = itemsOf(getListForMonth(month));
  if (!items || items->empty()) return nullptr;
  const long n = static_cast<long>(items->size());
  long next = 0;
  if (itemID == -1)
    next = m_Cursor + 1;
  else if (itemID == -2)
    next = m_Cursor < 0 ? n - 1 : m_Cursor - 1;
  else
    next = static_cast<long>(itemID) + 1;
  m_Cursor = ((next % n) + n) % n;
  m_CurrentObject = (*items)[static_cast<size_t>(m_Cursor)].dict();
  return m_CurrentObject;
}

bool OVMonthlySkyLightsData::isVisibleInEvening(double rise, double set, double sunSet, bool nearSun) {  // offered
  const double dusk = sunSet + (nearSun ? kNearSunDusk : kDusk);
  const double setAfter = set < rise ? set + 24 : set;
  return (rise < 24 && rise > dusk) || (rise < dusk && setAfter > 24) || (setAfter < 24 && setAfter > dusk);
}

void OVMonthlySkyLightsData::addPlanets() {  // offered
  Date_str date;
  getSkyDateStr(date);
  if (date.month < 1 || static_cast<size_t>(date.month) > m_Array.size()) return;
  ov::Dict& month = m_Array[static_cast<size_t>(date.month - 1)];
  ov::Value& objects = month["objects"];
  if (!objects.array()) objects = ov::Array{};
  ov::Array items = *objects.array();
  const PlanetsAndMoonsTable& table = PlanetsAndMoonsTable::instance();
  const ObjectRecord* sun = table.getRowWithUUID(static_cast<int32_t>(kSunUUID));
  const double sunSet = sun ? ov::getDouble(*sun, "setvalue").value_or(0) : 0;
  size_t at = 0;
  for (const ov::Value& v : items)
    if (const ov::Dict* d = v.dict(); d && integer(*d, "type") == OVDataTypeMeteorShower) ++at;
  // Each planet item names its body by uuid; every one is inserted at the
  // same place, so they stand in reverse order right after the showers.
  for (const ov::Dict& planet : m_PlanetArray) {
    const int64_t uuid = integer(planet, "id");
    const ObjectRecord* row = table.getRowWithUUID(static_cast<int32_t>(uuid));
    const double rise = row ? ov::getDouble(*row, "risevalue").value_or(0) : 0;
    const double set = row ? ov::getDouble(*row, "setvalue").value_or(0) : 0;
    if (isVisibleInEvening(rise, set, sunSet, uuid == kMercuryUUID || uuid == kVenusUUID))
      items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), ov::Value(planet));
  }
  objects = std::move(items);
}

std::optional<ObjectRecord> OVMonthlySkyLightsData::getFullDataForItem(  // offered
    int type, int64_t id, int catalogID) {
  const int32_t n = static_cast<int32_t>(id);
  switch (type) {
    case OVDataTypeDSO: {
      auto r = copyOf(OVCatalogLookup::instance().getDataForCatalogNumber(n, catalogID));
      if (r) (*r)["type"] = 1;
      return r;
    }
    case OVDataTypeStar:
    case OVDataTypeNamedStar: return copyOf(OVNamedStarData::getObject().getDataForStar(n));
    case OVDataTypePlanet: return copyOf(PlanetsAndMoonsTable::instance().getRowWithUUID(n));
    case OVDataTypeConstellation: return copyOf(OVConstData::getObject().getDataForObject(n));
    case OVDataTypeAsterism: return copyOf(OVAsterismData::getObject().getDataForObject(n));
    case OVDataTypeMeteorShower: return copyOf(CGLMeteorShowers::getObject().getDictForIndex(n));
    case OVDataTypeOther: return copyOf(OVOtherData::getObject().getDataForObject(n));
    default: return std::nullopt;
  }
}

// ------------------------------------------------------------ guide screen

std::shared_ptr<OVMonthlyGuideViewController> OVMonthlyGuideViewController::getObject() {  // offered
  return ov::Singleton<OVMonthlyGuideViewController>::getShared();
}

void OVMonthlyGuideViewController::resetForTesting() { ov::Singleton<OVMonthlyGuideViewController>::reset(); }

void OVMonthlyGuideViewController::loadView() {  // offered
  TableViewController::loadView();
  ov::kit::TableView& table = tableView();
  table.setBackgroundColor(OVInfoStyle::ui(5, Color::rgba(0.05f, 0.07f, 0.12f)));
  table.setSeparatorColor(Color::clear());
  table.setRowHeight(OVSimpleListViewController1::kRowHeight);
  table.setSectionHeaderHeight(25);
  table.setHeaderBackgroundColor(OVInfoStyle::ui(1, Color::rgba(0.12f, 0.14f, 0.22f)));
  table.setHeaderTextColor(OVInfoStyle::ui(4, Color::white(0.95f)));
  table.reloadData();
}

void OVMonthlyGuideViewController::registerArray(const ov::Array& items, const std::string& month) {  // offered
  m_Array.clear();
  m_Counts.fill(0);
  std::array<std::vector<ov::Dict>, kSectionCount> bySection;
  for (const ov::Value& v : items) {
    const ov::Dict* d = v.dict();
    const int s = d ? sectionOfType(integer(*d, "type")) : -1;
    if (s < 0) continue;
    bySection[s].push_back(*d);
    ++m_Counts[s];
  }
  // The items in section order, whatever order the month stored them in.
  int total = 0;
  for (int s = 0; s < kSectionCount; ++s) {
    m_ObjectsIndices[s] = total;
    total += m_Counts[s];
    for (auto& d : bySection[s]) m_Array.push_back(std::move(d));
  }
  setTitle(month);
  if (isViewLoaded()) tableView().reloadData();
}

OVMonthlyGuideViewController::Section OVMonthlyGuideViewController::sectionAt(int shown) const {  // offered
  if (m_Counts[kPlanets] == 0 && shown >= kPlanets) ++shown;
  return static_cast<Section>(std::clamp(shown, 0, kSectionCount - 1));
}

int OVMonthlyGuideViewController::numberOfSections(ov::kit::TableView&) {  // offered
  return m_Counts[kPlanets] > 0 ? kSectionCount : kSectionCount - 1;
}

int OVMonthlyGuideViewController::numberOfRows(ov::kit::TableView&, int section) {  // offered
  return m_Counts[sectionAt(section)];
}

std::string OVMonthlyGuideViewController::titleForHeader(ov::kit::TableView&, int section) {  // offered
  static const char* const kTitles[] = {"Meteor Showers", "Planets",        "Deep-sky Objects",
                                        "Stars",          "Constellations", "Other"};
  return ov::localized(kTitles[sectionAt(section)]);
}

const ov::Dict* OVMonthlyGuideViewController::itemAt(ov::kit::IndexPath p) const {  // offered
  const Section s = sectionAt(p.section);
  if (p.row < 0 || p.row >= m_Counts[s]) return nullptr;
  return &m_Array[static_cast<size_t>(m_ObjectsIndices[s] + p.row)];
}

ov::kit::TableViewCell::Ptr OVMonthlyGuideViewController::cellForRow(  // offered
    ov::kit::TableView& table, ov::kit::IndexPath p) {
  auto reused = table.dequeueReusableCell("monthly_guide_items");
  auto cell = reused ? std::static_pointer_cast<OVSearchCenterCustomCell>(reused)
                     : ov::kit::View::make<OVSearchCenterCustomCell>(ov::kit::Rect{0, 0, 320, 40},
                                                                     "monthly_guide_items", this, 5);
  if (const ov::Dict* item = itemAt(p)) cell->registerDictionary(*item);
  return cell;
}

void OVMonthlyGuideViewController::didSelectRow(ov::kit::TableView&, ov::kit::IndexPath p) {  // offered
  const ov::Dict* item = itemAt(p);
  if (!item) return;
  const int type = static_cast<int>(integer(*item, "type"));
  const int catalog = ov::getString(*item, "catalog").value_or("") == "caldwell" ? OVCatalogLookup::kCaldwell
                                                                                 : OVCatalogLookup::kMessier;
  std::optional<ObjectRecord> full = OVMonthlySkyLightsData::getFullDataForItem(type, integer(*item, "id"), catalog);
  if (!full) {
    OVError::alert(ov::localized("Hey! Stop that!"), ov::localized("OK"));
    return;
  }
  OVUtilsMisc::turnOnObjectsByClass(type);
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::aimRADecl, *full);
}

void OVMonthlyGuideViewController::selectAccessory(const ObjectRecord& item, ov::kit::TableViewCell&) {  // offered
  const std::string catalog = ov::getString(item, "catalog").value_or("");
  const int catalogID = catalog == "messier" ? 1 : catalog == "caldwell" ? 3 : 0;
  auto pane = OVDataPaneManager::getObject().getDataPaneForItem(static_cast<int>(integer(item, "type")), catalogID,
                                                                integer(item, "id"), false);
  if (pane && navigationController()) navigationController()->pushViewController(pane, true);
}

// ------------------------------------------------------------ month list

std::shared_ptr<OVMonthListViewController> OVMonthListViewController::getObject() {  // offered
  return ov::Singleton<OVMonthListViewController>::getShared();
}

void OVMonthListViewController::resetForTesting() { ov::Singleton<OVMonthListViewController>::reset(); }

void OVMonthListViewController::loadView() {  // offered
  TableViewController::loadView();
  setTitle("Monthly Highlights");
  ov::kit::TableView& table = tableView();
  table.setSeparatorColor(Color::clear());
  table.setBackgroundColor(OVInfoStyle::ui(5, Color::rgba(0.05f, 0.07f, 0.12f)));
  table.setRowHeight(30);
  m_Observer.observe({OVNotificationName::orientationChanged},
                     [this](const ov::Notification&) { tableView().reloadData(); });
  table.reloadData();
}

int OVMonthListViewController::numberOfRows(ov::kit::TableView&, int) {  // offered
  return static_cast<int>(OVMonthlySkyLightsData::getObject().getArray().size());
}

ov::kit::TableViewCell::Ptr OVMonthListViewController::cellForRow(  // offered
    ov::kit::TableView& table, ov::kit::IndexPath p) {
  auto reused = table.dequeueReusableCell("monthcell");
  auto cell = reused
                  ? std::static_pointer_cast<OVSearchCenterCustomCell>(reused)
                  : ov::kit::View::make<OVSearchCenterCustomCell>(ov::kit::Rect{0, 0, 320, 30}, "monthcell", this, 8);
  if (const ov::Dict* month = OVMonthlySkyLightsData::getObject().getListForMonth(static_cast<size_t>(p.row)))
    cell->registerDictionary(*month);
  return cell;
}

void OVMonthListViewController::open(const ov::Dict& month) {  // offered
  auto screen = OVMonthlyGuideViewController::getObject();
  const ov::Value* objects = ov::find(month, "objects");
  screen->registerArray(objects && objects->array() ? *objects->array() : ov::Array{},
                        ov::getString(month, "monthname").value_or(""));
  if (navigationController()) navigationController()->pushViewController(screen, true);
}

void OVMonthListViewController::didSelectRow(ov::kit::TableView&, ov::kit::IndexPath p) {  // offered
  if (const ov::Dict* month = OVMonthlySkyLightsData::getObject().getListForMonth(static_cast<size_t>(p.row)))
    open(*month);
}

void OVMonthListViewController::selectAccessory(const ObjectRecord& month, ov::kit::TableViewCell&) {  // offered
  open(month);
}
