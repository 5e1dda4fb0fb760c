/*
 * Builds a sphere or a latitude band on the CPU and keeps it in one static GL vertex buffer. The
 * constructors that take a radius call the matching makePoints, which walks columns of longitude
 * and, inside each, rows of latitude from south to north; cell adds four vertices per step and
 * vertex works out each one. The finished list goes to upload, which makes the buffer that bind
 * selects later. Construction, binding and destruction need the GL context current, while
 * makePoints can run without one. Steps must be positive, as the loops advance by them.
 */
#include "gfx/CGLSphereVR.h"

#include <GLES3/gl3.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kTwoPi = 6.283185307179586;

// The poles lie on the y axis, and lambda turns from +x towards +z.
void position(double R, float lambda, double phi, double out[3]) {
  out[0] = R * std::cos(phi) * std::cos(lambda);
  out[1] = R * std::sin(phi);
  out[2] = R * std::cos(phi) * std::sin(lambda);
}

// The tangent comes from a second position slightly further north: the difference loses its part
// along the normal and is then scaled to unit length. A zero radius gives a zero normal and
// tangent instead of a division by zero.
PointDesc vertex(double R, float lambda, double phi, float u, float v) {
  PointDesc p;
  double here[3], north[3];
  position(R, lambda, phi, here);
  position(R, lambda, phi + 0.0001f, north);
  const double length = std::sqrt(here[0] * here[0] + here[1] * here[1] + here[2] * here[2]);
  double n[3], d[3];
  for (int i = 0; i < 3; ++i) {
    n[i] = length > 0 ? here[i] / length : 0;
    d[i] = north[i] - here[i];
  }
  const double along = n[0] * d[0] + n[1] * d[1] + n[2] * d[2];
  for (int i = 0; i < 3; ++i) d[i] -= n[i] * along;
  const double dl = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  for (int i = 0; i < 3; ++i) {
    p.position[i] = static_cast<float>(here[i]);
    p.normal[i] = static_cast<float>(n[i]);
    p.tangent[i] = static_cast<float>(dl > 0 ? d[i] / dl : 0);
  }
  p.uv[0] = u;
  p.uv[1] = v;
  return p;
}

// Four vertices of the cell [lambda, lambda2] x [phi, phi + rowStep].
void cell(std::vector<PointDesc>& out, double R, double lambda, double lambda2, double phi, double rowStep,
          double columnStep, double k) {
  // u falls as lambda grows, from k at 0 to k / 2 at half a turn; v runs from 1 at the south pole
  // to 0 at the north.
  const float u = static_cast<float>(k * (1 - lambda / kTwoPi));
  const float uRight = static_cast<float>(u - k * columnStep / kTwoPi);
  const float v = static_cast<float>(1 - (phi + M_PI / 2) / M_PI);
  const float vUp = static_cast<float>(v - rowStep / M_PI);
  const float l = static_cast<float>(lambda), l2 = static_cast<float>(lambda2);
  // This order makes two strip triangles. The next cell up the column starts with the same two
  // positions this one ends with, so the strip continues through triangles without area.
  out.push_back(vertex(R, l, phi, u, v));
  out.push_back(vertex(R, l2, phi, uRight, v));
  out.push_back(vertex(R, l, phi + rowStep, u, vUp));
  out.push_back(vertex(R, l2, phi + rowStep, uRight, vUp));
}

}  // namespace

std::vector<PointDesc> CGLSphereVR::makePoints(double R, double s) {
  std::vector<PointDesc> points;
  const double rowStep = static_cast<float>(s);
  // The small slack keeps rounding in the summed lambda from dropping the last column.
  for (double lambda = 0; lambda < kTwoPi - s + 9.999999747378752e-6; lambda += s)
    for (double phi = -M_PI / 2; phi <= 1.5707963267948966; phi += rowStep)
      cell(points, R, lambda, lambda + s, phi, rowStep, s, 1);
  return points;
}

std::vector<PointDesc> CGLSphereVR::makePoints(int type, double R, double s) {
  std::vector<PointDesc> points;
  const double k = type == 2 ? 2 : 1;
  for (double lambda = 0; lambda < kTwoPi - s + 9.999999747378752e-6; lambda += s)
    for (double phi = -M_PI / 2; phi <= 1.5697963267948967; phi += s) cell(points, R, lambda, lambda + s, phi, s, s, k);
  return points;
}

std::vector<PointDesc> CGLSphereVR::makePoints(double R, double step, double from, double to) {
  std::vector<PointDesc> points;
  const float s = static_cast<float>(step);
  const float first = static_cast<float>(from);
  const float last = static_cast<float>(to) - s;  // the start of the last row
  // A band narrower than one step gives an empty list. From 0 to 1 with step 0.5, last is 0.5 and
  // rows start at 0 and 0.5.
  if (!(last < first)) {
    for (double lambda = 0; lambda < 6.283195307179334; lambda += s) {
      const double right = std::min(lambda + s, 6.2831854820251465);
      float phi = first;
      do {
        cell(points, R, lambda, right, phi, s, s, 1);
        phi += s;
      } while (phi <= last);
    }
  }
  return points;
}

CGLSphereVR::CGLSphereVR(double R, double s) {
  const std::vector<PointDesc> points = makePoints(R, s);
  upload(points.data(), static_cast<int32_t>(points.size()));
}

CGLSphereVR::CGLSphereVR(int type, double R, double s) {
  const std::vector<PointDesc> points = makePoints(type, R, s);
  upload(points.data(), static_cast<int32_t>(points.size()));
}

CGLSphereVR::CGLSphereVR(double R, double step, double from, double to) {
  const std::vector<PointDesc> points = makePoints(R, step, from, to);
  upload(points.data(), static_cast<int32_t>(points.size()));
}

CGLSphereVR::CGLSphereVR(const std::vector<PointDesc>& points) {
  upload(points.data(), static_cast<int32_t>(points.size()));
}

CGLSphereVR::~CGLSphereVR() {
  if (m_Mesh.buffer) glDeleteBuffers(1, &m_Mesh.buffer);
}

// GL copies the points during the call, so the constructors may let their vectors go afterwards.
// The count is in vertices, not bytes.
void CGLSphereVR::upload(const PointDesc* points, int32_t count) {
  m_Mesh.count = count;
  glGenBuffers(1, &m_Mesh.buffer);
  glBindBuffer(GL_ARRAY_BUFFER, m_Mesh.buffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count) * sizeof(PointDesc), points, GL_STATIC_DRAW);
}

void CGLSphereVR::bind() const {
  glBindBuffer(GL_ARRAY_BUFFER, m_Mesh.buffer);
  // Reading the error also clears its flag.
  glGetError();
}
