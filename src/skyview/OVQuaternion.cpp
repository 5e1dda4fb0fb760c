/*
 * Builds, converts and blends the rotations that aim the camera. lookAtQuaternion goes through a
 * matrix whose rows are the camera's side, up and backward axes, and quaternionForward reads the
 * look direction back from the third row. Inputs are taken as unit quaternions without a check.
 */
#include "skyview/OVQuaternion.h"

#include <algorithm>
#include <cmath>

namespace {

Vec3D cross(const Vec3D& a, const Vec3D& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double length(const Vec3D& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

Vec3D normalised(const Vec3D& v) {
  const double l = length(v);
  return l > 0 ? Vec3D{v.x / l, v.y / l, v.z / l} : v;
}

}  // namespace

MATRIX3D quaternionToMatrix(const OVQuaternion& q) {
  const double w = q.w, x = q.x, y = q.y, z = q.z;
  return {1 - 2 * y * y - 2 * z * z, 2 * x * y - 2 * w * z,     2 * w * y + 2 * x * z,
          2 * x * y + 2 * w * z,     1 - 2 * x * x - 2 * z * z, 2 * y * z - 2 * w * x,
          2 * x * z - 2 * w * y,     2 * w * x + 2 * y * z,     1 - 2 * x * x - 2 * y * y};
}

OVQuaternion matrixToQuaternion(const MATRIX3D& m) {
  auto at = [&m](int r, int c) { return m[3 * r + c]; };
  // For a unit quaternion the trace is 4w² - 1, so a is 2w and a difference such as 4wx gives back
  // x. The identity has trace 3, hence a = 2 and w = 1.
  const double trace = at(0, 0) + at(1, 1) + at(2, 2);
  if (trace > 0) {
    const double a = std::sqrt(trace + 1);
    return {a / 2, (at(2, 1) - at(1, 2)) * 0.5 / a, (at(0, 2) - at(2, 0)) * 0.5 / a, (at(1, 0) - at(0, 1)) * 0.5 / a};
  }
  // Here w may be near zero, so the division uses the largest of x, y and z. A half turn about y
  // has diagonal (-1, 1, -1): i = 1, s = 2, v[1] = 1.
  int i = at(0, 0) < at(1, 1) ? 1 : 0;
  if (at(2, 2) > at(i, i)) i = 2;
  const int j = (i + 1) % 3, k = (j + 1) % 3;
  const double s = std::sqrt(at(i, i) - at(j, j) - at(k, k) + 1);
  const double c = s == 0 ? 0 : 0.5 / s;
  double v[3];
  v[i] = s / 2;
  v[j] = (at(j, i) + at(i, j)) * c;
  v[k] = (at(k, i) + at(i, k)) * c;
  return {(at(k, j) - at(j, k)) * c, v[0], v[1], v[2]};
}

OVQuaternion lookAtQuaternion(const Vec3D& eye, const Vec3D& target, const Vec3D& up) {
  const Vec3D f = normalised({target.x - eye.x, target.y - eye.y, target.z - eye.z});
  Vec3D side = cross(f, up);
  // Forward along up: any other axis gives the same look direction.
  if (length(side) < 1e-12 * std::max(1.0, length(up))) side = cross(f, Vec3D{0, 0, 1});
  const Vec3D s = normalised(side);
  const Vec3D u = cross(s, f);
  return matrixToQuaternion({s.x, s.y, s.z, u.x, u.y, u.z, -f.x, -f.y, -f.z});
}

OVQuaternion slerpQuaternion(const OVQuaternion& q0, const OVQuaternion& q1, double t) {
  const double dot = q0.w * q1.w + q0.x * q1.x + q0.y * q1.y + q0.z * q1.z;
  const double theta = std::acos(std::clamp(dot, -1.0, 1.0));
  // Below this angle the division by sin(theta) would lose its meaning.
  if (std::fabs(theta) < 1e-5) return q0;
  const double a = std::sin((1 - t) * theta), b = std::sin(t * theta), s = std::sin(theta);
  return {(a * q0.w + b * q1.w) / s, (a * q0.x + b * q1.x) / s, (a * q0.y + b * q1.y) / s, (a * q0.z + b * q1.z) / s};
}

// Multiplying on the left mixes the matrix's rows, the camera's own axes: the up row stays fixed
// and a positive angle swings the look direction towards the side axis.
OVQuaternion rotateAboutVertical(const OVQuaternion& q, double angle) {
  const double rw = std::cos(angle / 2), ry = std::sin(angle / 2);
  // (rw, 0, ry, 0) x (w, x, y, z)
  return {rw * q.w - ry * q.y, rw * q.x + ry * q.z, rw * q.y + ry * q.w, rw * q.z - ry * q.x};
}

Vec3D quaternionForward(const OVQuaternion& q) {
  const MATRIX3D m = quaternionToMatrix(q);
  return {-m[6], -m[7], -m[8]};
}
