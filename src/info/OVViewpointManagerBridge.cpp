/*
 * Passes on the main view's direction and field of view from the viewpoint queries, and the
 * observer's hemisphere from the stored location, through one shared object that keeps no values.
 */
#include "info/OVViewpointManagerBridge.h"

#include "core/OVPrefs.h"
#include "core/OVViewpointQueries.h"

OVViewpointManagerBridge& OVViewpointManagerBridge::getObject() {
  static OVViewpointManagerBridge shared;
  return shared;
}

void OVViewpointManagerBridge::getLookangle(double& azimuth, double& elevation, double& ra, double& dec) const {
  const OVViewpointQueries& view = OVViewpointQueries::get();
  double heading = 0, altitude = 0;
  // The heading is read into locals first, so a failure leaves all four of the caller's variables
  // untouched.
  if (!view.mainHeading(heading, altitude)) return;
  azimuth = heading;
  elevation = altitude;
  view.mainRADec(ra, dec);
}

double OVViewpointManagerBridge::getFOV() const {
  double fov = 0;
  return OVViewpointQueries::get().mainFieldOfView(fov) ? fov : -1;
}

bool OVViewpointManagerBridge::isLatitudeNorth() const {
  float lat = 0, longt = 0;
  OVPrefs::getObject().getLatLong(OVLocationCurrent, lat, longt, nullptr);
  return lat > 0;
}
