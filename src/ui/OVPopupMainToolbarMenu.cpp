#include "ui/OVPopupMainToolbarMenu.h"

#include <cstdint>

#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVPrefsManager.h"
#include "platform/foundation/Log.h"

namespace N = OVNotificationName;

std::shared_ptr<OVPopupMainToolbarMenu> OVPopupMainToolbarMenu::initWithFile(const std::string& fileName) {
  auto menu = std::make_shared<OVPopupMainToolbarMenu>();
  menu->createMenuWithFile(fileName);
  OVPopupMainToolbarMenu* self = menu.get();
  menu->m_Observer.observe({N::orientationChanged, N::minimizeMainPopupmenu}, [self](const ov::Notification& n) {
    if (n.name == N::orientationChanged) {
      if (!self->fadable().isFaded(0)) self->fitMenu();
    } else {
      self->minimizeIfNeeded();
    }
  });
  return menu;
}

void OVPopupMainToolbarMenu::minimizeIfNeeded() {
  const bool minimised = OVPrefs::getObject().isOn(OVPrefFlag::MainMenuMinimised, true);
  m_PreviousFrame = getFrame();
  m_KxMenu->setMinimization(minimised, 50);
  m_KxMenu->minimize(minimised, 50);
  fitMenu();
}

void OVPopupMainToolbarMenu::handleMenuItem(KxMenuItem& row) {
  OV_LOG_DEBUG("main menu: %s", row.description().c_str());
  if (row.isTitleItem) {
    dismissMenu();
    postFromRow(N::mainMenuXButtonSelected, row, std::nullopt);
    OVPrefs::getObject().turnOff(OVPrefFlag::ToolbarMenus);
    return;
  }
  if (row.subMenu) {
    ov::Dict info = submenuInfo(row);
    info["objectID"] = static_cast<int64_t>(reinterpret_cast<intptr_t>(this));
    postFromRow(N::showSubMenu, row, std::move(info));
    return;
  }
  if (row.name == "minimize") {
    OVPrefsManager::getObject().toggle(OVPrefFlag::MainMenuMinimised, true, "");
    postFromRow(mappedName(row.name), row, ov::Dict{});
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

void OVPopupMainToolbarMenu::doneDragging(Rect) {
  ov::Notification n;
  n.name = N::menuDragEnd;
  n.object = static_cast<const OVPopupMenu*>(this);
  ov::NotificationCenter::defaultCenter().post(n);
}
