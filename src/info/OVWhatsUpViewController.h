#pragma once
// The What's Up chart's screen controller (one per process): its view is the
// chart (OVWhatsUpView) at the size of the screen, made on first ask. The
// display manager shows it on "showWUFromObservatory". Main thread only.

#include <memory>

#include "platform/kit/ViewController.h"

class OVWhatsUpView;

class OVWhatsUpViewController : public ov::kit::ViewController {
 public:
  static OVWhatsUpViewController& getObject();
  static std::shared_ptr<OVWhatsUpViewController> getShared();
  // Forgets the controller, its chart and the chart's widget and icon store.
  static void resetForTesting();

  OVWhatsUpViewController();
  void loadView() override;
  OVWhatsUpView& chart();
  void refreshDisplay();
};
