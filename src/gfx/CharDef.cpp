// offered file: a bitmap-font glyph record that only the font tools and tests read.
#include "gfx/CharDef.h"

#include <cstdio>

std::string CharDef::description() const {
  char text[160];
  std::snprintf(text, sizeof text, "CharDef = id:%d x:%d y:%d width:%d height:%d xoffset:%d yoffset:%d xadvance:%d",
                charID, x, y, width, height, xOffset, yOffset, xAdvance);
  return text;
}
