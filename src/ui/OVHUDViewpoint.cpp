/*
 * Reads the current view's mode and azimuth for the displays, with a defined answer while no
 * viewpoint exists.
 */
#include "ui/OVHUDViewpoint.h"

#include "core/OVState.h"
#include "skyview/OVViewpointManager.h"
#include "skyview/OVViewpointNew.h"

namespace OVHUDViewpoint {

int majorMode() {
  const OVViewpointNew* v = OVViewpointManager::getObject().getViewpoint(-1);
  return v ? v->getMajorMode() : 2;
}

bool azimuth(double& value) {
  // Tested before the lookup, so value is untouched when false is returned.
  if (!getMainViewpoint()) return false;
  double el = 0, ra = 0, dec = 0;
  OVViewpointManager::getObject().getLookangleRADec(-1, value, el, ra, dec);
  return true;
}

}  // namespace OVHUDViewpoint
