#pragma once
// What the mini What's Up window reads of the main view: its look angle
// (azimuth and elevation on the Earth, right ascension and declination of
// date; radians), its field of view (radians, -1 without a main viewpoint)
// and the observer's hemisphere (the equator counts as south, as in the
// charts' projection). Stateless; main thread only.

class OVViewpointManagerBridge {
 public:
  static OVViewpointManagerBridge& getObject();

  // Nothing is written without a main viewpoint.
  void getLookangle(double& azimuth, double& elevation, double& ra, double& dec) const;
  double getFOV() const;
  bool isLatitudeNorth() const;
};
