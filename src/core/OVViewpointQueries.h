#pragma once
// What the application core and the engine ask of the viewpoint manager,
// which lives in the sky view above them (what they ask it to do is
// OVViewpointActions). Until the viewpoint manager registers itself the
// answers are the neutral ones: no viewpoint, planetarium mode, not locked.
//
// Angles are radians. Main thread only.

#include <memory>

// A viewpoint's major mode.
enum OVMajorMode : int { OVMajorModePlanetarium = 2, OVMajorModeSpaceflight = 3 };

class OVViewpointQueries {
 public:
  virtual ~OVViewpointQueries() = default;
  // Whether a current viewpoint (id -1) exists.
  virtual bool hasCurrentViewpoint() const = 0;
  // The current viewpoint's major mode (OVMajorMode).
  virtual int currentMajorMode() const = 0;
  // Whether the view is locked on an object.
  virtual bool isLockedOnObject() const = 0;
  // The current viewpoint's look angle as stored (azimuth and elevation in
  // its own frame of reference) with the pending touch deltas added, and its
  // field of view; false without a viewpoint. This is what a quit saves and
  // the next start aims at.
  virtual bool currentLookAngle(double& az, double& el, double& fov) const = 0;

  // The right ascension and declination of date that the main view (0)
  // looks at, pending deltas included, in whatever frame of reference it
  // has; false, with nothing written, without a viewpoint.
  virtual bool mainRADec(double& ra, double& dec) const { return false; }
  // The main view's heading (the azimuth in the local-horizon frame, 2 pi
  // minus it in the others) and altitude; false without a viewpoint.
  virtual bool mainHeading(double& heading, double& altitude) const { return false; }
  // The main view's field of view in radians (also while another view, the
  // picture-in-picture, is the current one); false without a viewpoint.
  virtual bool mainFieldOfView(double& fov) const { return false; }

  // The registered manager, or the neutral answers.
  static const OVViewpointQueries& get();
  static void registerProvider(std::shared_ptr<OVViewpointQueries> provider);
};
