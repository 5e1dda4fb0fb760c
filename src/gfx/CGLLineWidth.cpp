/*
 * Limits line widths to the range the GL reports, asking once and caching the answer for the
 * process; the first call therefore needs a current context. With a range of 1 to 8, a width of
 * 0.5 becomes 1 and 12 becomes 8.
 */
#include "gfx/CGLLineWidth.h"

#include <GLES3/gl3.h>

#include <algorithm>

float clampedLineWidth(double width) {
  static float range[2] = {0, 0};
  if (range[1] <= 0) {
    glGetFloatv(GL_ALIASED_LINE_WIDTH_RANGE, range);
    if (range[1] <= 0) range[0] = range[1] = 1;  // no answer: what every GL can draw
  }
  return std::clamp(static_cast<float>(width), range[0], range[1]);
}

void setLineWidthClamped(double width) { glLineWidth(clampedLineWidth(width)); }
