/*
 * Checks 4x4 and 3x3 matrix routines in double precision against ERFA (the oracle), matrices
 * worked out by hand and algebraic identities. A MATRIXD is column-major, with element (row, col)
 * at f[4 * col + row] and the translation in f[12..14]; a MATRIX3D is row-major, at [3 * row +
 * col], like ERFA's arrays. The local helpers multiply and compare with their own loops, so the
 * inverse is not judged by the library's own product. Random inputs come from fixed seeds, so a
 * failing case repeats.
 */
#include "astro/MATRIXD.h"

#include <erfa.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// a * b, b acting first.
MATRIXD product(const MATRIXD& a, const MATRIXD& b) {
  MATRIXD p;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += a.f[4 * k + r] * b.f[4 * c + k];
      p.f[4 * c + r] = s;
    }
  return p;
}

// The diagonal of a 4x4 matrix sits at indices 0, 5, 10 and 15, hence i % 5 == 0.
void expectIdentity(const MATRIXD& m, double tolerance) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(m.f[i], (i % 5 == 0) ? 1.0 : 0.0, tolerance) << i;
}

// The 3x3 block of a 4x4 matrix as the oracle's row-major r[row][col].
void expectBlockEquals(const MATRIXD& m, double r[3][3], double tolerance) {
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) EXPECT_NEAR(m.f[4 * col + row], r[row][col], tolerance) << row << "," << col;
}

// A random rotation and translation.
MATRIXD randomRigid(std::mt19937& rng) {
  std::normal_distribution<double> n(0, 1);
  // Four normal deviates scaled to length 1 give a unit quaternion with no preferred direction.
  // The order is x, y, z, w.
  double q[4] = {n(rng), n(rng), n(rng), n(rng)};
  double len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
  for (double& v : q) v /= len;
  MATRIXD m;
  matrixFromQuaternionD(m, q);
  // Set after the quaternion call, which fills all 16 elements and would wipe an earlier
  // translation.
  m.f[12] = 100 * n(rng);
  m.f[13] = 100 * n(rng);
  m.f[14] = 100 * n(rng);
  return m;
}

}  // namespace

TEST(MatrixD, AxisRotationsMatchTheOracle) {
  for (double a : {0.3, -1.2, 2.9}) {
    MATRIXD m;
    double r[3][3];
    matrixRotateXD(m, a);
    // eraRx, eraRy and eraRz multiply onto the matrix they are given, so r must go back to the
    // identity before each one.
    eraIr(r);
    eraRx(a, r);
    expectBlockEquals(m, r, 1e-15);
    matrixRotateYD(m, a);
    eraIr(r);
    eraRy(a, r);
    expectBlockEquals(m, r, 1e-15);
    matrixRotateZD(m, a);
    eraIr(r);
    eraRz(a, r);
    expectBlockEquals(m, r, 1e-15);
    // expectBlockEquals reads the 3x3 block only; the corner and a translation entry are looked at
    // here, for the z rotation.
    EXPECT_EQ(m.f[15], 1.0);
    EXPECT_EQ(m.f[12], 0.0);
  }
}

// A quaternion about a coordinate axis gives the matching axis rotation.
TEST(MatrixD, QuaternionAboutEachAxis) {
  const double t = 0.8, s = std::sin(t / 2), c = std::cos(t / 2);
  // The half angle enters the quaternion: a turn by t about x is (sin(t/2), 0, 0, cos(t/2)).
  const double qx[4] = {s, 0, 0, c}, qy[4] = {0, s, 0, c}, qz[4] = {0, 0, s, c};
  MATRIXD fromQ, axis;
  matrixFromQuaternionD(fromQ, qx);
  matrixRotateXD(axis, t);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(fromQ.f[i], axis.f[i], 1e-15);
  matrixFromQuaternionD(fromQ, qy);
  matrixRotateYD(axis, t);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(fromQ.f[i], axis.f[i], 1e-15);
  matrixFromQuaternionD(fromQ, qz);
  matrixRotateZD(axis, t);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(fromQ.f[i], axis.f[i], 1e-15);
}

TEST(MatrixD, InverseOfRigidTransforms) {
  std::mt19937 rng(12);
  for (int i = 0; i < 200; ++i) {
    MATRIXD a = randomRigid(rng), inv;
    matrixIdentityD(inv);
    ASSERT_TRUE(matrixInverseAffineD(inv, a));
    expectIdentity(product(a, inv), 1e-12);
    expectIdentity(product(inv, a), 1e-12);
    // In place.
    MATRIXD same = a;
    ASSERT_TRUE(matrixInverseAffineD(same, same));
    // Compared exactly: the in-place call must give the same bits, so writing an element before
    // its last read would show here.
    for (int k = 0; k < 16; ++k) EXPECT_EQ(same.f[k], inv.f[k]);
  }
}

// The scale matrix has determinant 1e-18 yet must invert, so singularity can't be decided by
// comparing the determinant with a fixed small number.
TEST(MatrixD, TinyScaleInvertsSingularDoesNot) {
  MATRIXD m, inv;
  matrixScaleD(m, 1e-6, 1e-6, 1e-6);
  ASSERT_TRUE(matrixInverseAffineD(inv, m));
  EXPECT_NEAR(inv.f[0], 1e6, 1e-3);
  EXPECT_NEAR(inv.f[10], 1e6, 1e-3);

  // Two equal rows in the 3x3 block: nothing is written.
  MATRIXD s;
  matrixIdentityD(s);
  // Elements 0, 4, 8 form row 0 and 1, 5, 9 form row 1, both (1, 2, 3). The determinant is exactly
  // 2 - 2 = 0, with no rounding.
  s.f[0] = 1, s.f[4] = 2, s.f[8] = 3;
  s.f[1] = 1, s.f[5] = 2, s.f[9] = 3;
  MATRIXD out;
  // Start from a rotation, so that an output reset to zero or identity would be noticed.
  matrixRotateZD(out, 0.5);
  const MATRIXD before = out;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(matrixInverseAffineD(out, s));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Matrix has no inverse : singular matrix\n");
  for (int k = 0; k < 16; ++k) EXPECT_EQ(out.f[k], before.f[k]);
}

TEST(MatrixD, TransformVector) {
  MATRIXD r;
  // This turn takes +x to -y, as it turns the frame: (1, 0, 5) becomes (0, -1, 5), then the
  // translation adds 10 to x.
  matrixRotateZD(r, M_PI / 2);
  r.f[12] = 10;  // and a translation
  double v[4] = {1, 0, 5, 1};
  matrixTransformVectorD(v, v, r);  // in place
  EXPECT_NEAR(v[0], 10.0, 1e-15);
  EXPECT_NEAR(v[1], -1.0, 1e-15);
  EXPECT_NEAR(v[2], 5.0, 1e-15);
  EXPECT_EQ(v[3], 1.0);
  // A direction (w = 0) does not move.
  double d[4] = {1, 0, 0, 0}, out[4];
  matrixTransformVectorD(out, d, r);
  EXPECT_NEAR(out[0], 0.0, 1e-15);
  EXPECT_NEAR(out[1], -1.0, 1e-15);
}

// The box of an orthographic projection goes to the cube [-1, 1].
TEST(MatrixD, OrthographicMapsItsBox) {
  MATRIXD m;
  // Arguments are left, right, bottom, top, near, far. So x scales by 2/4 and shifts by -4/4, y by
  // 2/2 and -4/2, z by -2/4 and -6/4.
  matrixOrthoD(m, 0, 4, 1, 3, 1, 5);
  const double expected[16] = {0.5, 0, 0, 0, 0, 1, 0, 0, 0, 0, -0.5, 0, -1, -2, -1.5, 1};
  for (int i = 0; i < 16; ++i) EXPECT_DOUBLE_EQ(m.f[i], expected[i]) << i;
  // The view looks down -z, so near 1 and far 5 lie at z = -1 and z = -5.
  double nearCorner[4] = {0, 1, -1, 1}, farCorner[4] = {4, 3, -5, 1}, out[4];
  matrixTransformVectorD(out, nearCorner, m);
  EXPECT_DOUBLE_EQ(out[0], -1);
  EXPECT_DOUBLE_EQ(out[1], -1);
  EXPECT_DOUBLE_EQ(out[2], -1);
  matrixTransformVectorD(out, farCorner, m);
  EXPECT_DOUBLE_EQ(out[0], 1);
  EXPECT_DOUBLE_EQ(out[1], 1);
  EXPECT_DOUBLE_EQ(out[2], 1);
}

// 90-degree field (f = 1), aspect 2, near 1, far 3.
TEST(MatrixD, Perspective) {
  MATRIXD m;
  matrixPerspectiveD(m, false, M_PI / 2, 2.0, 1.0, 3.0);
  // Elements 10 and 14 are -(3 + 1)/(3 - 1) = -2 and -2 * 3 * 1/(3 - 1) = -3. Element 11 makes
  // clip w equal to -z.
  const double expected[16] = {0.5, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -1, 0, 0, -3, 0};
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(m.f[i], expected[i], 1e-15) << i;
  // The top edge of the near plane and a point on the far plane.
  double top[4] = {0, 1, -1, 1}, far[4] = {6, 0, -3, 1}, clip[4];
  matrixTransformVectorD(clip, top, m);
  EXPECT_NEAR(clip[1] / clip[3], 1.0, 1e-15);
  EXPECT_NEAR(clip[2] / clip[3], -1.0, 1e-15);
  matrixTransformVectorD(clip, far, m);
  EXPECT_NEAR(clip[0] / clip[3], 1.0, 1e-15);
  EXPECT_NEAR(clip[2] / clip[3], 1.0, 1e-15);

  // Landscape: f * aspect in x, then a quarter turn of the first two columns.
  matrixPerspectiveD(m, true, M_PI / 2, 2.0, 1.0, 3.0);
  // The turn's constants are part of the expected result. Exact 0 and 1 would fail:
  // 0.999999999999999 is about 9 ulps below 1, and EXPECT_DOUBLE_EQ accepts 4.
  EXPECT_DOUBLE_EQ(m.f[0], -4.371139000186241e-8 * 2.0);
  EXPECT_DOUBLE_EQ(m.f[1], -0.999999999999999 * 2.0);
  EXPECT_DOUBLE_EQ(m.f[4], 0.999999999999999);
  EXPECT_DOUBLE_EQ(m.f[5], -4.371139000186241e-8);
  EXPECT_EQ(m.f[2], 0.0);
  EXPECT_EQ(m.f[10], -2.0);
  EXPECT_EQ(m.f[15], 0.0);
}

TEST(Matrix3, RotationSequencesMatchTheOracle) {
  // The oracle's rotations turn the frame; ours turn the vector for axes 0
  // and 2, the frame for axis 1.
  std::mt19937 rng(13);
  std::uniform_real_distribution<double> ang(-M_PI, M_PI);
  // Axis 3 is drawn on purpose: the oracle skips it, so rotationFromAxes must leave the product
  // unchanged for it.
  std::uniform_int_distribution<int> axis(0, 3);
  for (int i = 0; i < 100; ++i) {
    AxisAngle steps[4];
    double o[3][3];
    eraIr(o);
    for (AxisAngle& s : steps) {
      s = AxisAngle{axis(rng), ang(rng)};
      if (s.axis == 0) eraRx(-s.angle, o);
      if (s.axis == 1) eraRy(s.angle, o);
      if (s.axis == 2) eraRz(-s.angle, o);
    }
    MATRIX3D r;
    rotationFromAxes(r, std::span<const AxisAngle>(steps));
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(r[k], o[k / 3][k % 3], 1e-14);

    // Products and vectors against the oracle.
    MATRIX3D b = r;
    MATRIX3D a;
    rotationFromAxes(a, {{2, 0.4}, {0, -0.3}});
    // The product a * b replaces b, so the oracle's right-hand factor below is taken from r.
    matrix3Multiply(a, b);
    double oa[3][3], ob[3][3], oab[3][3];
    for (int k = 0; k < 9; ++k) oa[k / 3][k % 3] = a[k], ob[k / 3][k % 3] = r[k];
    eraRxr(oa, ob, oab);
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(b[k], oab[k / 3][k % 3], 1e-14);
    Vec3D v{0.3, -2.0, 1.5};
    double p[3] = {v.x, v.y, v.z}, q[3];
    matrix3TransformVector(b, v);
    eraRxp(oab, p, q);
    EXPECT_NEAR(v.x, q[0], 1e-14);
    EXPECT_NEAR(v.y, q[1], 1e-14);
    EXPECT_NEAR(v.z, q[2], 1e-14);
  }
}

TEST(Matrix3, RotationEdgeCases) {
  const double a = 0.7, b = -0.4;
  MATRIX3D r, rx, rz;
  // Steps act in list order: x first, then z.
  rotationFromAxes(r, {{0, a}, {2, b}});
  rotationFromAxes(rx, {{0, a}});
  rotationFromAxes(rz, {{2, b}});
  matrix3Multiply(rz, rx);  // rx = Rz(b) * Rx(a)
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(r[k], rx[k], 1e-15);

  const double t = 0.9;
  // Axis 1 turns the frame, so +x goes to (cos t, 0, +sin t); turning the vector would give -sin
  // t.
  rotationFromAxes(r, {{1, t}});
  Vec3D v{1, 0, 0};
  matrix3TransformVector(r, v);
  EXPECT_NEAR(v.x, std::cos(t), 1e-15);
  EXPECT_NEAR(v.y, 0.0, 1e-15);
  EXPECT_NEAR(v.z, std::sin(t), 1e-15);

  const MATRIX3D identity{1, 0, 0, 0, 1, 0, 0, 0, 1};
  // r still holds the last rotation, so an empty list must reset it to the identity.
  rotationFromAxes(r, {});
  EXPECT_EQ(r, identity);
  // Axes outside 0 to 2 are skipped, not reported.
  rotationFromAxes(r, {{7, 1.0}, {-1, 2.0}});
  EXPECT_EQ(r, identity);

  MATRIX3D s;
  // Sign 1 turns opposite to an axis 0 step of the same angle, and sign -1 turns along with it.
  rotationAboutX(s, 1, t);
  rotationFromAxes(r, {{0, -t}});
  EXPECT_EQ(s, r);
  rotationAboutX(s, -1, t);
  rotationFromAxes(r, {{0, t}});
  EXPECT_EQ(s, r);
}

// A product with its operands swapped throughout would pass too; the order is pinned by the
// comparison with eraRxr.
TEST(Matrix3, ProductIsAssociative) {
  std::mt19937 rng(14);
  std::uniform_real_distribution<double> u(-2, 2);
  for (int i = 0; i < 50; ++i) {
    MATRIX3D a, b, c;
    for (int k = 0; k < 9; ++k) a[k] = u(rng), b[k] = u(rng), c[k] = u(rng);
    // matrix3Multiply overwrites its second argument, so each chain works on copies and leaves b
    // and c intact for the other.
    MATRIX3D left = c;  // (a b) c
    MATRIX3D ab = b;
    matrix3Multiply(a, ab);
    matrix3Multiply(ab, left);
    MATRIX3D right = c;  // a (b c)
    matrix3Multiply(b, right);
    matrix3Multiply(a, right);
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(left[k], right[k], 1e-12);
  }
}
