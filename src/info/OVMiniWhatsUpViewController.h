#pragma once
// How the mini window's host makes and drives the mini view: the hosted
// controller holds the shared mini view with the window's UserData; start
// makes the look-angle model observe the clock again. Main thread only.

#include <memory>

#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/ViewController.h"

class OVMiniWhatsUpViewController {
 public:
  // A controller whose view is the shared mini view, sized to the window.
  std::shared_ptr<ov::kit::ViewController> loadHostedViewWithWindowWidth(double width, double height);
  void start();
  void stopWithNotification(const ov::Notification&);
};
