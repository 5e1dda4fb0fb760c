#pragma once
// A popup menu built from a menu definition file: a title row that also
// closes it, one row per file row, the KxMenu whose panel it shows, the map
// from item names to the notifications rows post ("menuMapper.plist"),
// submenus linked to the rows that open them, and tearing off by dragging.
// Subclasses give the rows their meaning (handleMenuItem). The object itself
// is never on the screen; only its panel is. Main thread only.
//
// Notifications: "popupMenuDismissed" (object: the menu) when a menu with the
// dismissal notification closes; a menu closes with its registered parent
// unless it is torn off.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/kit/Geometry.h"
#include "platform/kit/View.h"
#include "ui/KxMenu.h"
#include "ui/KxMenuItem.h"
#include "ui/OVButton.h"
#include "ui/OVEdgePlace.h"
#include "ui/OVFadable.h"

class OVPopupMenu : public KxMenuTarget, public OVDraggableDelegate, public std::enable_shared_from_this<OVPopupMenu> {
 public:
  using Rect = ov::kit::Rect;
  using Point = ov::kit::Point;
  static constexpr int kDefaultTextColor = 22;

  OVPopupMenu() = default;
  ~OVPopupMenu() override;
  OVPopupMenu(const OVPopupMenu&) = delete;
  OVPopupMenu& operator=(const OVPopupMenu&) = delete;

  // Reads the file (bundle name without ".xml") and builds the rows.
  void createMenuWithFile(const std::string& fileName);

  // Shows as a top-level menu anchored at the rectangle (sky view points).
  virtual void show(Rect anchor);
  // Shows at a point (submenus); the host is the sky view when none is given.
  virtual void showAtPoint(Point point, std::shared_ptr<ov::kit::View> inView, const ov::kit::View* afterView,
                           bool ignoreOrientation);
  virtual void dismissMenu();
  bool moveToPoint(Point origin);
  void fitMenu();
  Rect getFrame() const;
  bool isShown() const { return m_KxMenu && m_KxMenu->getView() != nullptr; }

  void addSubMenuTo(const std::shared_ptr<OVPopupMenu>& submenu, const std::string& itemName);
  void registerParent(const OVPopupMenu* parent);
  // The row's text colour from the dictionary's "textcolorindex" (22 when absent).
  static void setColor(KxMenuItem& row, const ov::Dict& itemDict);
  // The rows' text and icon colours from the theme as it is now (night
  // vision may have come or gone since the rows were made).
  void recolourRows();
  // The panels' gradient from two theme colours.
  static void setGradientColor(int colorBrightID, int colorDimID);
  void setAlpha(float alpha, bool ignoreTranslucentFlag);
  void updateAlpha();

  void setDismissNotification(bool on) { m_SendPopupDismissedNotification = on; }
  void setTitle(std::optional<std::string> title) { m_KxMenu->setTitle(std::move(title)); }
  void setCenterInRect(bool on) { m_CenterInRect = on; }
  void setMinimization(bool on, double minimizedWidth) { m_KxMenu->setMinimization(on, minimizedWidth); }

  // The action of every row.
  virtual void handleMenuItem(KxMenuItem& row) {}
  void doneDragging(Rect frame) override;

  const std::vector<std::shared_ptr<KxMenuItem>>& menuItems() const { return m_MenuItems; }
  const std::optional<ov::Dict>& popupDict() const { return m_PopupDict; }
  const ov::Dict& menuMapper() const { return m_MenuMapperDictionary; }
  KxMenu& kxMenu() const { return *m_KxMenu; }
  const KxMenuItem* parentItem() const { return m_ParentItem; }
  const OVPopupMenu* parentMenu() const { return m_ParentMenu; }
  bool isTornOff() const { return m_IsTornOff; }
  OVFadable& fadable() { return m_Fadable; }
  Point landscapeLocation() const { return m_LandscapeLocation; }
  Point portraitLocation() const { return m_PortraitLocation; }
  // The panel's place at its last drag, kept at its distances to the nearest edges.
  const OVEdgePlace& draggedPlace() const { return m_DraggedPlace; }
  // The row the menu hangs its panel's touches on (tests): the row named so, or none.
  std::shared_ptr<KxMenuItem> rowNamed(const std::string& name) const;

  // Where menus show their panels: the sky view (the screen's root view
  // while there is none). Tests may give another.
  static std::shared_ptr<ov::kit::View> hostView();
  static void setHostViewProvider(std::function<std::shared_ptr<ov::kit::View>()> provider);
  // Rows marked developer="1" in a menu file are built only while this is on
  // (the program turns it on at start under ORVANE_DEVELOPER=1).
  static void setShowsDeveloperRows(bool on);
  static bool showsDeveloperRows();
  static void resetForTesting();

 protected:
  // Posts the name with the row as object.
  static void postFromRow(const std::string& name, const KxMenuItem& row, std::optional<ov::Dict> info);
  // The notification "menuMapper.plist" gives the item name; empty when none.
  std::string mappedName(const std::string& itemName) const;
  // "showSubMenu" for a row with a submenu: its origin in the root view's
  // points, name and title.
  ov::Dict submenuInfo(const KxMenuItem& row) const;
  void showPanel(const std::shared_ptr<ov::kit::View>& host, const ov::kit::View* afterView, Rect anchor,
                 bool isSubmenu, bool showArrow);
  void storePlaces(Rect frame);

  std::optional<ov::Dict> m_PopupDict;
  ov::Dict m_MenuMapperDictionary;
  std::vector<std::shared_ptr<KxMenuItem>> m_MenuItems;
  std::unique_ptr<KxMenu> m_KxMenu;
  const KxMenuItem* m_ParentItem = nullptr;   // a row of a menu that lives as long as this one
  const OVPopupMenu* m_ParentMenu = nullptr;  // compared with posters only
  bool m_ShowGradient = true;
  bool m_SendPopupDismissedNotification = true;
  bool m_CenterInRect = false;
  bool m_IsTornOff = false;
  Point m_LandscapeLocation, m_PortraitLocation;
  OVEdgePlace m_DraggedPlace;
  Rect m_PreviousFrame;
  OVFadable m_Fadable;
  ov::ObserverToken m_DismissObserver, m_AlphaObserver;
};
