#pragma once
// The screen shell's floating windows: a bordered window with curved corners
// around a view controller, with the close button and resize handle of
// OVDraggableView, that the user drags about the sky. Navigation windows
// (type 1) hold the controller in a navigation controller under a bar;
// sized windows (type 3) take the size their owner gives. The owner adds the
// window view (getDraggableView) to the screen, shows and hides it.
//
// Tablets place navigation windows on the theme's dialog cascade; phones put
// every window 50 points down, centred when it fits. A window follows shy
// mode through its fader and "orientationChanged": on phones a window taller
// than the screen is refitted; on any device a window left beyond the new
// width or height comes back to 90 points from that edge. Main thread only.

#include <cstdint>
#include <memory>

#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/ViewController.h"
#include "ui/OVDraggableView.h"
#include "ui/OVFadable.h"

class OVBaseViewController;

class OVDraggable : public OVFadable {
 public:
  static constexpr double kRefitDuration = 0.6;

  // A navigation window.
  explicit OVDraggable(std::shared_ptr<ov::kit::ViewController> controller);
  OVDraggable(std::shared_ptr<ov::kit::ViewController> controller, uint64_t type);
  OVDraggable(std::shared_ptr<ov::kit::ViewController> controller, uint64_t type, double width, double height);
  ~OVDraggable() override;

  const std::shared_ptr<OVDraggableView>& getDraggableView() const { return m_DraggableView; }
  std::shared_ptr<ov::kit::View> getBaseView() const;
  // Shows another controller in the window (a new dialog frame is taken).
  virtual void useViewController(std::shared_ptr<ov::kit::ViewController> controller);
  void allowDragging() { m_DraggableView->setDraggable(true, -1); }
  void preventDragging() { m_DraggableView->setDraggable(false, -1); }
  // Brings the window to the front of its superview.
  void tapDetected();
  // The owner shows the window: the controller in it (with the screen on
  // top of its navigation) hears that it appears, again at every showing
  // after the window was closed or faded out.
  void windowWillShow();
  // The window leaves the screen: the controller in it hears that it disappears.
  void windowDidHide();
  void handleNotifications(const ov::Notification& note);
  void setDraggableSizeForIPhone();

  uint64_t type() const { return m_Type; }
  ov::kit::NavigationController* navigationController() const { return m_NavigationController.get(); }
  const std::shared_ptr<ov::kit::ViewController>& hostedController() const { return m_Hosted; }

 private:
  ov::kit::ViewController* shownController() const;
  void createDraggableWindow(double width, double height);
  int borderWidth() const;

  std::shared_ptr<OVDraggableView> m_DraggableView;
  std::shared_ptr<ov::kit::NavigationController> m_NavigationController;
  std::shared_ptr<OVBaseViewController> m_BaseBarController;
  std::shared_ptr<ov::kit::ViewController> m_Hosted;
  uint64_t m_Type;
  ov::ObserverToken m_Observer;
};
