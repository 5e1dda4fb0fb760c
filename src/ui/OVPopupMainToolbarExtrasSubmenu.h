#pragma once
// The Extras submenu of the main menu: "whatsup" closes it and posts the
// mapped name, "moonmap" turns the lunar features on and plays the Moon
// demo, "overview" posts "overviewOn", the developer names post themselves,
// "demos" asks for the Demos submenu, other rows post their mapped names. A
// rotation or a minimisation of the main menu closes it.

#include <memory>
#include <string>

#include "ui/OVPopupMenu.h"

class OVPopupMainToolbarExtrasSubmenu : public OVPopupMenu {
 public:
  static std::shared_ptr<OVPopupMainToolbarExtrasSubmenu> initWithFile(const std::string& fileName);
  void handleMenuItem(KxMenuItem& row) override;
  void beginDragging() override;

 private:
  ov::ObserverToken m_Observer;
};
