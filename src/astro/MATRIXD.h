#pragma once
// Double-precision matrices of the engine, the sky view and the 3-D scene.
//
// MATRIXD is 4x4 in column-major order: element (row r, column c) at f[4c + r];
// a point is a column vector on the right, the translation lies in f[12..14].
// In a product A x B, B acts first on a point.
//
// The 3x3 rotations of the satellite theories are row-major: element (r, c)
// at index 3r + c, applied to a column vector.
//
// Every function writes into storage the caller supplies and never allocates.

#include <array>
#include <initializer_list>
#include <span>

#include "astro/Vec3D.h"

struct MATRIXD {
  double f[16];
};

// 4x4
void matrixIdentityD(MATRIXD& m);
// out = m * in, with (x, y, z, w) vectors. out and in may be the same array.
void matrixTransformVectorD(double out[4], const double in[4], const MATRIXD& m);
void matrixScaleD(MATRIXD& m, double sx, double sy, double sz);
void matrixRotateXD(MATRIXD& m, double a);
void matrixRotateYD(MATRIXD& m, double a);
void matrixRotateZD(MATRIXD& m, double a);
// The inverse of an affine matrix (the bottom row of `in` is ignored). A
// singular matrix leaves `out` as it was, prints "Matrix has no inverse :
// singular matrix" and answers false. `out` and `in` may be the same matrix.
bool matrixInverseAffineD(MATRIXD& out, const MATRIXD& in);
// A perspective projection; with `landscape` the x and y axes are turned a
// quarter turn about the view axis.
void matrixPerspectiveD(MATRIXD& m, bool landscape, double fovy, double aspect, double zNear, double zFar);
void matrixOrthoD(MATRIXD& m, double left, double right, double bottom, double top, double zNear, double zFar);
// Rotation from the quaternion (q0, q1, q2, q3), q3 the scalar part.
void matrixFromQuaternionD(MATRIXD& m, const double q[4]);

// 3x3
using MATRIX3D = std::array<double, 9>;

// One step of a rotation sequence: axis code 0 x, 1 y, 2 z (any other code
// is the identity) and the angle in radians.
struct AxisAngle {
  int axis;
  double angle;
};

// v = r * v
void matrix3TransformVector(const MATRIX3D& r, Vec3D& v);
// b = a * b
void matrix3Multiply(const MATRIX3D& a, MATRIX3D& b);
// r = R(pairs[n-1]) * ... * R(pairs[0]): later steps act after earlier ones.
// No steps give the identity.
void rotationFromAxes(MATRIX3D& r, std::span<const AxisAngle> pairs);
void rotationFromAxes(MATRIX3D& r, std::initializer_list<AxisAngle> pairs);
// The single step (0, -angle) when sense > 0, (0, angle) otherwise.
void rotationAboutX(MATRIX3D& r, int sense, double angle);
