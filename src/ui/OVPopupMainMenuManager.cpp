#include "ui/OVPopupMainMenuManager.h"

#include <algorithm>

#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/OVThemeManager.h"
#include "core/OVUtilsUI.h"
#include "ui/KxMenuView.h"

namespace N = OVNotificationName;

OVPopupMainMenuManager::OVPopupMainMenuManager(ov::kit::Point pct) : m_MenuLaunchPointPct(pct) {
  m_Observer.observe({N::showSubMenu, N::orientationChanged, N::menuDragEnd, N::doneLaunching},
                     [this](const ov::Notification& n) { handleNotifications(n); });
}

void OVPopupMainMenuManager::handleNotifications(const ov::Notification& n) {
  const OVPrefs& prefs = OVPrefs::getObject();
  if (n.name == N::showSubMenu) {
    auto it = n.info().find("name");
    if (it == n.info().end() || !it->second.string()) return;
    showSubmenu(*it->second.string(), OVUtilsUI::pointFromDict(n.info()));
  } else if (n.name == N::doneLaunching) {
    if (prefs.isOn(OVPrefFlag::ToolbarMenus)) show();
  } else if (n.name == N::orientationChanged) {
    // Re-placed from the place it keeps, as a start at the new size places
    // it: where the last size held it in is no place of the user's.
    if (prefs.isOn(OVPrefFlag::ToolbarMenus)) show();
  } else if (n.name == N::menuDragEnd) {
    if (!n.object) return;
    for (const auto* menu : {m_MainMenuLarge.get(), m_MainMenuMedium.get(), m_MainMenuSmall.get()})
      if (menu && static_cast<const void*>(static_cast<const OVPopupMenu*>(menu)) == n.object) {
        fitMenu(*const_cast<OVPopupMainToolbarMenu*>(menu));
        rememberPlace();
      }
  }
}

void OVPopupMainMenuManager::selectMenuForScreenOrientation() {
  switch (getDeviceClass()) {
    case OVDeviceClassPhone3x: m_MainMenuCurrent = m_MainMenuMedium; break;
    case OVDeviceClassPhone: m_MainMenuCurrent = isLandscape() ? m_MainMenuSmall : m_MainMenuMedium; break;
    default: m_MainMenuCurrent = m_MainMenuLarge; break;
  }
}

void OVPopupMainMenuManager::show(bool) {
  const int deviceClass = getDeviceClass();
  if (deviceClass == OVDeviceClassPhone3x) {
    if (!m_MainMenuMedium) m_MainMenuMedium = OVPopupMainToolbarMenu::initWithFile("mainMediumPopupMenu");
  } else if (deviceClass == OVDeviceClassPhone) {
    if (m_MainMenuCurrent) m_MainMenuCurrent->dismissMenu();
    if (!m_MainMenuMedium) m_MainMenuMedium = OVPopupMainToolbarMenu::initWithFile("mainMediumPopupMenu");
    if (!m_MainMenuSmall) m_MainMenuSmall = OVPopupMainToolbarMenu::initWithFile("mainSmallPopupMenu");
  } else if (!m_MainMenuLarge) {
    m_MainMenuLarge = OVPopupMainToolbarMenu::initWithFile("mainLargePopupMenu");
  }
  selectMenuForScreenOrientation();
  if (!m_MainMenuCurrent) return;

  if (!m_ExtrasMenu) {
    m_ExtrasMenu =
        OVPopupMainToolbarExtrasSubmenu::initWithFile(isIPhone() ? "extrasPopupMenuIphone" : "extrasPopupMenu");
    m_ExtrasMenu->setDismissNotification(true);
    for (const auto& menu : {m_MainMenuLarge, m_MainMenuMedium, m_MainMenuSmall})
      if (menu) menu->addSubMenuTo(m_ExtrasMenu, "extras");
    m_ExtrasMenu->registerParent(m_MainMenuCurrent.get());
  }
  if (!m_DemoSelectionMenu) {
    m_DemoSelectionMenu = OVDemoSelectionMenu::initWithFile("demoPopupMenu");
    m_DemoSelectionMenu->setDismissNotification(true);
    m_ExtrasMenu->addSubMenuTo(m_DemoSelectionMenu, "demos");
    m_DemoSelectionMenu->registerParent(m_ExtrasMenu.get());
  }

  OVPopupMainToolbarMenu& menu = *m_MainMenuCurrent;
  menu.setCenterInRect(false);
  const bool minimised = OVPrefs::getObject().isOn(OVPrefFlag::MainMenuMinimised);
  menu.setMinimization(minimised, minimised ? 50 : -1);

  float w = 0, h = 0;
  getScreenSize(w, h);
  float x = (1 - m_MenuLaunchPointPct.x) * w;
  const float y = m_MenuLaunchPointPct.y * h;
  const float pw = menu.getFrame().width;
  if (minimised && x + 50 > w - 10) {
    x = (1 - m_MenuLaunchPointPct.x) * (w - 10);
  } else if (!minimised && x + pw > w - 10) {
    x = w - pw - 10;
  }
  if (!menu.moveToPoint({x, y})) menu.show({x, y, 1, 1});
  // At the launch point itself (the panel opens a quarter of its width left
  // of its anchor), kept clear of the edges and the top bar.
  fitMenu(menu, ov::kit::Point{x, y});
}

void OVPopupMainMenuManager::fitMenu(OVPopupMenu& menu, std::optional<ov::kit::Point> origin) {
  const ov::kit::Rect f = menu.getFrame();
  float w = 0, h = 0;
  getScreenSize(w, h);
  float x = origin ? origin->x : f.x, y = origin ? origin->y : f.y;
  if (x < 65) x = 75;
  const float top = static_cast<float>(OVThemeManager::getObject().getMetricD(4));
  if (y < top) y = top + 10;
  // Inside the screen: the right edge 10 points in, the bottom on the screen.
  if (x + f.width > w - 10) x = std::max(75.0f, w - f.width - 10);
  if (f.height > h - top - 10) {
    // Taller than the room below the top bar: it stays where it was dragged
    // to between its title below the bar and its last row at the foot, so
    // each row can be brought into the window.
    y = std::clamp(origin ? top + 10 : f.y, h - f.height - KxMenuView::kMargin, top + 10);
  } else if (y + f.height > h) {
    y = std::max(top + 10, h - f.height);
  }
  m_MainMenuCurrent->moveToPoint({x, y});
}

void OVPopupMainMenuManager::rememberPlace() {
  float w = 0, h = 0;
  getScreenSize(w, h);
  if (!m_MainMenuCurrent || w <= 0 || h <= 0) return;
  const ov::kit::Rect f = m_MainMenuCurrent->getFrame();
  m_MenuLaunchPointPct = {1 - f.x / w, f.y / h};
}

void OVPopupMainMenuManager::showSubmenu(const std::string& name, ov::kit::Point at) {
  if (name == "extras") {
    if (!m_ExtrasMenu) return;
    m_ExtrasMenu->dismissMenu();
    m_ExtrasMenu->showAtPoint(at, nullptr, nullptr, false);
  } else if (name == "demos") {
    if (m_DemoSelectionMenu) m_DemoSelectionMenu->showAtPoint(at, nullptr, nullptr, false);
  }
}
