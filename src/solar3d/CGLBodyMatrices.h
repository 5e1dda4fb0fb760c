#pragma once
// The matrices the bodies of the 3-D solar system are drawn with, built in
// doubles (MATRIXD: column-major, element (row r, column c) at f[4c + r]).
//
// Two product orders are in use and both are spelled out here:
//   - the mathematical product A x B, in which B acts first on a point;
//   - the storage-order product A . B, element 4i + j = sum over k of
//     A[4i + k] x B[4k + j], which is B x A in the mathematical order. A
//     body "model matrix times projection-view" in that order is
//     projection-view x model.
// Nothing allocates.

#include "astro/MATRIXD.h"
#include "astro/Vec3D.h"

namespace CGLBodyMatrices {

// out = a x b (b acts first). out may be a or b.
void product(MATRIXD& out, const MATRIXD& a, const MATRIXD& b);
// out = a . b in storage order, that is b x a. out may be a or b.
void storageProduct(MATRIXD& out, const MATRIXD& a, const MATRIXD& b);

// The orientation of a rotation pole given in degrees of right ascension and
// declination: RotY(360 - ra) x RotZ(90 - dec). It turns a body's own y axis
// to the pole's direction in the equatorial scene frame.
void axisRotation(MATRIXD& out, double axisRADegrees, double axisDecDegrees);
// P x Y x Z: a J2000 pole's orientation precessed to the mean equator of
// the Julian date jd (P, the precession J2000 -> date in the scene frame).
void axisRotationOfDate(MATRIXD& out, double axisRADegrees, double axisDecDegrees, double jd);
// O x A x D: the ecliptic tilt O, the pole's orientation A (a body's
// getAxisRotationOfDate) and the diurnal turn D = RotY(rotation degrees).
void tiltAxisDiurnal(MATRIXD& out, const MATRIXD& tilt, const MATRIXD& axis, double rotationDegrees);
// The same for a J2000 pole given in degrees, precessed to the engine's
// current date (getAstroJulianDate). Not for the Earth, whose pole is of date:
// bodies use their getAxisRotationOfDate.
void tiltAxisDiurnal(MATRIXD& out, const MATRIXD& tilt, double axisRADegrees, double axisDecDegrees,
                     double rotationDegrees);

// The upper 3 x 3 of m applied to v (a direction: no translation).
Vec3D rotate(const MATRIXD& m, const Vec3D& v);
// m applied to the point v (with w = 1), w dropped.
Vec3D transform(const MATRIXD& m, const Vec3D& v);
Vec3D normalised(const Vec3D& v);

}  // namespace CGLBodyMatrices
