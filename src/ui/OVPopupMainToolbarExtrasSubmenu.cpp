/*
 * Turns a tap on a row into a notification, after closing the menu or changing a preference where
 * the row needs it. The factory loads the rows and makes the menu close itself on rotation and
 * minimisation, while the base class supplies the posting and the name mapping.
 */
#include "ui/OVPopupMainToolbarExtrasSubmenu.h"

#include "core/OVNotificationName.h"
#include "core/OVPrefsManager.h"
#include "platform/foundation/Log.h"

namespace N = OVNotificationName;

std::shared_ptr<OVPopupMainToolbarExtrasSubmenu> OVPopupMainToolbarExtrasSubmenu::initWithFile(
    const std::string& fileName) {
  auto menu = std::make_shared<OVPopupMainToolbarExtrasSubmenu>();
  menu->createMenuWithFile(fileName);
  // The handler takes a plain pointer: a shared_ptr held by the menu's own observer would keep the
  // menu alive for ever.
  OVPopupMainToolbarExtrasSubmenu* self = menu.get();
  menu->m_Observer.observe({N::minimizeMainPopupmenu, N::orientationChanged},
                           [self](const ov::Notification&) { self->dismissMenu(); });
  return menu;
}

void OVPopupMainToolbarExtrasSubmenu::handleMenuItem(KxMenuItem& row) {
  OV_LOG_DEBUG("extras menu: %s", row.description().c_str());
  if (row.isTitleItem) {
    dismissMenu();
    return;
  }
  if (row.subMenu) {
    postFromRow(N::showSubMenu, row, submenuInfo(row));
    return;
  }
  const std::string& name = row.name;
  if (name == "whatsup") {
    dismissMenu();
    postFromRow(mappedName(name), row, std::nullopt);
  } else if (name == "adjustSkyImageTool" || name == "testSomethingB" || name == "testSomethingC") {
    postFromRow(name, row, std::nullopt);
  } else if (name == "moonmap") {
    // The flag goes on before both posts, so their listeners find the labels already enabled.
    OVPrefsManager::getObject().turnOn(OVPrefFlag::LunarFeatureLabels, "");
    ov::NotificationCenter::defaultCenter().post(N::prefsChanged);
    postFromRow(N::demo, row, ov::Dict{{"demoFileName", "moonMapDemo"}});
  } else if (name == "presentationMode") {
    // The row switches the touch markers: the flag flips, then the display
    // manager is told to follow it.
    OVPrefsManager::getObject().toggle(OVPrefFlag::PresentationMode, "");
    postFromRow(mappedName(name), row, std::nullopt);
  } else if (name == "overview") {
    postFromRow(N::overviewOn, row, std::nullopt);
  } else {
    postFromRow(mappedName(name), row, std::nullopt);
  }
}

void OVPopupMainToolbarExtrasSubmenu::beginDragging() {
  ov::Notification n;
  n.name = N::popupMenuDismissed;
  // Sent as the base pointer, because a child menu compares this address with the parent it
  // registered.
  n.object = static_cast<const OVPopupMenu*>(this);
  ov::NotificationCenter::defaultCenter().post(n);
}
