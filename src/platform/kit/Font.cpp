/*
 * Turns a font name into a Pango description and lays out text with it. parse splits the name and
 * picks family, weight and style, and description packs these with the size for the metrics, the
 * font lookup and makeLayout. measureText builds its layout through makeLayout too, so a measured
 * size follows the same wrapping and ellipsis rules as drawn text. Pango objects are released by
 * hand, and a returned description or layout belongs to the caller.
 */
#include "platform/kit/Font.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace ov::kit {

namespace {

std::string lower(std::string s) {
  // tolower needs an unsigned char value; a negative char from a UTF-8 byte would be undefined
  // behaviour.
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// "HelveticaNeue" -> "Helvetica Neue"
std::string splitCamel(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // A space goes only between a lower and an upper letter, so a run of capitals stays whole:
    // "GillSansMT" becomes "Gill Sans MT".
    if (i > 0 && std::isupper(static_cast<unsigned char>(s[i])) && std::islower(static_cast<unsigned char>(s[i - 1])))
      out += ' ';
    out += s[i];
  }
  return out;
}

struct Parsed {
  std::string family;
  PangoWeight weight = PANGO_WEIGHT_NORMAL;
  PangoStyle style = PANGO_STYLE_NORMAL;
};

Parsed parse(const Font& f) {
  Parsed p;
  // The bold flag counts only here; a named font takes its weight from the style part of its name.
  if (f.name.empty()) {
    p.family = "DejaVu Sans";
    if (f.bold) p.weight = PANGO_WEIGHT_BOLD;
    return p;
  }
  std::string family = f.name, styleText;
  // The last dash splits the name, "Arial-Bold" into "Arial" and "bold"; a name whose only dash
  // comes first stays whole as the family.
  if (auto dash = f.name.rfind('-'); dash != std::string::npos && dash > 0) {
    family = f.name.substr(0, dash);
    styleText = lower(f.name.substr(dash + 1));
  }
  if (styleText.find("bold") != std::string::npos || styleText.find("heavy") != std::string::npos ||
      styleText.find("black") != std::string::npos)
    p.weight = PANGO_WEIGHT_BOLD;
  else if (styleText.find("medium") != std::string::npos || styleText.find("semibold") != std::string::npos)
    p.weight = PANGO_WEIGHT_SEMIBOLD;
  else if (styleText.find("light") != std::string::npos || styleText.find("thin") != std::string::npos)
    p.weight = PANGO_WEIGHT_LIGHT;
  if (styleText.find("italic") != std::string::npos || styleText.find("oblique") != std::string::npos)
    p.style = PANGO_STYLE_OBLIQUE;

  // Prefixes are matched in lower case, so "helvetica" also covers "HelveticaNeue".
  const std::string key = lower(family);
  auto starts = [&](const char* prefix) { return key.rfind(prefix, 0) == 0; };
  if (starts("helvetica") || starts("arial") || starts("avenir") || starts("gillsans") || starts(".sf") ||
      starts("sf") || starts("system") || starts("verdana") || starts("trebuchet"))
    p.family = "DejaVu Sans";
  else if (starts("courier") || starts("menlo") || starts("monaco"))
    p.family = "DejaVu Sans Mono";
  else if (starts("times") || starts("georgia") || starts("palatino"))
    p.family = "DejaVu Serif";
  else
    p.family = splitCamel(family) + ",DejaVu Sans";  // fontconfig falls back when it is not installed
  return p;
}

// One context is made on first use and kept for the whole run; a single pixel is enough because
// text is only measured on it.
cairo_t* measuringContext() {
  static cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  static cairo_t* cr = cairo_create(surface);
  return cr;
}

}  // namespace

PangoFontDescription* Font::description() const {
  const Parsed p = parse(*this);
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, p.family.c_str());
  pango_font_description_set_weight(d, p.weight);
  pango_font_description_set_style(d, p.style);
  // Absolute sizes are in Pango units, 1024 to a point, so 17 gives 17408; the floor of 1 keeps a
  // zero or negative size usable.
  pango_font_description_set_absolute_size(d, std::max(1.0f, size) * PANGO_SCALE);
  return d;
}

std::string Font::resolvedFamily() const {
  PangoFontDescription* d = description();
  PangoFontMap* map = pango_cairo_font_map_get_default();
  PangoContext* ctx = pango_font_map_create_context(map);
  PangoFont* font = pango_font_map_load_font(map, ctx, d);
  std::string name;
  if (font) {
    PangoFontDescription* got = pango_font_describe(font);
    if (const char* fam = pango_font_description_get_family(got)) name = fam;
    pango_font_description_free(got);
    g_object_unref(font);
  }
  g_object_unref(ctx);
  pango_font_description_free(d);
  return name;
}

float Font::lineHeight() const {
  PangoFontDescription* d = description();
  PangoFontMap* map = pango_cairo_font_map_get_default();
  PangoContext* ctx = pango_font_map_create_context(map);
  PangoFontMetrics* m = pango_context_get_metrics(ctx, d, nullptr);
  const float h = static_cast<float>(pango_font_metrics_get_height(m)) / PANGO_SCALE;
  pango_font_metrics_unref(m);
  g_object_unref(ctx);
  pango_font_description_free(d);
  return h;
}

PangoLayout* makeLayout(cairo_t* cr, const std::string& text, const Font& font, float width, int maxLines,
                        TextAlignment alignment, bool wrap) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoContext* ctx = pango_layout_get_context(layout);
  // One layout unit is one point whatever the context's scale, and the
  // metrics do not snap to device pixels, so measuring and drawing agree.
  pango_cairo_context_set_resolution(ctx, 72);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(ctx, options);
  cairo_font_options_destroy(options);
  // The layout caches what it derived from the context, so it must be told that the context
  // changed.
  pango_layout_context_changed(layout);

  PangoFontDescription* d = font.description();
  pango_layout_set_font_description(layout, d);
  pango_font_description_free(d);
  if (width > 0) pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  if (!wrap || maxLines == 1) {
    // Height -1 keeps each paragraph to one line. With maxLines 1, line breaks in the text do not
    // start a new paragraph either, so a single line results.
    pango_layout_set_single_paragraph_mode(layout, maxLines == 1);
    if (width > 0) pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    pango_layout_set_height(layout, -1);
  } else if (maxLines > 1) {
    // A negative height counts lines, not units, and takes effect only together with an ellipsis
    // mode.
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    pango_layout_set_height(layout, -maxLines);
  }
  switch (alignment) {
    case TextAlignment::Left: pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT); break;
    case TextAlignment::Center: pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER); break;
    case TextAlignment::Right: pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT); break;
  }
  pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
  return layout;
}

Size measureText(const std::string& text, const Font& font, float width, int maxLines, bool wrap) {
  // Pango gives an empty layout the height of a line, so empty text is answered here.
  if (text.empty()) return {0, 0};
  PangoLayout* layout = makeLayout(measuringContext(), text, font, width, maxLines, TextAlignment::Left, wrap);
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  g_object_unref(layout);
  // Rounded up, 40.2 to 41, so that text put into a frame of this size is not a fraction too wide
  // for it.
  return {std::ceil(static_cast<float>(logical.width) / PANGO_SCALE),
          std::ceil(static_cast<float>(logical.height) / PANGO_SCALE)};
}

}  // namespace ov::kit
