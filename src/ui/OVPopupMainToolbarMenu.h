#pragma once
// The main menu: its title row closes it ("mainMenuXButtonSelected", flag
// 129 off), a row with a submenu asks for it ("showSubMenu"), "minimize"
// flips flag 125, "overview" posts "overviewOn", any other row posts the
// notification "menuMapper.plist" gives its name. It refits itself after a
// rotation and shrinks to its icons on "minimizeMainPopupmenu". A flight or
// demo that starts ("hoverOverTarget", "shadowTarget", "flybyTarget",
// "fixedInSpace") closes it as its title row does, so the body is not
// covered; its submenus close with it unless torn off.

#include <memory>
#include <string>

#include "ui/OVPopupMenu.h"

class OVPopupMainToolbarMenu : public OVPopupMenu {
 public:
  static std::shared_ptr<OVPopupMainToolbarMenu> initWithFile(const std::string& fileName);
  void minimizeIfNeeded();
  void handleMenuItem(KxMenuItem& row) override;
  void beginDragging() override;
  void doneDragging(Rect frame) override;
  // Closes the menu as its title row does, when it is shown.
  void closeForFlight();

 private:
  void close(const KxMenuItem& titleRow);
  ov::ObserverToken m_Observer;
};
