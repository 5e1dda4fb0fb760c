#include "astro/MATRIXD.h"

#include <cmath>
#include <cstdio>

void matrixIdentityD(MATRIXD& m) {
  for (double& v : m.f) v = 0.0;
  m.f[0] = m.f[5] = m.f[10] = m.f[15] = 1.0;
}

void matrixTransformVectorD(double out[4], const double in[4], const MATRIXD& m) {
  double r[4];
  for (int row = 0; row < 4; ++row)
    r[row] = m.f[row] * in[0] + m.f[4 + row] * in[1] + m.f[8 + row] * in[2] + m.f[12 + row] * in[3];
  for (int row = 0; row < 4; ++row) out[row] = r[row];
}

void matrixScaleD(MATRIXD& m, double sx, double sy, double sz) {
  for (double& v : m.f) v = 0.0;
  m.f[0] = sx;
  m.f[5] = sy;
  m.f[10] = sz;
  m.f[15] = 1.0;
}

void matrixRotateXD(MATRIXD& m, double a) {
  matrixIdentityD(m);
  double c = std::cos(a), s = std::sin(a);
  m.f[5] = c;
  m.f[6] = -s;
  m.f[9] = s;
  m.f[10] = c;
}

void matrixRotateYD(MATRIXD& m, double a) {
  matrixIdentityD(m);
  double c = std::cos(a), s = std::sin(a);
  m.f[0] = c;
  m.f[2] = s;
  m.f[8] = -s;
  m.f[10] = c;
}

void matrixRotateZD(MATRIXD& m, double a) {
  matrixIdentityD(m);
  double c = std::cos(a), s = std::sin(a);
  m.f[0] = c;
  m.f[1] = -s;
  m.f[4] = s;
  m.f[5] = c;
}

bool matrixInverseAffineD(MATRIXD& out, const MATRIXD& in) {
  const double* m = in.f;
  // The determinant of the 3x3 block, its terms split by sign so that the
  // singularity test is relative to the size of the entries.
  double pos = 0.0, neg = 0.0;
  const double terms[6] = {m[0] * m[5] * m[10], m[4] * m[9] * m[2],   m[8] * m[1] * m[6],
                           -m[0] * m[9] * m[6], -m[4] * m[1] * m[10], -m[8] * m[5] * m[2]};
  for (double t : terms) {
    if (t >= 0.0)
      pos += t;
    else
      neg += t;
  }
  double det = pos + neg;
  if (det == 0.0 || std::fabs(det / (pos - neg)) < 1.0e-15) {
    std::printf("Matrix has no inverse : singular matrix\n");
    return false;
  }
  double r[16];
  r[0] = (m[5] * m[10] - m[9] * m[6]) / det;
  r[1] = -(m[1] * m[10] - m[9] * m[2]) / det;
  r[2] = (m[1] * m[6] - m[5] * m[2]) / det;
  r[4] = -(m[4] * m[10] - m[6] * m[8]) / det;
  r[5] = (m[0] * m[10] - m[2] * m[8]) / det;
  r[6] = -(m[0] * m[6] - m[2] * m[4]) / det;
  r[8] = (m[4] * m[9] - m[8] * m[5]) / det;
  r[9] = -(m[0] * m[9] - m[1] * m[8]) / det;
  r[10] = (m[0] * m[5] - m[4] * m[1]) / det;
  double t0 = m[12], t1 = m[13], t2 = m[14];
  r[12] = -(t0 * r[0] + t1 * r[4] + t2 * r[8]);
  r[13] = -(t0 * r[1] + t1 * r[5] + t2 * r[9]);
  r[14] = -(t0 * r[2] + t1 * r[6] + t2 * r[10]);
  r[3] = r[7] = r[11] = 0.0;
  r[15] = 1.0;
  for (int i = 0; i < 16; ++i) out.f[i] = r[i];
  return true;
}

void matrixPerspectiveD(MATRIXD& m, bool landscape, double fovy, double aspect, double zNear, double zFar) {
  for (double& v : m.f) v = 0.0;
  double f = 1.0 / std::tan(fovy / 2.0);
  double m0 = landscape ? f * aspect : f / aspect;
  double m5 = f;
  m.f[0] = m0;
  m.f[5] = m5;
  m.f[10] = (zNear + zFar) / (zNear - zFar);
  m.f[11] = -1.0;
  m.f[14] = 2.0 * zFar * zNear / (zNear - zFar);
  if (landscape) {
    // A quarter turn about the view axis, with the cosine of the
    // single-precision pi/2.
    const double c = -4.371139000186241e-8;
    const double s = 0.999999999999999;
    m.f[0] = c * m0;
    m.f[1] = -s * m0;
    m.f[4] = s * m5;
    m.f[5] = c * m5;
  }
}

void matrixOrthoD(MATRIXD& m, double left, double right, double bottom, double top, double zNear, double zFar) {
  for (double& v : m.f) v = 0.0;
  m.f[0] = 2.0 / (right - left);
  m.f[5] = 2.0 / (top - bottom);
  m.f[10] = -2.0 / (zFar - zNear);
  m.f[12] = -(left + right) / (right - left);
  m.f[13] = -(bottom + top) / (top - bottom);
  m.f[14] = -(zNear + zFar) / (zFar - zNear);
  m.f[15] = 1.0;
}

void matrixFromQuaternionD(MATRIXD& m, const double q[4]) {  // offered
  for (double& v : m.f) v = 0.0;
  double q0 = q[0], q1 = q[1], q2 = q[2], q3 = q[3];
  m.f[0] = 1.0 - 2.0 * (q1 * q1 + q2 * q2);
  m.f[1] = 2.0 * (q0 * q1 - q2 * q3);
  m.f[2] = 2.0 * (q0 * q2 + q1 * q3);
  m.f[4] = 2.0 * (q0 * q1 + q2 * q3);
  m.f[5] = 1.0 - 2.0 * (q0 * q0 + q2 * q2);
  m.f[6] = 2.0 * (q1 * q2 - q0 * q3);
  m.f[8] = 2.0 * (q0 * q2 - q1 * q3);
  m.f[9] = 2.0 * (q1 * q2 + q0 * q3);
  m.f[10] = 1.0 - 2.0 * (q0 * q0 + q1 * q1);
  m.f[15] = 1.0;
}

void matrix3TransformVector(const MATRIX3D& r, Vec3D& v) {
  double x = r[0] * v.x + r[1] * v.y + r[2] * v.z;
  double y = r[3] * v.x + r[4] * v.y + r[5] * v.z;
  double z = r[6] * v.x + r[7] * v.y + r[8] * v.z;
  v = Vec3D{x, y, z};
}

void matrix3Multiply(const MATRIX3D& a, MATRIX3D& b) {
  MATRIX3D p{};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      p[3 * row + col] = a[3 * row] * b[col] + a[3 * row + 1] * b[3 + col] + a[3 * row + 2] * b[6 + col];
  b = p;
}

namespace {

MATRIX3D axisRotation(int axis, double angle) {
  double c = std::cos(angle), s = std::sin(angle);
  switch (axis) {
    case 0: return {1, 0, 0, 0, c, -s, 0, s, c};
    case 1: return {c, 0, -s, 0, 1, 0, s, 0, c};
    case 2: return {c, -s, 0, s, c, 0, 0, 0, 1};
    default: return {1, 0, 0, 0, 1, 0, 0, 0, 1};
  }
}

}  // namespace

void rotationFromAxes(MATRIX3D& r, std::span<const AxisAngle> pairs) {
  r = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (const AxisAngle& p : pairs) matrix3Multiply(axisRotation(p.axis, p.angle), r);
}

void rotationFromAxes(MATRIX3D& r, std::initializer_list<AxisAngle> pairs) {
  rotationFromAxes(r, std::span<const AxisAngle>(pairs.begin(), pairs.size()));
}

void rotationAboutX(MATRIX3D& r, int sense, double angle) {
  rotationFromAxes(r, {AxisAngle{0, sense > 0 ? -angle : angle}});
}
