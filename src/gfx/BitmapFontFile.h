#pragma once
// The control file of a bitmap font in the BMFont text format: a "common"
// line with the atlas's size and one "char" line per glyph, each made of
// key=value pairs. Other lines (info, page, chars, kernings) are skipped.
// Also measures text with the glyphs it read.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "gfx/CharDef.h"

class BitmapFontFile {
 public:
  static constexpr int kMaxGlyphs = 1024;  // code units 0..1023 have a slot; later ids are skipped
  static constexpr int kMaxAtlasSide = 1024;
  static constexpr int kMaxMetric = 4096;  // bound of offsets, advances and the line height

  struct Error {
    int line = 0;  // 1-based; 0 for the file as a whole
    std::string what;
    std::string text() const;  // "line 3: ..." or the bare text for line 0
  };

  // The later of repeated common lines or char lines with the same id wins.
  // A missing or out-of-range value is an error naming the line.
  static std::variant<BitmapFontFile, Error> parse(std::string_view text);

  int lineHeight = 0;
  int atlasWidth = 0, atlasHeight = 0;
  int charLines = 0;  // char lines read, ids beyond the slots included
  std::vector<std::optional<CharDef>> glyphs = std::vector<std::optional<CharDef>>(kMaxGlyphs);

  const CharDef* glyph(uint32_t codeUnit) const {
    return codeUnit < glyphs.size() && glyphs[codeUnit] ? &*glyphs[codeUnit] : nullptr;
  }
  // The sum of the advances, truncated at each glyph; up to INT_MAX.
  int widthOf(std::string_view text, float scale) const;
  // The tallest glyph's height and offset below the line top, space excepted.
  int heightOf(std::string_view text, float scale) const;
};

// Calls f with each UTF-16 code unit of UTF-8 text, without allocating; a
// broken byte becomes U+FFFD.
template <class F>
void forEachCodeUnit(std::string_view text, F f) {
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    uint32_t cp = 0xFFFD;
    size_t length = 1;
    if (c < 0x80)
      cp = c;
    else if ((c >> 5) == 6)
      cp = c & 0x1F, length = 2;
    else if ((c >> 4) == 14)
      cp = c & 0x0F, length = 3;
    else if ((c >> 3) == 30)
      cp = c & 0x07, length = 4;
    if (length > 1) {
      if (i + length > text.size()) {
        cp = 0xFFFD, length = 1;
      } else {
        for (size_t k = 1; k < length; ++k) {
          const unsigned char next = static_cast<unsigned char>(text[i + k]);
          if ((next >> 6) != 2) {
            cp = 0xFFFD, length = 1;
            break;
          }
          cp = (cp << 6) | (next & 0x3F);
        }
      }
    }
    i += length;
    if (cp > 0x10FFFF) cp = 0xFFFD;
    if (cp > 0xFFFF) {
      cp -= 0x10000;
      f(0xD800 + (cp >> 10));
      f(0xDC00 + (cp & 0x3FF));
    } else {
      f(cp);
    }
  }
}
