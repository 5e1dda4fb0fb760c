#pragma once
// Where the whole-program tests click in the shell's pop-up menus.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <SDL2/SDL_keycode.h>

#include "ShellHarness.h"
#include "core/FlatPillButton.h"
#include "core/RNBlurModalView.h"
#include "settings/OVPrefsViewController.h"
#include "core/OVPrefsManager.h"
#include "platform/kit/Screen.h"
#include "settings/OVPrefsTopicViewController.h"
#include "support/ScreenFinger.h"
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

// A tap at the hamburger button's middle, whatever is over it (false: a view
// over it took the tap), and the frames a menu takes to open.
inline bool tapMenuButton(ShellHarness& shell) {
  auto button = OVToolbarManager::getObject().hamburgerButton();
  if (!button) return false;
  const bool reached = shell.finger().tap(*button);
  shell.frames(40);
  return reached;
}

// Taps the hamburger button where it shows and lets the main menu open; the
// menu shown (nothing when the button or the menu is missing). A main menu
// that shows already is left as it is (a tap on the button would close it).
inline std::shared_ptr<OVPopupMainToolbarMenu> openMainMenu(ShellHarness& shell) {
  if (auto shown = menus().mainMenuCurrent(); shown && shown->isShown()) return shown;
  if (!OVToolbarManager::getObject().hamburgerButton()) return nullptr;
  if (!tapMenuButton(shell)) ADD_FAILURE() << "something covers the menu button";
  auto main = menus().mainMenuCurrent();
  return main && main->isShown() ? main : nullptr;
}

// The row of a menu whose visible title is `title`, or none.
inline std::shared_ptr<KxMenuItem> rowTitled(const OVPopupMenu& menu, const std::string& title) {
  for (const auto& row : menu.menuItems())
    if (row->title == title) return row;
  return nullptr;
}

// Taps a shown menu's row at its middle on the screen; a row outside the
// window (or too near its edge to be sure of) is first brought in by a drag
// of the panel, as a user would. False when it never came in.
inline bool tapRowOf(ShellHarness& shell, const OVPopupMenu& menu, const KxMenuItem& row, int frames = 40) {
  const ov::kit::Size window = ov::kit::Screen::main().size();
  ovtest::ScreenFinger finger = shell.finger();
  for (int attempt = 0; attempt < 4; ++attempt) {
    const KxMenuView& view = *menu.kxMenu().getView();
    const ov::kit::Point p = view.contentView()->convertToWindow({row.frame.midX(), row.frame.midY()});
    const bool inside = p.x > 2 && p.x < window.width - 2 && p.y > 30 && p.y < window.height - 30;
    if (inside) {
      finger.tapAt(p);
      shell.frames(frames);
      return true;
    }
    // From the middle of the panel's part in the window, by what brings the
    // row to the window's middle.
    const ov::kit::Rect panel = menu.getFrame();
    const ov::kit::Point hostOrigin = OVPopupMenu::hostView()->convertToWindow({0, 0});
    const float top = std::max(panel.y + hostOrigin.y, 0.0f);
    const float bottom = std::min(panel.maxY() + hostOrigin.y, window.height);
    finger.dragAt({panel.midX() + hostOrigin.x, (top + bottom) / 2}, {0, window.height / 2 - p.y}, 12, 0.1);
    shell.frames(60);
  }
  return false;
}

// Taps through the menus as a user does, from the hamburger button to the
// last row of `titles` (the rows' visible titles, each in the menu the row
// before opened): the button unless the main menu shows already, then each
// row at its place on the screen (see tapRowOf), `frames` frames turned after
// each. A row whose submenu shows already is not tapped again (a second tap
// would close it). The menu of the last row, or nothing with a failure naming
// the step that could not be taken.
inline std::shared_ptr<OVPopupMenu> tapMenuPath(ShellHarness& shell, const std::vector<std::string>& titles,
                                                int frames = 40) {
  std::shared_ptr<OVPopupMenu> menu = openMainMenu(shell);
  if (!menu) {
    ADD_FAILURE() << "the main menu did not open from the menu button";
    return nullptr;
  }
  for (size_t step = 0; step < titles.size(); ++step) {
    const std::string& title = titles[step];
    const std::shared_ptr<KxMenuItem> row = rowTitled(*menu, title);
    if (!row) {
      ADD_FAILURE() << "menu step " << step + 1 << ": no row \"" << title << "\" in the menu shown";
      return nullptr;
    }
    const bool last = step + 1 == titles.size();
    if (!last && row->subMenu && row->subMenu->isShown()) {
      menu = row->subMenu;
      continue;
    }
    if (!tapRowOf(shell, *menu, *row, frames)) {
      ADD_FAILURE() << "menu step " << step + 1 << ": the row \"" << title << "\" never came into the window";
      return nullptr;
    }
    if (last) return menu;
    if (!row->subMenu || !row->subMenu->isShown()) {
      ADD_FAILURE() << "menu step " << step + 1 << ": the row \"" << title << "\" opened no menu";
      return nullptr;
    }
    menu = row->subMenu;
  }
  return menu;
}

// Main menu > Settings, then the row of the topic list titled `topic`, tapped
// where they show: the topic list (nothing, with a failure, when a step
// fails). The topic's screen is on top of the list's navigation then.
inline OVPrefsTopicViewController* openSettingsTopic(ShellHarness& shell, const std::string& topic) {
  if (!tapMenuPath(shell, {"Settings"})) return nullptr;
  auto* topics = dynamic_cast<OVPrefsTopicViewController*>(OVPrefsManager::getObject().getBestViewController());
  if (!topics) {
    ADD_FAILURE() << "Settings showed no topic list";
    return nullptr;
  }
  const int row = topicRow(*topics, topic);
  if (row < 0 || !shell.tapRow(topics->tableView(), {0, row})) {
    ADD_FAILURE() << "the topic " << topic << " could not be tapped";
    return nullptr;
  }
  return topics;
}

// The themed question shown now (a visible RNBlurModalView), or none.
inline RNBlurModalView* shownQuestion(ov::kit::View& v) {
  if (v.isHidden()) return nullptr;
  if (auto* m = dynamic_cast<RNBlurModalView*>(&v); m && m->isVisible()) return m;
  for (const auto& s : v.subviews())
    if (auto* m = shownQuestion(*s)) return m;
  return nullptr;
}

// Main menu > Settings > Display > Night Vision, tapped where they show, the
// restart question answered "No", Back, and Escape until the sky shows: night
// vision on without a restart (false, with a failure, when a step fails).
inline bool nightVisionFromDisplay(ShellHarness& shell) {
  OVPrefsTopicViewController* topics = openSettingsTopic(shell, "Display");
  if (!topics || !topics->navigationController()) return false;
  auto* display = dynamic_cast<OVPrefsViewController*>(topics->navigationController()->topViewController().get());
  if (!display) {
    ADD_FAILURE() << "Display did not show";
    return false;
  }
  if (!shell.tapRow(display->tableView(), {0, rowOf(*display, "nightvision")})) return false;
  shell.frames(30);
  RNBlurModalView* question = shownQuestion(*ov::kit::Screen::main().rootView());
  if (!question || !question->button2()) {
    ADD_FAILURE() << "no restart question";
    return false;
  }
  shell.finger().tap(*question->button2());
  shell.frames(40);
  // Back to the topics (the window opens again where it was left), then closed.
  shell.finger().tap(topics->navigationController()->backButton());
  shell.frames(40);
  for (int i = 0; i < 3; ++i) {
    shell.pressKey(SDLK_ESCAPE);
    shell.frames(40);
  }
  return true;
}

}  // namespace menurows
