/*
 * Shows one month's objects in sections by type and leads from an item to the sky or to its data
 * pane. registerArray sorts the items into one flat array, m_Array, with a count and a start index
 * for each section, and the table methods read through these. An empty planets section is left
 * out, so the table's section numbers can differ from the Section values; sectionAt translates
 * them and must be used before any lookup by section.
 */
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
#include "info/OVMonthlySkyLightsData.h"
#include "layers/CGLMeteorShowers.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Singleton.h"

using ov::kit::Color;

namespace {

// Counts an item type under its section.
int sectionOfType(int64_t type) {
  switch (type) {
    case OVDataTypeMeteorShower: return OVMonthlyGuideViewController::kShowers;
    case OVDataTypePlanet: return OVMonthlyGuideViewController::kPlanets;
    case OVDataTypeDSO: return OVMonthlyGuideViewController::kDSO;
    case OVDataTypeNamedStar: return OVMonthlyGuideViewController::kStars;
    case OVDataTypeConstellation: return OVMonthlyGuideViewController::kConstellations;
    // Asterisms and other objects share one section.
    case OVDataTypeAsterism:
    case OVDataTypeOther: return OVMonthlyGuideViewController::kOthers;
    // Tells registerArray to leave the item out.
    default: return -1;
  }
}

}  // namespace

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

// Replaces the former month completely. Items are first collected by section, which keeps their
// stored order within each one, and then joined into m_Array.
void OVMonthlyGuideViewController::registerArray(const ov::Array& items, const std::string& month) {  // offered
  m_Array.clear();
  m_Counts.fill(0);
  std::array<std::vector<ov::Dict>, kSectionCount> bySection;
  for (const ov::Value& v : items) {
    const ov::Dict* d = v.dict();
    // An entry that is not a dictionary gets -1 and is dropped below; one without a type is looked
    // up as type 0.
    const int s = d ? sectionOfType(ov::getInt(*d, "type").value_or(0)) : -1;
    if (s < 0) continue;
    bySection[s].push_back(*d);
    ++m_Counts[s];
  }
  // The items in section order, whatever order the month stored them in.
  int total = 0;
  for (int s = 0; s < kSectionCount; ++s) {
    // The start is the number of items in the sections before it: counts of 2, 0 and 3 give starts
    // of 0, 2 and 2.
    m_ObjectsIndices[s] = total;
    total += m_Counts[s];
    for (auto& d : bySection[s]) m_Array.push_back(std::move(d));
  }
  setTitle(month);
  // Before the view is loaded there is no table to refresh; loadView reloads it later from the
  // arrays filled here.
  if (isViewLoaded()) tableView().reloadData();
}

OVMonthlyGuideViewController::Section OVMonthlyGuideViewController::sectionAt(int shown) const {  // offered
  // With no planets, a shown index of kPlanets or higher moves up by one, so the place of the
  // planets goes to the section after them. Lower indices stay as they are.
  if (m_Counts[kPlanets] == 0 && shown >= kPlanets) ++shown;
  // Keeps the result a valid index for the counts, the starts and the titles, whatever number
  // comes in.
  return static_cast<Section>(std::clamp(shown, 0, kSectionCount - 1));
}

int OVMonthlyGuideViewController::numberOfSections(ov::kit::TableView&) {  // offered
  // Only the planets section disappears when empty; the others keep their header with no rows.
  return m_Counts[kPlanets] > 0 ? kSectionCount : kSectionCount - 1;
}

int OVMonthlyGuideViewController::numberOfRows(ov::kit::TableView&, int section) {  // offered
  return m_Counts[sectionAt(section)];
}

std::string OVMonthlyGuideViewController::titleForHeader(ov::kit::TableView&, int section) {  // offered
  // The titles stand in the order of the Section values, which index this array.
  static const char* const kTitles[] = {"Meteor Showers", "Planets",        "Deep-sky Objects",
                                        "Stars",          "Constellations", "Other"};
  return ov::localized(kTitles[sectionAt(section)]);
}

// The pointer leads into m_Array and is valid only until the next registerArray.
const ov::Dict* OVMonthlyGuideViewController::itemAt(ov::kit::IndexPath p) const {  // offered
  const Section s = sectionAt(p.section);
  // Without this check, a row past the end of its section would return an item of the next one.
  // With a start of 2 and a count of 3, rows 0 to 2 map to entries 2 to 4.
  if (p.row < 0 || p.row >= m_Counts[s]) return nullptr;
  return &m_Array[static_cast<size_t>(m_ObjectsIndices[s] + p.row)];
}

ov::kit::TableViewCell::Ptr OVMonthlyGuideViewController::cellForRow(  // offered
    ov::kit::TableView& table, ov::kit::IndexPath p) {
  auto reused = table.dequeueReusableCell("monthly_guide_items");
  // The unchecked cast relies on this identifier being used for this cell class alone.
  auto cell = reused ? std::static_pointer_cast<OVSearchCenterCustomCell>(reused)
                     : ov::kit::View::make<OVSearchCenterCustomCell>(ov::kit::Rect{0, 0, 320, 40},
                                                                     "monthly_guide_items", this, 5);
  if (const ov::Dict* item = itemAt(p)) cell->registerDictionary(*item);
  return cell;
}

// Looks up the item's full record by type, id and catalogue, because the record posted with
// aimRADecl is the full one and not the month's short entry.
void OVMonthlyGuideViewController::didSelectRow(ov::kit::TableView&, ov::kit::IndexPath p) {  // offered
  const ov::Dict* item = itemAt(p);
  if (!item) return;
  const int type = static_cast<int>(ov::getInt(*item, "type").value_or(0));
  // Any catalogue other than "caldwell", or none at all, counts as Messier here, whereas
  // selectAccessory passes 0 for an unknown one.
  const int catalog = ov::getString(*item, "catalog").value_or("") == "caldwell" ? OVCatalogLookup::kCaldwell
                                                                                 : OVCatalogLookup::kMessier;
  std::optional<ObjectRecord> full =
      OVMonthlySkyLightsData::getFullDataForItem(type, ov::getInt(*item, "id").value_or(0), catalog);
  // When the lookup finds nothing, the user sees an alert and neither the display nor the aim
  // changes.
  if (!full) {
    OVError::alert(ov::localized("Hey! Stop that!"), ov::localized("OK"));
    return;
  }
  // The objects of this type are turned on before the aim is posted.
  OVUtilsMisc::turnOnObjectsByClass(type);
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::aimRADecl, *full);
}

// Works from the item's own fields without the full lookup. If no pane comes back, or there is no
// navigation controller, nothing is pushed.
void OVMonthlyGuideViewController::selectAccessory(const ObjectRecord& item, ov::kit::TableViewCell&) {  // offered
  const std::string catalog = ov::getString(item, "catalog").value_or("");
  const int catalogID = catalog == "messier" ? 1 : catalog == "caldwell" ? 3 : 0;
  auto pane = OVDataPaneManager::getObject().getDataPaneForItem(static_cast<int>(ov::getInt(item, "type").value_or(0)),
                                                                catalogID, ov::getInt(item, "id").value_or(0), false);
  if (pane && navigationController()) navigationController()->pushViewController(pane, true);
}
