/*
 * Builds the planet list from the planets-and-moons table and answers taps on its rows. Loading
 * marks moons in the table's own rows and collects pointers to them; later taps take a row's
 * record and post it, give it to the planet pane or open the body's action menu. Loading again
 * refills the list and drops the kept menus.
 */
#include "info/OVPlanetSelectorViewController.h"

#include "catalogue/SkyObject.h"
#include "catalogue/PlanetsAndMoonsTable.h"
#include "core/OVNotificationName.h"
#include "core/OVState.h"
#include "info/OVDataPaneManager.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Singleton.h"
#include "skyview/OVViewpointManager.h"
#include "skyview/OVViewpointNew.h"

namespace N = OVNotificationName;

std::shared_ptr<OVPlanetSelectorViewController> OVPlanetSelectorViewController::getObject() {
  return ov::Singleton<OVPlanetSelectorViewController>::getShared();
}

void OVPlanetSelectorViewController::resetForTesting() { ov::Singleton<OVPlanetSelectorViewController>::reset(); }

void OVPlanetSelectorViewController::viewDidLoad() {
  OVObjectListParentFindViewController::viewDidLoad();
  observeListNotifications();
  setTitle(ov::localized("Planets"));
  auto& rows = PlanetsAndMoonsTable::instance().getArray();
  m_ContentArray.clear();
  m_ContentArray.reserve(rows.size());
  for (auto& r : rows) {
    // The table names each body's parent: a body that circles a planet is
    // a moon, shown indented under it.
    if (const SkyObject body = SkyObject::fromRecord(r, OVDataTypePlanet); !body.moonRow) {
      const std::string& parent = body.factsOr<BodyFacts>().parent;
      r["moon"] = !parent.empty() && parent != "<none>" && parent != "sun" && parent != "Sun";
    }
    // The pointer is to the table's row, which must stay in place as long as the list is used.
    m_ContentArray.push_back(&r);
  }
  getConsolidatedArray();
  m_PlanetActionMenuDict.clear();
}

void OVPlanetSelectorViewController::didSelectRow(ov::kit::TableView&, ov::kit::IndexPath p) {
  if (const ObjectRecord* r = recordAt(p)) ov::NotificationCenter::defaultCenter().post(N::centerSolarSystemObject, *r);
}

void OVPlanetSelectorViewController::selectAccessory(const ObjectRecord& record, ov::kit::TableViewCell&) {
  auto pane = OVDataPaneManager::getObject().getPlanetDataViewController(false);
  pane->registerDictionary(record);
  push(pane);
}

void OVPlanetSelectorViewController::selectHamburger(OVFindCustomCell& cell) {
  const ObjectRecord* r = cell.getDictionary();
  if (!r) return;
  const SkyObject body = SkyObject::fromRecord(*r);
  const std::string best = body.names.best.value_or("");
  // Menus are kept by best name, so a body without one opens none.
  if (best.empty()) return;
  m_PlanetActionMenuDict.open(*r, best, body.names.name.value_or(best), cell.getHamburgerButton(), view(),
                              getLayoutClass(false) == OVDeviceClassTablet);
}
