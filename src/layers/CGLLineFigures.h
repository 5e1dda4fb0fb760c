#pragma once
// A set of open polylines in one buffer, drawn one line strip each with the
// line program of CGLOutlineMarker: the constellation stick figures and the
// asterism figures. The points go to the GPU once; a draw sets the tint and
// the width (kept within what the GL can draw) and issues one call per
// figure. Main thread, GL context current.

#include <cstdint>
#include <vector>

#include "layers/CGLOutlineMarker.h"

class CGLLineFigures : public CGLOutlineMarker {
 public:
  // The widest line the figures ask for.
  static constexpr double kWidestLine = 18;

  // Uploads the points (x, y, z drawing axes, figure after figure) and the
  // point count of each figure. A figure of 0 points draws nothing.
  void setFigures(const std::vector<float>& points, std::vector<int32_t> counts);
  const std::vector<int32_t>& getCounts() const { return m_Counts; }

  // Every figure as a line strip, tinted, blended one and
  // one-minus-source-colour, no depth test. Allocates nothing.
  void drawFigures(const MATRIXD& modelview, const MATRIXD& projection, const float tint[4], double width) const;

 private:
  std::vector<int32_t> m_Counts;
};
