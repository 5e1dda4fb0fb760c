#pragma once
// One row of a popup menu: its title, item name, icon, the receiver of its
// action, its id and user info from the menu file, the submenu it opens, and
// how it looks (text and icon colours, alignment, enabled, highlightable).
// A row always has a title, an icon or a name. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/kit/Bitmap.h"
#include "platform/kit/Font.h"
#include "platform/kit/Geometry.h"

class KxMenuItem;
class OVPopupMenu;

// What a row's action is sent to.
class KxMenuTarget {
 public:
  virtual ~KxMenuTarget() = default;
};

class KxMenuItem {
 public:
  // An operation of the target, called with the row.
  using Action = void (*)(KxMenuTarget& target, KxMenuItem& row);

  // Stops the program when the row has no title, no image and no name.
  static std::shared_ptr<KxMenuItem> menuItem(std::string title, std::string name, ov::kit::Bitmap::Ptr image,
                                              KxMenuTarget* target, Action action, int32_t itemID,
                                              std::optional<std::string> userInfo, std::shared_ptr<OVPopupMenu> subMenu,
                                              bool titleItem);

  // Calls the action with this row, at once, when there is a target and an
  // action; otherwise nothing. Main thread.
  void performAction();
  // The row for a log line: "\"Find\" (find)", its title and item name.
  std::string description() const;

  bool enabled() const { return isItemEnabled; }
  void setEnabled(bool on) { isItemEnabled = on; }
  bool highlightable() const { return isItemHighlightable; }
  void setHighlightable(bool on) { isItemHighlightable = on; }

  std::string title;
  std::string name;
  ov::kit::Bitmap::Ptr image;
  KxMenuTarget* target = nullptr;  // not owned: the menu that owns the row
  Action action = nullptr;
  int32_t itemID = 0;
  std::optional<std::string> userInfo;
  std::shared_ptr<OVPopupMenu> subMenu;
  bool isTitleItem = false;
  bool isItemEnabled = true;
  bool isItemHighlightable = true;
  std::optional<ov::kit::Color> foreColor;  // none: white
  int themeColor = -1;                      // the theme colour foreColor follows (night vision or not); none below 0
  ov::kit::Color iconColor = ov::kit::Color::white(1);
  ov::kit::TextAlignment alignment = ov::kit::TextAlignment::Left;
  ov::kit::Rect frame;  // inside the menu's content, set at each layout
};
