#pragma once
// The base of the program's full-screen view controllers: a clear view the
// size of the screen, and the announcement of a change of the window's size
// or orientation to the whole program. Main thread only.

#include <memory>

#include "platform/kit/ViewController.h"

class OVBaseViewController : public ov::kit::ViewController {
 public:
  OVBaseViewController() = default;
  ~OVBaseViewController() override = default;

  // Makes the view: the main screen's bounds, a clear background, clipping
  // to its bounds. The controller becomes rotatable.
  void loadView() override;

  // The flag, or yes on a tablet whatever the flag.
  void enableRotation(bool flag);
  bool isRotatable() const { return m_Rotatable; }
  bool shouldAutorotate() const { return true; }
  // All four orientations (bits 1..4 of the platform's orientation numbers).
  unsigned supportedInterfaceOrientations() const { return 30; }

  // The window took a new size (the main screen records it first): stores
  // the screen's size and orientation in the global state and posts
  // "orientationChanged". The size itself is read from the main screen.
  virtual void viewWillTransitionToSize(float width, float height);
  virtual void viewDidAppear(bool animated) {}

 protected:
  bool m_Rotatable = false;
};
