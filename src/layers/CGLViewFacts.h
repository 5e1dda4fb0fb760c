#pragma once
// What the sky layers ask of the camera each frame: the current viewpoint's
// field of view, whether it is in spaceflight and whether its frame of
// reference is the local horizon.

namespace CGLViewFacts {

// Radians; the viewpoints' default (65 degrees) before any exists.
double fieldOfView();
bool isSpaceflight();
bool isLocalHorizon();

}  // namespace CGLViewFacts
