// Quaternion maths of the camera: matrix round trips, interpolation and the
// look-at rotation.

#include "skyview/OVQuaternion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

OVQuaternion normalised(double w, double x, double y, double z) {
  const double n = std::sqrt(w * w + x * x + y * y + z * z);
  return {w / n, x / n, y / n, z / n};
}

// q and -q are the same rotation.
void expectSameRotation(const OVQuaternion& a, const OVQuaternion& b, const char* what) {
  const double dot = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
  EXPECT_NEAR(std::fabs(dot), 1.0, 1e-12) << what;
}

double norm(const OVQuaternion& q) { return std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z); }

}  // namespace

TEST(Quaternion, MatrixRoundTripThroughEveryBranch) {
  struct Case {
    const char* branch;
    OVQuaternion q;
  };
  const Case cases[] = {
      {"positive trace", normalised(0.9, 0.1, -0.3, 0.2)},      {"x largest", {0, 1, 0, 0}},
      {"x largest, turned", normalised(0.1, 0.9, 0.3, -0.2)},   {"y largest", {0, 0, 1, 0}},
      {"y largest, turned", normalised(-0.1, 0.2, -0.95, 0.1)}, {"z largest", {0, 0, 0, 1}},
      {"z largest, turned", normalised(0.15, -0.2, 0.1, 0.9)},  {"half turn about a diagonal", normalised(0, 1, 1, 0)},
  };
  for (const Case& c : cases) {
    const MATRIX3D m = quaternionToMatrix(c.q);
    // The branch the case is meant for.
    const double trace = m[0] + m[4] + m[8];
    if (std::string(c.branch) == "positive trace")
      EXPECT_GT(trace, 0) << c.branch;
    else
      EXPECT_LE(trace, 0) << c.branch;
    expectSameRotation(matrixToQuaternion(m), c.q, c.branch);
  }
}

TEST(Quaternion, SlerpEndsAndTheClampedDotProduct) {
  const OVQuaternion a = normalised(0.9, 0.1, -0.3, 0.2), b = normalised(0.2, 0.7, 0.1, -0.4);
  for (double t : {0.0, 1.0}) {
    const OVQuaternion s = slerpQuaternion(a, b, t);
    const OVQuaternion& expected = t == 0 ? a : b;
    EXPECT_NEAR(s.w, expected.w, 1e-12) << t;
    EXPECT_NEAR(s.x, expected.x, 1e-12) << t;
    EXPECT_NEAR(s.z, expected.z, 1e-12) << t;
  }
  const OVQuaternion mid = slerpQuaternion(a, b, 0.5);
  EXPECT_NEAR(norm(mid), 1.0, 1e-12);

  // Equal ends give the first one; rounding that puts the dot product just
  // above 1 is the same case, not a camera of NaNs.
  const OVQuaternion same = slerpQuaternion(a, a, 0.3);
  EXPECT_EQ(same.w, a.w);
  EXPECT_EQ(same.y, a.y);
  const OVQuaternion over{1.0000000000000002, 0, 0, 0};
  const OVQuaternion clamped = slerpQuaternion(over, OVQuaternion{1, 0, 0, 0}, 0.5);
  EXPECT_FALSE(std::isnan(clamped.w));
  EXPECT_EQ(clamped.w, over.w);
}

TEST(Quaternion, LookAtFacesTheTargetAndStaysFiniteAtTheZenith) {
  struct Case {
    const char* what;
    Vec3D target;
  };
  const Case cases[] = {{"north horizon", {1, 0, 0}},
                        {"up and east", {0.2, 0.5, -0.8}},
                        {"zenith", {0, 23936, 0}},
                        {"nadir", {0, -1, 0}},
                        {"almost the zenith", {1e-14, 1, 0}}};
  for (const Case& c : cases) {
    const OVQuaternion q = lookAtQuaternion({}, c.target, {0, 1, 0});
    EXPECT_TRUE(std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z)) << c.what;
    EXPECT_NEAR(norm(q), 1.0, 1e-12) << c.what;
    const Vec3D f = quaternionForward(q);
    const double len = std::sqrt(c.target.x * c.target.x + c.target.y * c.target.y + c.target.z * c.target.z);
    EXPECT_NEAR(f.x, c.target.x / len, 1e-9) << c.what;
    EXPECT_NEAR(f.y, c.target.y / len, 1e-9) << c.what;
    EXPECT_NEAR(f.z, c.target.z / len, 1e-9) << c.what;
  }
}
