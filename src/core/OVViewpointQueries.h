#pragma once
// What the application core asks of the viewpoint manager, which lives in
// the sky view above it. Until the viewpoint manager registers itself the
// answers are the neutral ones: no current viewpoint, planetarium mode, not
// locked.

#include <memory>

class OVViewpointQueries {
 public:
  virtual ~OVViewpointQueries() = default;
  // Whether a current viewpoint (id -1) exists.
  virtual bool hasCurrentViewpoint() const = 0;
  // The current viewpoint's major mode: 2 planetarium, 3 spaceflight.
  virtual int currentMajorMode() const = 0;
  // Whether the view is locked on an object.
  virtual bool isLockedOnObject() const = 0;
  // The current look angle and field of view, radians; false without a viewpoint.
  virtual bool currentLookAngle(double& az, double& el, double& fov) const = 0;

  // The registered manager, or the neutral answers.
  static const OVViewpointQueries& get();
  static void registerProvider(std::shared_ptr<OVViewpointQueries> provider);
};
