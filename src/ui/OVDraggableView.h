#pragma once
// A view made into a small floating window: a close button at the top left,
// a resize handle at the bottom centre (none for the pick popup), a
// one-finger pan that moves it (or, for navigation windows, stretches its
// height while the handle is held), a border that lights while it is
// touched, and a content delegate told when a drag starts, runs and ends and
// when the window is closed. Closing fades the view out and takes it off the
// screen; the view and its state live on, so its owner may show it again.
//
// Window types: 0 utility window, 1 navigation window, 2 pick popup,
// 3 sized window. Main thread only.

#include <cstdint>
#include <memory>

#include "platform/foundation/RunLoop.h"
#include "platform/kit/GestureRecognizer.h"
#include "platform/kit/View.h"
#include "ui/OVButton.h"

// What a window tells its content; every message is optional.
class OVDraggableViewDelegate {
 public:
  virtual ~OVDraggableViewDelegate() = default;
  // A touch began on the window.
  virtual void startDragging() {}
  // true after every pan step; false 0.3 s after the touches on the window end.
  virtual void dragging(bool) {}
  // The close button was used.
  virtual void closedDraggable() {}
};

class OVDraggableView : public ov::kit::View, public OVButtonDelegate {
 public:
  enum Type : uint64_t { kUtility = 0, kNavigation = 1, kPickPopup = 2, kSized = 3 };
  static constexpr float kMinimumHeight = 100;
  // Where the close cross sits in the window, and the resize handle's height.
  static constexpr ov::kit::Rect kCloseButtonFrame{5, 5, 40, 40};
  static constexpr float kResizeHandleHeight = 20;

  // Stores the type, dragging on, resizing off, adds the accessories; a type
  // above 3 stops the program. The delegate is not owned.
  OVDraggableView(ov::kit::Rect frame, uint64_t type, OVDraggableViewDelegate* delegate);
  ~OVDraggableView() override;

  void addAccessories();
  void moveClosebuttonToTop();
  void placeResizeHandle();
  // A width above 0 is stored as the border width; dragging and the pan follow `on`.
  void setDraggable(bool on, float borderWidth);
  void enableDragging();
  void handlePan(ov::kit::PanGestureRecognizer& pan);
  // Keeps a window (not a pick popup) reachable in its superview: one taller
  // than it is made as tall (its content scrolls), and moved inside it, its
  // close cross on the screen and below the top bar. Runs when the window is shown and when a drag
  // or a resize ends.
  void keepInsideSuperview();
  void didMoveToSuperview() override;
  // Eases the border to the preferences colour over the time.
  void animateBorder(bool explicitTarget, double duration, int prefsColor);

  uint64_t draggableType() const { return m_DraggableType; }
  bool allowDragging() const { return m_AllowDragging; }
  bool allowResizing() const { return m_AllowResizing; }
  const std::shared_ptr<OVButton>& closeButton() const { return m_CloseButton; }
  const std::shared_ptr<OVButton>& resizeButton() const { return m_ResizeButton; }
  double fadeInOutDuration() const { return m_FadeInOutDuration; }
  const std::shared_ptr<ov::kit::PanGestureRecognizer>& panGesture() const { return m_PanGesture; }
  float storedBorderWidth() const { return m_StoredBorderWidth; }
  OVDraggableViewDelegate* contentDelegate() const { return m_ContentDelegate; }
  void setContentDelegate(OVDraggableViewDelegate* d) { m_ContentDelegate = d; }

  // Accessory buttons
  void clickedOnAnimatedButton(OVButton& button) override;
  void buttonDown(OVButton& button) override;
  void buttonUp(OVButton& button) override;

  void touchesBegan(const ov::kit::Touch& t) override;
  // Escape closes the window (or pick popup) as its close cross does.
  bool closeOnEscape() override;
  void touchesMoved(const ov::kit::Touch& t) override;
  void touchesEnded(const ov::kit::Touch& t) override;
  void touchesCancelled(const ov::kit::Touch& t) override;

 private:
  bool panEnabled() const { return m_PanGesture && m_PanGesture->isEnabled(); }
  void touchesOver(const ov::kit::Touch& t, bool cancelled);

  uint64_t m_DraggableType;
  bool m_AllowDragging = true;
  bool m_AllowResizing = false;
  std::shared_ptr<OVButton> m_CloseButton, m_ResizeButton;
  double m_FadeInOutDuration;
  std::shared_ptr<ov::kit::PanGestureRecognizer> m_PanGesture;
  float m_StoredBorderWidth = 0;
  OVDraggableViewDelegate* m_ContentDelegate;
  ov::TimerHandle m_EndDragTimer;
};
