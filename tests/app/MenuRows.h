#pragma once
// Where the whole-program tests click in the shell's pop-up menus.

#include <memory>
#include <string>

#include "ShellHarness.h"
#include "ui/KxMenuView.h"
#include "ui/OVPopupMainMenuManager.h"
#include "ui/OVPopupMainToolbarMenu.h"
#include "ui/OVPopupMenu.h"
#include "ui/OVToolbarManager.h"

namespace menurows {

// The window point of a row's middle in a shown menu (its first row when no
// row has that name, so a missing row clicks somewhere harmless).
inline ShellHarness::Point rowPoint(const OVPopupMenu& menu, const std::string& name) {
  const KxMenuView& view = *menu.kxMenu().getView();
  const ov::kit::Rect f = menu.rowNamed(name) ? menu.rowNamed(name)->frame : menu.menuItems().front()->frame;
  const ov::kit::Point p = view.contentView()->convertToWindow({f.midX(), f.midY()});
  return {p.x, p.y};
}

inline OVPopupMainMenuManager& menus() { return OVToolbarManager::getObject().mainPopupMenuManager(); }

// Taps the hamburger button where it shows and lets the main menu open; the
// menu shown (nothing when the button or the menu is missing).
inline std::shared_ptr<OVPopupMainToolbarMenu> openMainMenu(ShellHarness& shell) {
  auto button = OVToolbarManager::getObject().hamburgerButton();
  if (!button) return nullptr;
  shell.finger().tap(*button);
  shell.frames(40);
  auto main = menus().mainMenuCurrent();
  return main && main->isShown() ? main : nullptr;
}

}  // namespace menurows
