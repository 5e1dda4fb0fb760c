#pragma once
// Builds the main menu for the device (large on tablets, medium on phones at
// screen scale 3, medium in portrait and small in landscape on other
// phones), hangs the Extras submenu on its "extras" row and the Demos
// submenu on the Extras "demos" row, opens the main menu where the user left
// it (two fractions of the screen; until a drag, the launch place's) and
// opens submenus on "showSubMenu".
// It reopens the main menu at launch and after a rotation while flag 129 is on.

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/Geometry.h"
#include "ui/OVDemoSelectionMenu.h"
#include "ui/OVPopupMainToolbarExtrasSubmenu.h"
#include "ui/OVPopupMainToolbarMenu.h"

class OVPopupMainMenuManager {
 public:
  // The launch fractions: x from the right edge over the width, y over the height.
  explicit OVPopupMainMenuManager(ov::kit::Point launchPointPct);

  // Opens (or re-places) the current main menu; the flag is not used.
  void show(bool flag = true);
  void showSubmenu(const std::string& name, ov::kit::Point at);
  // Keeps the menu clear of the left edge and the top bar and inside the
  // screen; with an origin, the menu is put there first (else it stays where
  // it is). The place it keeps is not changed: a smaller window holds the
  // menu in, and a larger one gives it its place back.
  void fitMenu(OVPopupMenu& menu, std::optional<ov::kit::Point> origin = std::nullopt);
  void selectMenuForScreenOrientation();

  const std::shared_ptr<OVPopupMainToolbarMenu>& mainMenuCurrent() const { return m_MainMenuCurrent; }
  const std::shared_ptr<OVPopupMainToolbarMenu>& mainMenuLarge() const { return m_MainMenuLarge; }
  const std::shared_ptr<OVPopupMainToolbarMenu>& mainMenuMedium() const { return m_MainMenuMedium; }
  const std::shared_ptr<OVPopupMainToolbarMenu>& mainMenuSmall() const { return m_MainMenuSmall; }
  const std::shared_ptr<OVPopupMainToolbarExtrasSubmenu>& extrasMenu() const { return m_ExtrasMenu; }
  const std::shared_ptr<OVDemoSelectionMenu>& demoSelectionMenu() const { return m_DemoSelectionMenu; }
  ov::kit::Point menuLaunchPointPct() const { return m_MenuLaunchPointPct; }

 private:
  void handleNotifications(const ov::Notification& n);
  // Keeps the place the user dragged the current menu to, as fractions of
  // the screen.
  void rememberPlace();

  std::shared_ptr<OVPopupMainToolbarMenu> m_MainMenuLarge, m_MainMenuMedium, m_MainMenuSmall, m_MainMenuCurrent;
  std::shared_ptr<OVPopupMainToolbarExtrasSubmenu> m_ExtrasMenu;
  std::shared_ptr<OVDemoSelectionMenu> m_DemoSelectionMenu;
  ov::kit::Point m_MenuLaunchPointPct;
  ov::ObserverToken m_Observer;
};
