/*
 * Builds the month list once, when the singleton is made: both guide tables are read, then the
 * planets up in the evening are merged into the sky date's month. Nothing here changes the list
 * after that, so the pointers handed out by the month and item lookups last as long as the object.
 * Stepping through items keeps one cursor and one current object, shared across months and
 * callers. Full records are copied from the separate catalogues and leave this state alone.
 */
#include "info/OVMonthlySkyLightsData.h"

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

namespace {

constexpr int64_t kSunUUID = 100, kMercuryUUID = 199, kVenusUUID = 299;
// Hours after sunset from which a body counts as an evening sight: about 20 minutes for the two
// near the Sun, 45 for the others.
constexpr double kNearSunDusk = 0.333, kDusk = 0.75;

// An unreadable table gives an empty list and a log line, so callers see a guide without months.
// Entries that are not dictionaries are dropped, and those after them move up one place.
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

std::optional<ObjectRecord> copyOf(const ObjectRecord* r) { return r ? std::optional<ObjectRecord>(*r) : std::nullopt; }

}  // namespace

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
  // Counts only matching items, so the limit applies to this type and not to the whole month; out
  // keeps what it already held.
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
  // Returns before the cursor or the current object is touched, so a month without items leaves
  // both as they were.
  if (!items || items->empty()) return nullptr;
  const long n = static_cast<long>(items->size());
  long next = 0;
  if (itemID == -1)
    next = m_Cursor + 1;
  else if (itemID == -2)
    next = m_Cursor < 0 ? n - 1 : m_Cursor - 1;
  else
    next = static_cast<long>(itemID) + 1;
  // C++ gives a negative remainder for a negative number, hence the added n. With 5 items, a step
  // back from 0 gives -1, then 4; a step on from 4 gives 5, then 0. The remainder also brings a
  // cursor left by a longer month back into range.
  m_Cursor = ((next % n) + n) % n;
  m_CurrentObject = (*items)[static_cast<size_t>(m_Cursor)].dict();
  return m_CurrentObject;
}

bool OVMonthlySkyLightsData::isVisibleInEvening(double rise, double set, double sunSet, bool nearSun) {  // offered
  const double dusk = sunSet + (nearSun ? kNearSunDusk : kDusk);
  // A set time before the rise belongs to the next day. With sunset at 18, dusk is 18.75: a body
  // rising at 14 and setting at 2 gets 26 and is visible, while one up from 6 to 18.5 is not,
  // unless it is near the Sun, where dusk is 18.333.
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
  // This is a count used as a position, so it lands right after the showers only while they lead
  // the month's list.
  size_t at = 0;
  for (const ov::Value& v : items)
    if (const ov::Dict* d = v.dict(); d && ov::getInt(*d, "type").value_or(0) == OVDataTypeMeteorShower) ++at;
  // Each planet item names its body by uuid; every one is inserted at the
  // same place, so they stand in reverse order right after the showers.
  for (const ov::Dict& planet : m_PlanetArray) {
    const int64_t uuid = ov::getInt(planet, "id").value_or(0);
    const ObjectRecord* row = table.getRowWithUUID(static_cast<int32_t>(uuid));
    // A body without a row gets 0 for both times, which fails the visibility test for a dusk after
    // hour 0, so it is left out.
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
      // Written on the copy, so the catalogue's own record keeps its fields.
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
