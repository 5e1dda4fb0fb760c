/*
 * Turns the items of a body's popup menu into notifications about that body. A menu is made from
 * its file, given a record and shown; a chosen item is matched by name and posted with the
 * record's search name or, for locking on, the record itself. One flag, set by dragging and
 * cleared by showing or by the title, decides whether dismissals and chosen actions close the
 * menu.
 */
#include "info/OVPlanetSelectorActionMenu.h"

#include "catalogue/SkyObject.h"
#include "core/OVNotificationName.h"
#include "core/OVState.h"
#include "skyview/OVViewpointManager.h"
#include "skyview/OVViewpointNew.h"

namespace N = OVNotificationName;

namespace {

// The engine's name of the body, else its best name.
ov::Dict searchNameInfo(const ObjectRecord& r) {
  const SkyObject body = SkyObject::fromRecord(r);
  // A record with neither name gives an empty searchname, not a missing entry.
  return {{"searchname", body.names.search.value_or(body.names.best.value_or(""))}};
}

}  // namespace

std::shared_ptr<OVPlanetSelectorActionMenu> OVPlanetSelectorActionMenu::initWithFile(const std::string& fileName) {
  auto menu = std::make_shared<OVPlanetSelectorActionMenu>();
  menu->createMenuWithFile(fileName);
  menu->setAlpha(1, true);
  OVPlanetSelectorActionMenu* self = menu.get();
  menu->m_Observer.observe({N::dismissPlanetActionPopupMenu, N::returnToEarth}, [self](const ov::Notification& n) {
    // The plain pointer avoids a cycle, since the menu owns the observer that holds this callback.
    if (n.name == std::string_view(N::dismissPlanetActionPopupMenu) && !self->m_IsTornOff) self->dismissMenu();
  });
  return menu;
}

void OVPlanetSelectorActionMenu::showAtPoint(Point p, std::shared_ptr<ov::kit::View> inView,
                                             const ov::kit::View* afterView, bool ignoreOrientation) {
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
  // Posted ahead of the item's own notification, and for a tap on the title too.
  if (device == OVDeviceClassPhone || device == OVDeviceClassPhone3x) center.post(N::popToFront);
  if (row.isTitleItem) {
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
  // An item that matched no name still closes the menu unless it is torn off; a title tap has just
  // cleared the flag, so it closes too.
  if (!m_IsTornOff) dismissMenu();
}
