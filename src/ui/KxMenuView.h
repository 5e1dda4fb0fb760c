#pragma once
// The panel of a popup menu: a rounded, gradient-filled body with an
// optional arrow pointing at the anchor it was opened from, one row per
// KxMenuItem (icon column and title), a highlight on the pressed row and a
// drop shadow. It opens with a zoom out of its arrow point, can shrink to its
// icon column, moves, follows a one-finger drag and closes into its arrow
// point. Rows act on touch-up, except the release that ends a drag.
// Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/kit/Bitmap.h"
#include "platform/kit/Button.h"
#include "platform/kit/GestureRecognizer.h"
#include "platform/kit/View.h"
#include "ui/KxMenuItem.h"

class OVDraggableDelegate;

class KxMenuView : public ov::kit::View {
 public:
  using Rect = ov::kit::Rect;
  using Point = ov::kit::Point;
  using Size = ov::kit::Size;
  using Items = std::vector<std::shared_ptr<KxMenuItem>>;

  enum ArrowDirection : int32_t { kArrowNone = 0, kArrowUp = 1, kArrowDown = 2, kArrowLeft = 3, kArrowRight = 4 };

  static constexpr float kArrowSize = 12;
  static constexpr float kMargin = 5;
  static constexpr float kCornerRadius = 8;
  static constexpr float kIconX = 10, kIconWidth = 34, kTitleX = 54;
  static constexpr float kMinRowHeight = 40, kMinContentWidth = 32;
  static constexpr float kTopPad = 4, kBottomPad = 10, kRowGap = 2;

  explicit KxMenuView(std::string menuName);
  ~KxMenuView() override;

  // Shows the rows in the host view anchored at the rectangle (host
  // coordinates), the panel's top below the top bar (getToolbarHeight) where
  // the host has room for a row there. The delegate (not owned) hears about drags.
  void showMenuInView(const std::shared_ptr<ov::kit::View>& host, const ov::kit::View* afterView, Rect fromRect,
                      Items items, bool isSubmenu, bool showArrow, bool showGradient, bool centerInRect,
                      OVDraggableDelegate* delegate);
  void setupFrameInView(const ov::kit::View& host, Rect fromRect);
  void setupSubmenuFrameInView(const ov::kit::View& host, Rect fromRect);
  void mkContentView();
  // The arrow's tip in the superview's coordinates (the centre without an arrow).
  Point arrowPoint() const;
  void dismissMenu(bool animated);
  void minimize(bool on, double minimizedWidth);
  void setMinimization(bool on, double minimizedWidth);
  void moveToPoint(Point origin);
  // Stores the flag and drops the arrow until the panel is placed again.
  void showArrow(bool on);
  // The drag's target; none once the menu let go of the panel.
  void setDraggableDelegate(OVDraggableDelegate* delegate) { m_DraggableDelegate = delegate; }

  void handlePan(ov::kit::PanGestureRecognizer& pan);
  // Brings a panel dragged out of its host back in, its top below the top
  // bar (one longer than that room covers it from the bar's foot to the
  // host's); runs when a drag ends.
  void keepReachable();
  void performActionTouchDown(ov::kit::Control& button);
  void performActionTouchUp(ov::kit::Control& button);
  // Escape acts as the title row's cross: the menu closes.
  bool closeOnEscape() override;
  // A wheel notch over a panel taller than the room between the top bar and
  // the host's foot moves it a row (never its title row above the bar's
  // foot); over one that fits it is taken and changes nothing.
  bool wheelScrolled(const ov::kit::WheelEvent& event) override;
  void layoutSubviews() override;

  // The highlight of a pressed row: the brightest tint (clear without one).
  static ov::kit::Bitmap::Ptr selectedImage(Size size);
  // A horizontal gradient between two colours (four floats each).
  static ov::kit::Bitmap::Ptr gradientImageWithSize(Size size, const float locations[2], const float components[8]);
  // The body, the arrow and their gradient over the panel's bounds.
  void drawBackground(Rect bounds, cairo_t* cr) const;

  int32_t arrowDirection() const { return m_ArrowDirection; }
  double arrowPosition() const { return m_ArrowPosition; }
  double minimizedWidth() const { return m_MinimizedWidth; }
  double maximizedWidth() const { return m_MaximizedWidth; }
  bool isMinimized() const { return m_IsMinimized; }
  const std::shared_ptr<ov::kit::View>& contentView() const { return m_ContentView; }
  const Items& menuItems() const { return m_MenuItems; }
  const std::string& menuName() const { return m_MenuName; }
  bool isSubmenu() const { return m_IsSubmenu; }
  bool showsArrow() const { return m_ShowArrow; }
  bool showsGradient() const { return m_ShowGradient; }
  const std::shared_ptr<ov::kit::PanGestureRecognizer>& panGesture() const { return m_PanGesture; }
  // The shadow's offset, opacity and blur radius.
  static constexpr float kShadowOpacity = 0.5f, kShadowDX = 7, kShadowDY = 5, kShadowRadius = 2;

 private:
  void enableDragging();
  Rect bodyRect(Rect bounds) const;
  void place(int32_t direction, Rect frame, float arrowPosition, Point contentOrigin);
  bool placeAboveOrBelow(const ov::kit::View& host, Rect anchor);
  void placeCentred(const ov::kit::View& host);
  float rowHeight() const;

  int32_t m_ArrowDirection = kArrowNone;
  double m_ArrowPosition = 0;
  double m_MinimizedWidth = 50;
  double m_MaximizedWidth = 0;
  bool m_IsMinimized = false;
  std::shared_ptr<ov::kit::View> m_ContentView;
  std::shared_ptr<ov::kit::View> m_Shadow, m_Background;
  Items m_MenuItems;
  std::string m_MenuName;
  bool m_IsSubmenu = false, m_ShowArrow = true, m_ShowGradient = true, m_CenterInRect = true;
  std::shared_ptr<ov::kit::PanGestureRecognizer> m_PanGesture;
  OVDraggableDelegate* m_DraggableDelegate = nullptr;
};
