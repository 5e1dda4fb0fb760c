/*
 * Fills the planet list from the planets-and-moons table and turns taps on its rows into
 * notifications, a pushed pane or an action menu. The list hands a tapped menu button to
 * OVPlanetActionMenus, which finds or makes the menu kept under the body's best name, gives it the
 * record and shows it at the button. A chosen item then goes out through the notification center
 * with data from that record. The torn-off flag ties together dragging, dismissal and the closing
 * after an action.
 */
#include "info/OVPlanetList.h"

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

namespace {

// The engine's name of the body, else its best name.
ov::Dict searchNameInfo(const ObjectRecord& r) {
  const SkyObject body = SkyObject::fromRecord(r);
  return {{"searchname", body.names.search.value_or(body.names.best.value_or(""))}};
}

}  // namespace

// ------------------------------------------------------------ action menu

std::shared_ptr<OVPlanetSelectorActionMenu> OVPlanetSelectorActionMenu::initWithFile(const std::string& fileName) {
  auto menu = std::make_shared<OVPlanetSelectorActionMenu>();
  menu->createMenuWithFile(fileName);
  menu->setAlpha(1, true);
  OVPlanetSelectorActionMenu* self = menu.get();
  // The callback holds a plain pointer: the menu owns the observer, and a shared pointer in it
  // would keep the menu alive for good. A torn-off menu ignores the dismissal.
  menu->m_Observer.observe({N::dismissPlanetActionPopupMenu, N::returnToEarth}, [self](const ov::Notification& n) {
    if (n.name == std::string_view(N::dismissPlanetActionPopupMenu) && !self->m_IsTornOff) self->dismissMenu();
  });
  return menu;
}

void OVPlanetSelectorActionMenu::showAtPoint(Point p, std::shared_ptr<ov::kit::View> inView,
                                             const ov::kit::View* afterView, bool ignoreOrientation) {
  // Menus are kept and shown again, so a flag left from an earlier drag must go, or the next
  // dismissal would pass this menu by.
  m_IsTornOff = false;
  OVPopupMenu::showAtPoint(p, std::move(inView), afterView, ignoreOrientation);
}

void OVPlanetSelectorActionMenu::dismissMenu() { m_KxMenu->dismissMenu(); }

void OVPlanetSelectorActionMenu::beginDragging() {
  m_KxMenu->showArrow(false);
  m_IsTornOff = true;
}

void OVPlanetSelectorActionMenu::handleMenuItem(KxMenuItem& row) {
  auto& center = ov::NotificationCenter::defaultCenter();
  const int device = getDeviceClass();
  if (device == OVDeviceClassPhone || device == OVDeviceClassPhone3x) center.post(N::popToFront);
  if (row.isTitleItem) {
    // Clearing the flag here lets the last line of this method close a torn-off menu.
    m_IsTornOff = false;
  } else if (row.name == "centerObject") {
    postFromRow(N::centerSolarSystemObject, row, searchNameInfo(m_ObjectDictionary));
  } else if (row.name == "hoverOverTarget") {
    postFromRow(N::hoverOverTarget, row, searchNameInfo(m_ObjectDictionary));
  } else if (row.name == "shadowTarget") {
    postFromRow(N::shadowTarget, row, searchNameInfo(m_ObjectDictionary));
  } else if (row.name == "fixedFlight") {
    postFromRow(N::fixedInSpace, row, searchNameInfo(m_ObjectDictionary));
  } else if (row.name == "lockOnTarget") {
    postFromRow(N::lockTarget, row, m_ObjectDictionary);
  } else if (row.name == "flybyTarget") {
    center.post(N::switchingToSpaceflight);
    postFromRow(N::flybyTarget, row, searchNameInfo(m_ObjectDictionary));
  }
  // A view now in a spaceflight idiom tells the screens so.
  if (const OVViewpointNew* main = OVViewpointManager::getObject().getViewpoint(0);
      main && main->getMajorModeForIdiom() == OVViewpointNew::kSpaceflight)
    center.post(N::switchingToSpaceflight);
  if (!m_IsTornOff) dismissMenu();
}

// ------------------------------------------------------------ menus of rows

OVPlanetSelectorActionMenu* OVPlanetActionMenus::menuFor(const std::string& key) const {  // offered
  auto it = m_Menus.find(key);
  return it == m_Menus.end() ? nullptr : it->second.get();
}

OVPlanetSelectorActionMenu& OVPlanetActionMenus::make(const ObjectRecord& record, const std::string& key,
                                                      const std::string& title) {
  // The lookup puts a null pointer under a new key, which the next line fills. An existing menu is
  // titled and given the record again, so it acts on the record of the latest call.
  auto& menu = m_Menus[key];
  if (!menu) menu = OVPlanetSelectorActionMenu::initWithFile(OVPlanetSelectorActionMenu::kMenuFile);
  menu->setTitle(title);
  menu->registerDictionary(record);
  return *menu;
}

void OVPlanetActionMenus::open(const ObjectRecord& record, const std::string& key, const std::string& title,
                               ov::kit::View& button, const std::shared_ptr<ov::kit::View>& listView, bool overSky) {
  // Posted before the menu is fetched, so a menu of this same key that is still open is closed
  // first, unless torn off, and then shown anew.
  ov::NotificationCenter::defaultCenter().post(N::dismissPlanetActionPopupMenu);
  const ov::kit::Rect f = button.frame();
  const ov::kit::Point centre{f.x + f.width / 2, f.y + f.height / 2};
  // A frame is in its superview's coordinates, so the superview converts the centre: frame (273,
  // 0, 47, 47) has its centre at (296.5, 23.5). Without a superview the centre is used as it is.
  const ov::kit::Point inWindow = button.superview() ? button.superview()->convertToWindow(centre) : centre;
  OVPlanetSelectorActionMenu* menu = &make(record, key, title);
  if (overSky || !listView) {
    std::shared_ptr<ov::kit::View> host = OVPopupMenu::hostView();
    const ov::kit::Point at = host ? host->convertFromWindow(inWindow) : inWindow;
    menu->showAtPoint(at, nullptr, nullptr, true);
  } else {
    menu->showAtPoint(listView->convertFromWindow(inWindow), listView, listView.get(), true);
  }
  menu->setAlpha(1, true);
}

// ------------------------------------------------------------ list

std::shared_ptr<OVPlanetSelectorViewController> OVPlanetSelectorViewController::getObject() {
  return ov::Singleton<OVPlanetSelectorViewController>::getShared();
}

void OVPlanetSelectorViewController::resetForTesting() { ov::Singleton<OVPlanetSelectorViewController>::reset(); }

void OVPlanetSelectorViewController::viewDidLoad() {
  OVObjectListParentFindViewController::viewDidLoad();
  observeListNotifications();
  setTitle(ov::localized("Planets"));
  // Rows are taken by reference: the moon mark is written into the table itself, and the list
  // keeps pointers to its rows. The table must therefore not move or drop rows while the list is
  // in use.
  auto& rows = PlanetsAndMoonsTable::instance().getArray();
  m_ContentArray.clear();
  m_ContentArray.reserve(rows.size());
  for (auto& r : rows) {
    // The table names each body's parent: a body that circles a planet is
    // a moon, shown indented under it.
    if (!ov::find(r, "moon")) {
      // A row whose parent is Jupiter gets true; one with the sun, or with no parent at all, gets
      // false. A mark already in the table is kept.
      const std::string parent = ov::getString(r, "parent").value_or("");
      r["moon"] = !parent.empty() && parent != "<none>" && parent != "sun" && parent != "Sun";
    }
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
  // The best name is the key the menu is kept by, so a body without one gets no menu rather than
  // sharing one under an empty key.
  if (best.empty()) return;
  m_PlanetActionMenuDict.open(*r, best, body.names.name.value_or(best), cell.getHamburgerButton(), view(),
                              getLayoutClass(false) == OVDeviceClassTablet);
}
