/*
 * Controls one popup panel by forwarding calls to a KxMenuView that it creates on showing and lets
 * go of on dismissal. Settings stored here are handed over at the next showing, whereas calls such
 * as minimize() and showArrow() reach just the panel that exists now and are not remembered.
 */
#include "ui/KxMenu.h"

#include "platform/foundation/Log.h"

namespace {

// A function-local static is built on first use, so it is ready even if called during start-up; it
// stays empty until a gradient is set.
std::optional<ov::kit::Color>& brightest() {
  static std::optional<ov::kit::Color> c;
  return c;
}
std::optional<ov::kit::Color>& dimmest() {
  static std::optional<ov::kit::Color> c;
  return c;
}

}  // namespace

KxMenu::KxMenu(std::string menuName) : m_MenuName(std::move(menuName)) {}

KxMenu::~KxMenu() {
  if (m_MenuView) {
    // Detached before closing, so the panel holds no pointer to a delegate that may go away with
    // the menu's owner.
    m_MenuView->setDraggableDelegate(nullptr);
    m_MenuView->dismissMenu(false);
  }
}

void KxMenu::showMenuInView(const std::shared_ptr<ov::kit::View>& host, const ov::kit::View* afterView,
                            ov::kit::Rect fromRect, KxMenuView::Items items, bool isSubmenu, bool showArrow,
                            bool showGradient, bool centerInRect, OVDraggableDelegate* delegate) {
  OV_ASSERT(!items.empty());
  if (!m_MenuView) m_MenuView = std::make_shared<KxMenuView>(m_MenuName);
  m_MenuView->setMinimization(m_IsMinimized, m_MinimizedWidth);
  // The stored title replaces that of the first row, which is why the rows must not be empty.
  if (m_Title) items.front()->title = *m_Title;
  m_MenuView->showMenuInView(host, afterView, fromRect, std::move(items), isSubmenu, showArrow, showGradient,
                             centerInRect, delegate);
}

void KxMenu::dismissMenu() {
  if (!m_MenuView) return;
  // The closing panel hears no more drags: the menu may be gone before its
  // animation ends.
  m_MenuView->setDraggableDelegate(nullptr);
  m_MenuView->dismissMenu(true);
  // Lets go of this menu's share of the view; the next showing creates a fresh one.
  m_MenuView.reset();
}

bool KxMenu::moveToPoint(ov::kit::Point origin) {
  if (!m_MenuView) return false;
  m_MenuView->moveToPoint(origin);
  return true;
}

void KxMenu::minimize(bool on, double minimizedWidth) {
  if (m_MenuView) m_MenuView->minimize(on, minimizedWidth);
}

// Takes effect at the next showMenuInView(); a panel already shown is changed with minimize().
void KxMenu::setMinimization(bool on, double minimizedWidth) {
  m_IsMinimized = on;
  m_MinimizedWidth = minimizedWidth;
}

void KxMenu::showArrow(bool on) {
  if (m_MenuView) m_MenuView->showArrow(on);
}

std::optional<ov::kit::Color> KxMenu::tintColorBrightest() { return brightest(); }
std::optional<ov::kit::Color> KxMenu::tintColorDimmest() { return dimmest(); }

void KxMenu::setTintColorGradient(ov::kit::Color b, ov::kit::Color d) {
  if (brightest() != b) brightest() = b;
  if (dimmest() != d) dimmest() = d;
}

void KxMenu::resetForTesting() {
  brightest().reset();
  dimmest().reset();
}
