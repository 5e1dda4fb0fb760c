#pragma once
// The main view's look angle and field of view for the mini What's Up
// window, updated on every "timeChanged" while started, turned into the
// field-of-view circle's offset from the window's centre and its diameter
// (OVMiniWhatsUpModels.h says what the window's models are). Angles are
// radians; window points have their origin at the top left, y down.
// Main thread only.

#include <cstdint>

#include "platform/foundation/NotificationCenter.h"
#include "platform/kit/Observable.h"

class LookAngleModel : public ov::kit::Observable {
 public:
  // Starts observing at once.
  LookAngleModel();

  // Observes "timeChanged" (one observation however often it is called).
  void start();
  // Ends the observation; counter back to 0.
  void stop();
  bool isStarted() const { return m_Started; }
  void updateLookangle();
  void setWindowSize(double height, double width);

  int64_t counter = 0;
  double RA = 1.0;
  double Decl = 1.0;
  double FOVRadians = 1.0;
  double WindowWidth = 400.0;
  double WindowHeight = 200.0;
  double Azimuth = 0.0;
  double Elevation = 0.0;
  double AZScaledToWindow = 10.0;
  double ElScaledToWindow = 10.0;
  double FOVScaledDiameterToWindow = 10.0;
  bool CenterAzimuth = false;

 private:
  ov::ObserverToken m_Observer;
  bool m_Started = false;
};
