/*
 * Decides between one line, which the label may shrink by itself, and two wrapped lines at a size
 * found by trial, then writes the choice into the label.
 */
#include "ui/OVLabelFit.h"

#include <algorithm>

namespace OVLabelFit {

bool fitText(ov::kit::Label& label, float fontSize, float smallestSize) {
  ov::kit::Font font = label.font();
  font.size = fontSize;
  smallestSize = std::min(smallestSize, fontSize);
  const float width = label.width();
  const float oneLine = ov::kit::measureText(label.text(), font, 0, 1, false).width;
  // Text 300 wide at size 20 needs 225 at a smallest size of 15, so a label 230 wide keeps one
  // line. A label without width also ends here, as there is nothing to wrap to.
  if (width <= 0 || oneLine * smallestSize / fontSize <= width) {
    label.setNumberOfLines(1);
    label.setFont(font);
    label.setAdjustsFontSizeToFitWidth(true, smallestSize / fontSize);
    return true;
  }
  // Two lines: the largest size, in half points, whose wrapped text takes two lines at most.
  label.setAdjustsFontSizeToFitWidth(false);
  bool fits = false;
  for (float size = fontSize; size >= smallestSize && !fits; size -= 0.5f) {
    font.size = size;
    const float lineHeight = ov::kit::measureText("Ag", font, 0, 1, false).height;
    const float laid = ov::kit::measureText(label.text(), font, width, 0, true).height;
    fits = laid <= 2.2f * lineHeight && laid <= label.height() + 0.5f;
  }
  font.size = std::max(font.size, smallestSize);
  label.setNumberOfLines(2);
  label.setFont(font);
  return fits;
}

}  // namespace OVLabelFit
