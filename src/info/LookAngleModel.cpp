/*
 * Converts the view direction and field of view read from the viewpoint bridge into window offsets
 * on each time change, then announces them. A repeated start does nothing until stop has dropped
 * the observation.
 */
#include "info/LookAngleModel.h"

#include "core/OVNotificationName.h"
#include "info/OVMiniWhatsUpModels.h"
#include "info/OVViewpointManagerBridge.h"

LookAngleModel::LookAngleModel() { start(); }

void LookAngleModel::start() {
  if (m_Started) return;
  m_Started = true;
  m_Observer.observe({OVNotificationName::timeChanged}, [this](const ov::Notification&) { updateLookangle(); });
}

void LookAngleModel::stop() {
  m_Observer.reset();
  m_Started = false;
  counter = 0;
}

void LookAngleModel::setWindowSize(double height, double width) {  // offered
  WindowHeight = height;
  WindowWidth = width;
  announceChange();
}

void LookAngleModel::updateLookangle() {
  const OVViewpointManagerBridge& bridge = OVViewpointManagerBridge::getObject();
  const double w = WindowWidth, h = WindowHeight;
  FOVRadians = bridge.getFOV();
  bridge.getLookangle(Azimuth, Elevation, RA, Decl);
  if (bridge.isLatitudeNorth()) {
    setSouthernView(false);
    AZScaledToWindow = Azimuth * 57.3 / 360 * w - 0.5 * w;
  } else {
    setSouthernView(true);
    double a = Azimuth * 57.3 / 360 * w;
    // Here north is the centre, so azimuths past half the width wrap to the left: 3π/2 at width
    // 400 gives 300, then -100.
    if (0.5 * w < a) a -= w;
    AZScaledToWindow = a;
  }
  // The height spans 120 degrees with elevation 30 at its centre: at height 200, elevation 0 gives
  // 50, below the centre.
  ElScaledToWindow = 0.5 * h - 30 * (h / 120) - 57.29 * Elevation * (h / 120);
  ++counter;
  FOVScaledDiameterToWindow = FOVRadians * 57.29 / 360 * w;
  if (FOVScaledDiameterToWindow <= 10) FOVScaledDiameterToWindow = 10;
  announceChange();
}
