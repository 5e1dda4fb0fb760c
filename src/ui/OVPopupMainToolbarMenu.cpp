/*
 * Carries out the main menu's rows: a tap becomes a notification, in some cases after a preference
 * has changed. The handler set up in the factory lets rotation, minimisation and flights refit,
 * shrink or close the menu. A drag is announced at its start, so that attached submenus close, and
 * at its end, so that the menu can be fitted and its new place remembered.
 */
#include "ui/OVPopupMainToolbarMenu.h"

#include <cstdint>

#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVPrefsManager.h"
#include "platform/foundation/Log.h"
#include "ui/OVDisplayManager.h"
#include "ui/OVScreenSlots.h"

namespace N = OVNotificationName;

std::shared_ptr<OVPopupMainToolbarMenu> OVPopupMainToolbarMenu::initWithFile(const std::string& fileName) {
  auto menu = std::make_shared<OVPopupMainToolbarMenu>();
  menu->createMenuWithFile(fileName);
  OVPopupMainToolbarMenu* self = menu.get();
  menu->m_Observer.observe({N::orientationChanged, N::minimizeMainPopupmenu, N::hoverOverTarget, N::shadowTarget,
                            N::flybyTarget, N::fixedInSpace},
                           [self](const ov::Notification& n) {
                             if (n.name == N::orientationChanged) {
                               if (!self->fadable().isFaded(0)) self->fitMenu();
                             } else if (n.name == N::minimizeMainPopupmenu) {
                               self->minimizeIfNeeded();
                             } else {
                               self->closeForFlight();
                             }
                           });
  return menu;
}

void OVPopupMainToolbarMenu::close(const KxMenuItem& titleRow) {
  dismissMenu();
  postFromRow(N::mainMenuXButtonSelected, titleRow, std::nullopt);
  // While this flag is on, the menu manager shows the menu again after a rotation, so closing has
  // to clear it.
  OVPrefs::getObject().turnOff(OVPrefFlag::ToolbarMenus);
}

void OVPopupMainToolbarMenu::closeForFlight() {
  // Closing a hidden menu would still post the title row's notification and clear the flag.
  if (!isShown()) return;
  // The title row is looked up because close() sends it as the notification's object, just as a
  // tap on it does.
  for (const auto& row : menuItems())
    if (row->isTitleItem) return close(*row);
}

void OVPopupMainToolbarMenu::minimizeIfNeeded() {
  const bool minimised = OVPrefs::getObject().isOn(OVPrefFlag::MainMenuMinimised);
  // Taken before the panel changes size: fitMenu() tests the earlier width as well as the new one.
  m_PreviousFrame = getFrame();
  m_KxMenu->setMinimization(minimised, 50);
  m_KxMenu->minimize(minimised, 50);
  fitMenu();
}

void OVPopupMainToolbarMenu::handleMenuItem(KxMenuItem& row) {
  OV_LOG_DEBUG("main menu: %s", row.description().c_str());
  if (row.isTitleItem) {
    close(row);
    return;
  }
  if (row.subMenu) {
    ov::Dict info = submenuInfo(row);
    info["objectID"] = static_cast<int64_t>(reinterpret_cast<intptr_t>(this));
    postFromRow(N::showSubMenu, row, std::move(info));
    return;
  }
  if (row.name == "minimize") {
    // The flag flips before the post, so that whoever handles it reads the new state, as
    // minimizeIfNeeded() does.
    OVPrefsManager::getObject().toggle(OVPrefFlag::MainMenuMinimised, "");
    postFromRow(mappedName(row.name), row, ov::Dict{});
  } else if (row.name == "favorites") {
    // The favourites menu (flag 130) comes unfolded, or goes when it shows
    // unfolded. With no favourites the display manager says so every time.
    OVDisplayManager* display = OVDisplayManager::existing();
    const std::shared_ptr<OVObjectDropdownSlot> dropdown = display ? display->favoritesDropdown() : nullptr;
    // A folded list, or a flag that is on with no favourites behind it, counts as not shown, so
    // the tap turns the flag on instead of off.
    const bool shown = OVPrefs::getObject().isOn(OVPrefFlag::FavouritesMenu) && dropdown &&
                       dropdown->objectCount() > 0 && dropdown->isUnfolded();
    if (shown)
      OVPrefsManager::getObject().turnOff(OVPrefFlag::FavouritesMenu, "");
    else
      OVPrefsManager::getObject().turnOn(OVPrefFlag::FavouritesMenu, "");
    postFromRow(mappedName(row.name), row, ov::Dict{});
    // The dropdown is asked for again, since handling the post may have made or filled it.
    if (!shown && display && display->favoritesDropdown() && display->favoritesDropdown()->objectCount() > 0)
      display->favoritesDropdown()->unfold();
  } else if (row.name == "overview") {
    postFromRow(N::overviewOn, row, ov::Dict{});
  } else {
    postFromRow(mappedName(row.name), row, ov::Dict{});
  }
}

void OVPopupMainToolbarMenu::beginDragging() {
  ov::Notification n;
  n.name = N::popupMenuDismissed;
  n.object = static_cast<const OVPopupMenu*>(this);
  ov::NotificationCenter::defaultCenter().post(n);
}

// The base version is not called, so this drag's end neither stores places nor posts
// popupMenuDismissed; the manager keeps the place as fractions of the screen.
void OVPopupMainToolbarMenu::doneDragging(Rect) {
  ov::Notification n;
  n.name = N::menuDragEnd;
  n.object = static_cast<const OVPopupMenu*>(this);
  ov::NotificationCenter::defaultCenter().post(n);
}
