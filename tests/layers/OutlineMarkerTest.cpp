// The base of the line layers: the width and strength rules, and a line
// drawn through the program the base sets up itself.

#include <GLES3/gl3.h>

#include <cmath>
#include <vector>

#include "astro/Units.h"
#include "gfx/CGLDebugGroup.h"
#include "gfx/CGLLineWidth.h"
#include "gfx/CGLShaderManager.h"
#include "gfx/GLFixture.h"
#include "gfx/MATRIX.h"
#include "layers/CGLOutlineMarker.h"

namespace {

// The widths fit 180 / degrees held to 4 to 18, so 12.5 gives 14.4 and 5 stays at 18. The
// strengths fit (degrees - 5) / 15 held to 0 to 1, so 10 gives 1/3.
TEST(OutlineMarkerRules, WidthAndStrengthFollowTheFieldOfView) {
  struct Case {
    double fovDegrees, width, alpha;
  } cases[] = {
      {90, 4, 1},        {45, 4, 1},        {30, 6, 1}, {20, 9, 1}, {15, 12, 2.0 / 3},
      {12.5, 14.4, 0.5}, {10, 18, 1.0 / 3}, {5, 18, 0}, {2, 18, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fovDegrees);
    EXPECT_NEAR(CGLOutlineMarker::lineWidthForFOV(c.fovDegrees * kRadiansPerDegree), c.width, 1e-9);
    EXPECT_NEAR(CGLOutlineMarker::getLineAlpha(c.fovDegrees * kRadiansPerDegree), c.alpha, 1e-9);
  }
}

class OutlineMarkerGL : public GLTest {};

// Looking down -z from the centre: the frame's longitude 90 degrees lies ahead.
void lookAhead(MATRIXD& modelview, MATRIXD& projection) {
  matrixIdentityD(modelview);
  matrixPerspectiveD(projection, false, 60 * kRadiansPerDegree, 1, 1, 30000);
}

TEST_F(OutlineMarkerGL, DrawsItsLineWithoutAnyoneRegisteringTheProgram) {
  // The key must still be absent here, or the draw below would not show that initializeShader sets
  // up the program by itself.
  ASSERT_FALSE(CGLShaderManager::getObject(true)->hasKey(CGLOutlineMarker::kShaderKey));
  std::vector<float> points;
  // Five points from 70 to 110 degrees, with 90 in the middle of the view; the count passed below
  // is in points, not floats.
  for (double lon = 70; lon <= 110; lon += 10) appendSpherePoint(points, lon, 0);
  CGLOutlineMarker marker;
  marker.initializeShader(points.data(), 5);
  EXPECT_NE(marker.getShaderHandle(), 0u);
  EXPECT_EQ(marker.getPointCount(), 5);

  MATRIXD mv, p;
  lookAhead(mv, p);
  clearTo(0, 0, 0, 1);
  const float tint[4] = {0.2f, 0.6f, 1.0f, 1.0f};
  {
    CGLDebugGroup group("Drawing test line");
    marker.drawLines(mv, p, tint, 3);
  }
  const int mid = kSize / 2;
  // The tint times 255: 0.2 gives 51 and 0.6 gives 153.
  EXPECT_PIXEL_NEAR(pixelAt(mid, mid), 51, 153, 255, 255, 2);
  EXPECT_PIXEL_NEAR(pixelAt(mid, 4), 0, 0, 0, 255, 0);
  // Starts at -1 so that a query that writes nothing cannot pass for the unbound 0.
  GLint vao = -1;
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
  EXPECT_EQ(vao, 0);
}

TEST_F(OutlineMarkerGL, LineWidthsStayWithinWhatTheGLDraws) {
  GLfloat range[2] = {0, 0};
  // The limits differ between GL implementations, so the expected ends are queried.
  glGetFloatv(GL_ALIASED_LINE_WIDTH_RANGE, range);
  EXPECT_EQ(clampedLineWidth(range[1] + 100), range[1]);
  EXPECT_EQ(clampedLineWidth(0.01), range[0]);
  setLineWidthClamped(1e6);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
