#pragma once
// Unit quaternions of the camera's look-at rotation, in doubles. Rotation
// matrices here are 3x3, row-major (element (r, c) at index 3r + c).

#include "astro/MATRIXD.h"
#include "astro/Vec3D.h"

struct OVQuaternion {
  double w = 1, x = 0, y = 0, z = 0;
};

// The rotation matrix of q.
MATRIX3D quaternionToMatrix(const OVQuaternion& q);
// The quaternion of a rotation matrix (the sign of the result is the one
// the branch on the largest diagonal term gives).
OVQuaternion matrixToQuaternion(const MATRIX3D& m);
// The rotation whose rows are s, u and -f, where f is the direction from
// `eye` to `target`, s = f x up and u = s x f (normalised). When f is
// parallel to `up` (looking at the zenith or the nadir with up = y) the
// z axis stands in for up, so the result stays a finite unit quaternion.
OVQuaternion lookAtQuaternion(const Vec3D& eye, const Vec3D& target, const Vec3D& up);
// Spherical interpolation from q0 (t = 0) to q1 (t = 1); q0 itself when the
// two are within 1e-5 rad. The dot product is clamped to [-1, 1], so two
// equal quaternions that rounding puts just above 1 apart give q0.
OVQuaternion slerpQuaternion(const OVQuaternion& q0, const OVQuaternion& q1, double t);
// r x q with r = (cos(angle / 2), 0, sin(angle / 2), 0): the camera turns by
// `angle` radians about its own up axis.
OVQuaternion rotateAboutVertical(const OVQuaternion& q, double angle);
// The forward (look) direction of a look-at quaternion: minus its third row.
Vec3D quaternionForward(const OVQuaternion& q);
