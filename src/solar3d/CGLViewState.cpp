/*
 * Holds the one shared camera snapshot and refills it from the viewpoint manager and the screen;
 * between refreshes readers see the values of the last one.
 */
#include "solar3d/CGLViewState.h"

#include "core/OVState.h"
#include "skyview/OVViewpointManager.h"

namespace {

CGLViewState g_State;
bool g_Frozen = false;

}  // namespace

CGLViewState& CGLViewState::current() { return g_State; }

void CGLViewState::refresh() {
  // While held, nothing is read, so values a test wrote through current() survive until the hold
  // is released or reset.
  if (g_Frozen) return;
  CGLViewState& s = g_State;
  OVViewpointManager& viewpoints = OVViewpointManager::getObject();
  viewpoints.getWorldLocation(OVViewpointManager::kMainViewpointID, s.viewer.x, s.viewer.y, s.viewer.z);
  const double fov = viewpoints.getFOV(OVViewpointManager::kMainViewpointID, 2);
  // A field of view that is not positive is ignored and the previous one kept.
  if (fov > 0) s.fovRadians = fov;
  s.spaceflight = viewpoints.isSpaceflight(OVViewpointManager::kCurrentViewpoint);
  s.hover = viewpoints.isHoverMode(OVViewpointManager::kMainViewpointID);
  float w = 0, h = 0;
  getScreenSize(w, h);
  s.screenWidth = w;
  s.screenHeight = h;
  getViewportSize(w, h);
  s.viewportWidth = w;
  s.viewportHeight = h;
  s.tablet = getDeviceClass() == OVDeviceClassTablet;
}

void CGLViewState::holdForTesting(bool hold) { g_Frozen = hold; }

void CGLViewState::resetForTesting() {
  g_State = CGLViewState{};
  g_Frozen = false;
}
