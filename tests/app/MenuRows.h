#pragma once
// Where the whole-program tests click in the shell's pop-up menus.

#include <string>

#include "ShellHarness.h"
#include "ui/KxMenuView.h"
#include "ui/OVPopupMainMenuManager.h"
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

}  // namespace menurows
