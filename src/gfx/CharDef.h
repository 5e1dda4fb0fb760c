#pragma once
// One glyph of a bitmap font: its rectangle in the atlas and its placement.

#include <cstdint>
#include <memory>
#include <string>

class Image;

struct CharDef {
  int32_t charID = 0;
  int32_t x = 0, y = 0;              // top-left corner in the atlas, y down from the top row
  int32_t width = 0, height = 0;     // atlas pixels
  int32_t xOffset = 0, yOffset = 0;  // from the pen (x right, y down from the line top)
  int32_t xAdvance = 0;
  std::shared_ptr<Image> image;  // the font's atlas
  float scale = 1;

  std::string description() const;
};
