#pragma once
// What the bodies drawn through their air share (CGLAtmoPlanetVR, CGLEarthVR,
// CGLLocalAtmosphere): the sky programs' look-up, sending matrices, vectors
// and the sky camera, and drawing the shell. GL context current.

#include <cstdint>

#include "solar3d/CGLAtmoPlanetVR.h"

namespace CGLAtmoPasses {

// The sky programs draw with this Mie asymmetry (and g2 as given, not g squared).
constexpr float kSkyG = -0.9999f, kSkyG2 = 0.9998f;

// a - b, and the length of v.
Vec3D minus(const Vec3D& a, const Vec3D& b);
double length(const Vec3D& v);

// Whether night vision is on.
bool nightVision();

// The shared part of every sky program's look-up.
void lookUpSky(_UniformHandles& u, uint32_t program);

// Sends a matrix (as floats) and a vector to the current program.
void sendMatrixD(int32_t location, const MATRIXD& m);
void sendVector(int32_t location, const Vec3D& v);

// With the sky program current: the camera of the sky pass.
void sendSkyCamera(const _UniformHandles& u, const AtmoCamera& camera, const Vec3D& rotatedCamera);

// The shell blended over what is drawn: culled front faces (the far side
// seen through the near one), no depth written.
void drawShell(const GlobeLevel& level);

}  // namespace CGLAtmoPasses
