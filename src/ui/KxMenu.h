#pragma once
// The controller of one popup menu's panel: it keeps the menu's name, the
// minimisation and title wanted for the next showing, and the KxMenuView
// while the menu is shown (a new view for every showing after a dismissal).
// The two tint colours of the panels' gradient are shared by all menus.
// Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "platform/kit/Geometry.h"
#include "ui/KxMenuView.h"

class KxMenu {
 public:
  explicit KxMenu(std::string menuName);
  // Takes a shown panel off the screen at once.
  ~KxMenu();
  KxMenu(const KxMenu&) = delete;
  KxMenu& operator=(const KxMenu&) = delete;

  // The rows must not be empty (a broken invariant of the caller).
  void showMenuInView(const std::shared_ptr<ov::kit::View>& host, const ov::kit::View* afterView,
                      ov::kit::Rect fromRect, KxMenuView::Items items, bool isSubmenu, bool showArrow,
                      bool showGradient, bool centerInRect, OVDraggableDelegate* delegate);
  // Closes the shown panel with its animation; nothing when none is shown.
  void dismissMenu();
  // Moves the shown panel (animated); false when none is shown.
  bool moveToPoint(ov::kit::Point origin);
  void minimize(bool on, double minimizedWidth);
  void setMinimization(bool on, double minimizedWidth);
  void showArrow(bool on);
  void setTitle(std::optional<std::string> title) { m_Title = std::move(title); }
  const std::shared_ptr<KxMenuView>& getView() const { return m_MenuView; }
  const std::string& menuName() const { return m_MenuName; }
  bool isMinimized() const { return m_IsMinimized; }

  static std::optional<ov::kit::Color> tintColorBrightest();
  static std::optional<ov::kit::Color> tintColorDimmest();
  static void setTintColorGradient(ov::kit::Color brightest, ov::kit::Color dimmest);
  static void resetForTesting();

 private:
  std::string m_MenuName;
  bool m_IsMinimized = false;
  double m_MinimizedWidth = 50;
  std::shared_ptr<KxMenuView> m_MenuView;
  std::optional<std::string> m_Title;
};
