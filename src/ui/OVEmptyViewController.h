#pragma once
// The host of the sky view (the display manager puts the sky view in its
// view), and of the news ticker. Main thread only.

#include <memory>

#include "core/OVBaseViewController.h"

class OVTickerSlot;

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
