#pragma once
// Single-precision 4x4 matrices of the drawing code and the projection of
// points to the screen.
//
// MATRIX is column-major like MATRIXD: element (row r, column c) at f[4c + r];
// a point is a column vector on the right. Screen coordinates have their
// origin at the lower left of the viewport, y up.

#include "astro/MATRIXD.h"

struct MATRIX {
  float f[16];
};

// x, y, width, height
using OVViewport = int[4];

void matrixIdentity(MATRIX& m);
void matrixScale(MATRIX& m, float sx, float sy, float sz);
void matrixRotateZ(MATRIX& m, float a);
void matrixOrtho(MATRIX& m, float left, float right, float bottom, float top, float zNear, float zFar);
// With `turn` the image is turned a quarter turn about the view axis and
// the aspect inverted (landscape).
void matrixPerspective(MATRIX& m, bool turn, float fovy, float aspect, float zNear, float zFar);
// result = m * v
void matrixMultiplyVector4(float result[4], const float v[4], const MATRIX& m);
// out = a * b (b acts first on a point). out may be a or b.
void matrixMultiply(MATRIX& out, const MATRIX& a, const MATRIX& b);
// Element by element, column-major order kept.
void matrixFromD(MATRIX& out, const MATRIXD& in);
// out = a * b in double precision. out may be a or b.
void matrixMultiplyD(MATRIXD& out, const MATRIXD& a, const MATRIXD& b);

// An orthographic projection of the emulated fixed-function state, near
// -30000 and far 30000.
void setOrthoProjection(float left, float right, float bottom, float top);

// The window position of (x, y, z) and its clip w (a w of exactly 0 counts
// as 1, so the position stays finite). Answers 1.
int projectPoint(const MATRIX& modelview, const MATRIX& projection, const OVViewport viewport, float x, float y,
                 float z, float& winX, float& winY, float& clipW);
// With the viewport and the emulated state's current matrices, y mirrored,
// in points.
void projectWithCurrentMatrices(float x, float y, float z, float& screenX, float& screenY, float& clipW);
// A scene point to the screen (points, from the stored screen size, the
// width halved in the split view) and its clip z. A point in the camera
// plane (clip w 0) is taken with w 1, so its position stays finite.
void projectToScreen(const MATRIXD& modelview, const MATRIXD& projection, float x, float y, float z, float& screenX,
                     float& screenY, float& clipZ);
// A sky point (z toward the pole) as the scene point (x, z, -y).
void projectSkyPointToScreen(const MATRIXD& modelview, const MATRIXD& projection, float x, float y, float z,
                             float& screenX, float& screenY, float& clipZ);
void projectToScreenD(const MATRIXD& modelview, const MATRIXD& projection, double x, double y, double z,
                      double& screenX, double& screenY, double& clipZ);
void projectSkyPointToScreenD(const MATRIXD& modelview, const MATRIXD& projection, double x, double y, double z,
                              double& screenX, double& screenY, double& clipZ);
