#pragma once
// Text laid out by Pango and drawn white on black into a grey 8-bit buffer.

#include <cstdint>
#include <string>
#include <vector>

namespace ov {

// A font by family and size; the size is in points, drawn one pixel a point.
struct FontSpec {
  std::string family;
  double pointSize = 0;
  bool valid() const { return !family.empty() && pointSize > 0; }
};

class TextRaster {
 public:
  // Paragraph alignments: 0 left, 1 centred, 2 right, 3 justified, 4 natural (left).
  enum Alignment : int { Left = 0, Centered = 1, Right = 2, Justified = 3, Natural = 4 };

  // A width x height buffer, rows top to bottom, with the text wrapped at
  // word boundaries inside the box (0, 0, boxWidth, boxHeight) measured from
  // the top-left corner; its first line lies in the first rows. Empty when a
  // side is not positive or the font is not valid.
  static std::vector<uint8_t> render(const std::string& text, const FontSpec& font, int alignment, double boxWidth,
                                     double boxHeight, int width, int height);
};

}  // namespace ov
