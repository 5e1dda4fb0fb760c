/*
 * Asks the viewpoint manager afresh on each call about the current viewpoint and keeps no state; a
 * field of view that is not positive gives way to the default.
 */
#include "layers/CGLViewFacts.h"

#include "skyview/OVViewpointManager.h"

namespace CGLViewFacts {

double fieldOfView() {
  const double fov = OVViewpointManager::getObject().getFOV(OVViewpointManager::kCurrentViewpoint, 2);
  return fov > 0 ? fov : OVViewpointNew::kDefaultFOV;
}

bool isSpaceflight() { return OVViewpointManager::getObject().isSpaceflight(OVViewpointManager::kCurrentViewpoint); }

bool isLocalHorizon() {
  return OVViewpointManager::getObject().isVisRefLocalHorizon(OVViewpointManager::kCurrentViewpoint);
}

}  // namespace CGLViewFacts
