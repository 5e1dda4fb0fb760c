#pragma once
// The matrices and places of one drawn view that the bodies of the 3-D solar
// system read from the frame's Visual record: which projection-view matrix
// carries scene coordinates (heliocentric ecliptic, scene units) to the
// screen in spaceflight and outside it, the view rotation that turns light
// and camera vectors, the ecliptic tilt, the projection, and the Sun's place.

#include "astro/MATRIXD.h"
#include "astro/Vec3D.h"

struct Visual;

namespace CGLSceneFrame {

// Scene coordinates to clip coordinates: the spaceflight projection-view in
// spaceflight, the planetarium one (the ecliptic turned to the equator)
// otherwise.
const MATRIXD& projectionView(const Visual& visual, bool spaceflight);
// The view rotation (light and camera vectors of the bodies).
const MATRIXD& viewRotation(const Visual& visual);
const MATRIXD& modelview(const Visual& visual);
const MATRIXD& projection(const Visual& visual);
// The ecliptic tilt: rotation about x by the obliquity, equator to ecliptic.
const MATRIXD& eclipticTilt(const Visual& visual);
// The sky light's modelview: scene directions into the observer's horizon
// frame (y the zenith), the frame's latitude-and-sidereal-time rotation after
// the ecliptic turned to the equator. Outside the local-horizon frame, where
// the frame has no such rotation, the celestial pole stands for the zenith.
void skyLightModelview(const Visual& visual, MATRIXD& out);
// The Sun in scene coordinates: the scene is heliocentric.
inline Vec3D sunPosition(const Visual&) { return {}; }

}  // namespace CGLSceneFrame
