#pragma once
// Fonts by name and size. A name is a family with an optional style after a
// dash ("HelveticaNeue-Bold", "Arial-Bold", "DejaVuSans"); Pango and
// fontconfig choose the installed face, and the families the program's
// designs name that Debian does not ship map to DejaVu. Sizes are points.

#include <string>

#include "platform/kit/Geometry.h"

typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoLayout PangoLayout;
typedef struct _cairo cairo_t;

namespace ov::kit {

enum class TextAlignment { Left, Center, Right };

struct Font {
  std::string name;  // empty: the system font
  float size = 17;
  bool bold = false;  // for the system font

  static Font named(const std::string& name, float size) { return {name, size, false}; }
  static Font system(float size) { return {{}, size, false}; }
  static Font boldSystem(float size) { return {{}, size, true}; }

  // The Pango description (family list, weight, style, size); caller frees.
  PangoFontDescription* description() const;
  // The family and weight fontconfig resolves the name to ("DejaVu Sans", 700).
  std::string resolvedFamily() const;
  // The distance between baselines of two lines, points.
  float lineHeight() const;
  bool operator==(const Font&) const = default;
};

// Lays out text for a width (<= 0: unlimited) and a line count (0: any).
// The layout's unit is one point. The caller unrefs it.
PangoLayout* makeLayout(cairo_t* cr, const std::string& text, const Font& font, float width, int maxLines,
                        TextAlignment alignment, bool wrap);
// The size of the laid-out text, points.
Size measureText(const std::string& text, const Font& font, float width = 0, int maxLines = 0, bool wrap = true);

}  // namespace ov::kit
