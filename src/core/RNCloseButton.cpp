/*
 * Draws the round close cross once with cairo and hands the same bitmap to each button. The theme
 * colour is read only at that first drawing, so a later colour change does not show until
 * resetForTesting() empties the cache.
 */
#include "core/RNCloseButton.h"

#include <cairo.h>

#include <cmath>

#include "core/OVPrefs.h"
#include "core/OVState.h"

namespace {
ov::kit::Bitmap::Ptr& shared() {
  static ov::kit::Bitmap::Ptr image;
  return image;
}

// Leaves a closed twelve-corner X centred on (16, 15 + dy) as the current path; the caller sets
// the colour and fills it.
void crossPath(cairo_t* cr, double dy) {
  static const double pts[][2] = {{22.36, 11.46}, {18.83, 15},    {22.36, 18.54}, {19.54, 21.36},
                                  {16, 17.83},    {12.46, 21.36}, {9.64, 18.54},  {13.17, 15},
                                  {9.64, 11.46},  {12.46, 8.64},  {16, 12.17},    {19.54, 8.64}};
  cairo_move_to(cr, pts[0][0], pts[0][1] + dy);
  for (int i = 1; i < 12; ++i) cairo_line_to(cr, pts[i][0], pts[i][1] + dy);
  cairo_close_path(cr);
}
}  // namespace

RNCloseButton::RNCloseButton() : Button({0, 0, 48, 48}) { setBackgroundImage(closeButtonImage()); }

void RNCloseButton::resetForTesting() { shared().reset(); }

ov::kit::Bitmap::Ptr RNCloseButton::closeButtonImage() {
  auto& image = shared();
  if (image) return image;
  const OVColor c = OVPrefs::getObject().getColor(23).value_or(OVColor::rgba(1, 1, 1, 1));
  // A screen scale of 0 or less falls back to 1.
  const float scale = getScreenScale() > 0 ? getScreenScale() : 1;
  image = ov::kit::Bitmap::draw({48, 48}, scale, [&](cairo_t* cr) {
    const double cx = 16, cy = 15, r = 12;  // the circle inscribed in (4, 3, 24, 24)
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 3, 0, 27);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.21, 0.21, 0.21, 0.9);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.03, 0.03, 0.03, 0.9);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    // The context holds its own reference to the gradient, so this drops only ours.
    cairo_pattern_destroy(g);
    // Outline with a soft black shadow one point down (the blur of 3 as a few faint rings).
    cairo_set_line_width(cr, 2);
    // Widths 5, 4 and 3 overlap, so the shadow is darkest along the middle: three layers at 0.15
    // cover 1 - 0.85^3, about 0.39.
    for (int i = 3; i >= 1; --i) {
      cairo_set_line_width(cr, 2 + i);
      cairo_arc(cr, cx, cy + 1, r, 0, 2 * M_PI);
      cairo_set_source_rgba(cr, 0, 0, 0, 0.15);
      cairo_stroke(cr);
    }
    cairo_set_line_width(cr, 2);
    // Each stroke clears the path, so the circle is laid down again.
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
    cairo_stroke(cr);
    // The X with a sharp shadow one point down.
    crossPath(cr, 1);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_fill(cr);
    crossPath(cr, 0);
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
    cairo_fill(cr);
  });
  return image;
}
