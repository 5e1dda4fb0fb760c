#pragma once
// What the application core asks the viewpoint manager (in the sky view above
// it) to do: the start-up aims and the aim of a command URL. Until the
// viewpoint manager registers itself, nothing is aimed.

#include <memory>

#include "core/RaDec.h"

class OVViewpointActions {
 public:
  virtual ~OVViewpointActions() = default;
  // Aims the main view at an azimuth and elevation of its frame of
  // reference (radians; the local horizon on the Earth) with a field of view
  // (radians; 0 or less keeps it). `context` travels with a slew's
  // notifications.
  virtual void aimAtLookAngle(int context, double az, double el, double fov, bool showSpinner) {}
  // Aims the main view at a catalogue place (J2000; the manager precesses
  // it to the sky's date) with a field of view in radians.
  virtual void aimAtRADec(int context, J2000RaDec place, double fov, bool showSpinner, bool removeDialogsIfNeeded) {}
  // Moves the eye point to the home position.
  virtual void moveEyepointHome() {}

  // The registered manager, or one that does nothing.
  static OVViewpointActions& get();
  static void registerProvider(std::shared_ptr<OVViewpointActions> provider);
};
