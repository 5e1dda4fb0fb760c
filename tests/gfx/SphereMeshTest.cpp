/*
 * Reads the vertex buffer that CGLSphereVR fills back from GL and checks it against the sphere's
 * geometry. The first test compares vertex counts with columns times rows times four for several
 * steps and latitude ranges, then looks at the last row and the closing column. The second follows
 * single vertices, tangents and texture coordinates. Both go through readMesh, which needs a
 * current GL context.
 */
#include <cmath>
#include <cstring>

#include "GLFixture.h"
#include "gfx/CGLSphereVR.h"

namespace {

std::vector<PointDesc> readMesh(const CGLSphereVR& mesh) {
  std::vector<PointDesc> points(static_cast<size_t>(mesh.getVertexCount()));
  mesh.bind();
  GLint size = 0;
  glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
  // The copy below fills points with size raw bytes, so the records line up only while a PointDesc
  // is 44 bytes.
  EXPECT_EQ(size, mesh.getVertexCount() * 44);
  void* data = glMapBufferRange(GL_ARRAY_BUFFER, 0, size, GL_MAP_READ_BIT);
  if (data) std::memcpy(points.data(), data, static_cast<size_t>(size));
  glUnmapBuffer(GL_ARRAY_BUFFER);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return points;
}

}  // namespace

using SphereMesh = GLTest;

TEST_F(SphereMesh, VertexCountsOfTheMeshesInUse) {
  struct Row {
    const char* what;
    std::unique_ptr<CGLSphereVR> mesh;
    int columns, rows;
  };
  // A full turn in steps of pi/4 gives 8 columns and the half turn from pole to pole 4 rows, so 8
  // x 4 x 4 = 128 vertices. The empty band is 0.5 high, less than its step of about 0.785, so no
  // row fits.
  Row rows[] = {
      {"airglow", std::make_unique<CGLSphereVR>(1.0, M_PI / 4), 8, 4},
      {"Milky Way", std::make_unique<CGLSphereVR>(1, 20000.0, M_PI / 3), 6, 3},
      {"ground bowl", std::make_unique<CGLSphereVR>(1.0, M_PI / 6, -M_PI / 2, 0.0), 13, 3},
      {"night-vision globe", std::make_unique<CGLSphereVR>(1.0, M_PI / 4, -M_PI / 2, M_PI / 2), 9, 4},
      {"empty band", std::make_unique<CGLSphereVR>(1.0, M_PI / 4, 0.0, 0.5), 0, 0},
  };
  for (const Row& row : rows) EXPECT_EQ(row.mesh->getVertexCount(), row.columns * row.rows * 4) << row.what;

  // The Milky Way's last row ends at the north pole.
  auto milkyWay = readMesh(*rows[1].mesh);
  // Cells run up a column first: the third cell starts at 2 x 4 = 8, and its fourth vertex, 11, is
  // the upper corner.
  EXPECT_NEAR(milkyWay[11].position[1], 20000, 1e-2);
  // The globe's ninth column starts at 2 pi and has no width.
  auto globe = readMesh(*rows[3].mesh);
  // A column holds 4 rows x 4 vertices = 16, so eight columns come before this one.
  const PointDesc& ninth = globe[8 * 16 + 4];  // second cell of the last column
  const PointDesc& ninthRight = globe[8 * 16 + 5];
  EXPECT_NEAR(ninth.position[0], ninthRight.position[0], 1e-6);
  EXPECT_NEAR(ninth.position[2], ninthRight.position[2], 1e-6);
}

TEST_F(SphereMesh, FirstVerticesTangentsAndTextureCoordinates) {
  CGLSphereVR airglow(1.0, M_PI / 4);
  auto points = readMesh(airglow);
  ASSERT_EQ(points.size(), 128u);
  const PointDesc& first = points[0];
  EXPECT_NEAR(first.position[0], 0, 1e-7);
  EXPECT_FLOAT_EQ(first.position[1], -1);
  EXPECT_FLOAT_EQ(first.normal[1], -1);
  EXPECT_FLOAT_EQ(first.uv[0], 1);
  EXPECT_FLOAT_EQ(first.uv[1], 1);
  // The cell's order: (l, p), (l + s, p), (l, p + s), (l + s, p + s).
  EXPECT_FLOAT_EQ(points[1].uv[0], 0.875f);
  EXPECT_FLOAT_EQ(points[2].uv[1], 0.75f);
  EXPECT_NEAR(points[2].position[1], -std::sin(M_PI / 4), 1e-6);

  for (const PointDesc& p : points) {
    const float dot = p.tangent[0] * p.normal[0] + p.tangent[1] * p.normal[1] + p.tangent[2] * p.normal[2];
    EXPECT_NEAR(dot, 0, 1e-4);
    // At a pole the tangent lies level and its y is 0, so only vertices away from the poles must
    // point upwards.
    if (std::fabs(p.position[1]) < 0.99f) {
      EXPECT_GT(p.tangent[1], 0);
    }
  }

  // Type 2 repeats the texture: u runs from 2 down to 0.
  CGLSphereVR doubled(2, 1.0, M_PI / 3);
  auto d = readMesh(doubled);
  // Both start outside the range 0 to 2, so the first vertex replaces them.
  float high = -1, low = 9;
  for (const PointDesc& p : d) high = std::max(high, p.uv[0]), low = std::min(low, p.uv[0]);
  EXPECT_FLOAT_EQ(high, 2);
  EXPECT_NEAR(low, 0, 1e-6);
}
