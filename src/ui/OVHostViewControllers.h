#pragma once
// The controllers that carry the screen:
// - OVAnchorViewController: the window's root controller. Its view fills the
//   window whatever frame it is given, shows the splash before anything else
//   exists, and turns a change of the window's size into the screen facts and
//   one "orientationChanged".
// - OVEmptyViewController: the host of the sky view (the display manager puts
//   the sky view in its view), and of the news ticker.
// - OVParentTableViewController: the base of the table screens, whose
//   navigation bar stays 44 points high on a notched phone.
// Main thread only.

#include <functional>
#include <memory>

#include "core/OVBaseViewController.h"
#include "platform/foundation/NotificationCenter.h"

class OVTickerSlot;

class OVAnchorViewController : public OVBaseViewController {
 public:
  // The view fills its superview (the window) and follows it; the splash is shown in it.
  void loadView() override;
  // Stores the orientation (1 portrait, 2 landscape) and the new size, tells
  // the sky view that the rotation ended, then posts "orientationChanged".
  void viewWillTransitionToSize(float width, float height) override;
  void viewDidAppear(bool) override {}
  bool prefersHomeIndicatorAutoHidden() const { return true; }
  unsigned preferredScreenEdgesDeferringSystemGestures() const { return 15; }
};

class OVEmptyViewController : public OVBaseViewController {
 public:
  OVEmptyViewController();
  ~OVEmptyViewController() override;
  // A clear view over the screen's bounds; posts "showStatus".
  void loadView() override;
  // Hides the navigation bar of its navigation controller.
  void viewWillAppear(bool animated) override;
  void viewWillTransitionToSize(float, float) override {}
  // Portrait only (mask 3) on a tablet with session bit 16; else all four
  // orientations (30) once loaded, none (0) before.
  unsigned supportedInterfaceOrientations() const;
  bool hidesBottomBarWhenPushed() const { return true; }
  // Yes: the news ticker (once made) over the navigation bar, scrolling; no:
  // stopped and taken away. Without a ticker in this build nothing happens.
  void showTicker(bool flag);
  const std::shared_ptr<OVTickerSlot>& ticker() const { return m_Ticker; }

 private:
  std::shared_ptr<OVTickerSlot> m_Ticker;
};

class OVParentTableViewController : public ov::kit::ViewController {
 public:
  // Whether the screen is a notched phone's (none of this program's devices
  // is; tests answer yes to run the adjustment).
  static void setNotchedPhoneTest(std::function<bool()> test);
  static bool isNotchedPhone();

  // Listens to "orientationChanged" (once, for the life of the screen) and
  // on a notched phone sets the navigation bar 44 points high.
  void viewWillAppear(bool animated) override;
  void handleNotifications(const ov::Notification& notification);
  void adjustForIPhoneXQuirks();

 private:
  ov::ObserverToken m_Observer;
  bool m_Observing = false;
};
