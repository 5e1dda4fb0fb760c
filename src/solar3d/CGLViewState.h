#pragma once
// What the bodies of the 3-D solar system read of the camera while they
// update and draw: the main viewpoint's world location and field of view,
// whether the current viewpoint is in spaceflight and whether the main one
// hovers, and the screen and viewport sizes. The controller refreshes it once
// before the positions are updated and once before every draw and pick, so
// a frame asks the camera once rather than once per body. Tests set it.
// Main thread only.

#include "astro/Vec3D.h"

struct CGLViewState {
  Vec3D viewer;                                       // the main viewpoint's world location, scene units
  double fovRadians = 1.0;                            // the main viewpoint's field of view
  bool spaceflight = false;                           // the current viewpoint is in spaceflight
  bool hover = false;                                 // the main viewpoint hovers over its target
  double screenWidth = 1024, screenHeight = 768;      // points
  double viewportWidth = 1024, viewportHeight = 768;  // points, the width halved in the split view
  bool tablet = true;                                 // device class 5

  // The larger screen side, what pixel sizes are measured against.
  double screenSide() const { return screenWidth > screenHeight ? screenWidth : screenHeight; }

  static CGLViewState& current();
  // Reads the camera and the screen again.
  static void refresh();
  // Tests: while held, refresh() keeps what the test set.
  static void holdForTesting(bool hold);
  static void resetForTesting();
};
