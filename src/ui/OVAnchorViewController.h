#pragma once
// The window's root controller. Its view fills the window whatever frame it
// is given, shows the splash before anything else exists, and turns a change
// of the window's size into the screen facts and one "orientationChanged".
// Main thread only.

#include "core/OVBaseViewController.h"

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
