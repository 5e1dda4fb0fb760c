/*
 * Packs many polylines into one vertex buffer and draws them by walking the list of point counts,
 * so the counts must follow the order of the points and setFigures must run before drawFigures.
 */
#include "layers/CGLLineFigures.h"

#include <GLES3/gl3.h>

#include "gfx/CGLLineWidth.h"
#include "platform/foundation/Log.h"

void CGLLineFigures::setFigures(const std::vector<float>& points, std::vector<int32_t> counts) {
  m_Counts = std::move(counts);
  initializeShader(points.data(), static_cast<int>(points.size() / 3));
  static bool told = false;
  if (!told && clampedLineWidth(kWidestLine) < kWidestLine) {
    told = true;
    OV_LOG_INFO("figure lines: the GL draws lines at most %.1f pixels wide, not %.0f", clampedLineWidth(kWidestLine),
                kWidestLine);
  }
}

void CGLLineFigures::drawFigures(const MATRIXD& modelview, const MATRIXD& projection, const float tint[4],
                                 double width) const {
  if (!getShaderHandle()) return;
  bindForLines(modelview, projection);
  setTint(tint[0], tint[1], tint[2], tint[3]);
  setLineWidthClamped(width);
  int32_t first = 0;
  // With counts 5, 1 and 4 the strips start at points 0 and 6: a lone point makes no line, but it
  // still moves first along.
  for (int32_t count : m_Counts) {
    if (count > 1) glDrawArrays(GL_LINE_STRIP, first, count);
    first += count;
  }
}
