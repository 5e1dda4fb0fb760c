// Builds the screen shell's generated pictures (MIT, like the program) into
// resources/shell/: the close buttons "x-button.png" and "CloseX.24.png", the
// resize handle "resizeHandle.UpDown.png", the time strip's background
// "timestrip_background_dark_blue_inverted_alpha4_vert_short.png", its ring
// "pick_circle_blue.png", the glints (green, purple, red, yellow, white) and
// the dial pointer "arrow_solid_right_purple.png"; the popup menus' row icons
// "menu_*.png" and the toolbar's "hamburger.nogradient.64.png"; the segmented
// control's backgrounds "norm_seg_button_*.png" and "selected_seg_button_*.png";
// the screen's ten status icons ("status_*.png"), the compass dial, the VR
// exit button, the top bar's strips and glints, and the splash
// ("splashscreens/": Orion drawn from the main star file as a JPEG, and the
// title art in DejaVu Sans).
//
// Shapes the program tints (close buttons, handle, ring) are white on
// transparent. Everything is drawn with Cairo only, so the same library gives
// the same files byte for byte.
//
//   cmake --build build --target make_shell_art && build/tools/make_shell_art resources

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdio>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "CairoJpeg.h"
#include "layers/StarCatalogue.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

bool write(const std::string& dir, const char* name, int w, int h, const std::function<void(cairo_t*)>& paint) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
  paint(cr);
  cairo_destroy(cr);
  const std::string path = dir + "/" + name;
  const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  if (!ok) std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return ok;
}

void cross(cairo_t* cr, double cx, double cy, double r, double width) {
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, cx - r, cy - r);
  cairo_line_to(cr, cx + r, cy + r);
  cairo_move_to(cr, cx + r, cy - r);
  cairo_line_to(cr, cx - r, cy + r);
  cairo_stroke(cr);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 1.5 * kPi);
  cairo_close_path(cr);
}

// A thin light streak: brightest in the middle, fading to nothing at both ends.
std::function<void(cairo_t*)> glint(double r, double g, double b, bool vertical, int length) {
  return [=](cairo_t* cr) {
    cairo_pattern_t* p =
        vertical ? cairo_pattern_create_linear(0, 0, 0, length) : cairo_pattern_create_linear(0, 0, length, 0);
    cairo_pattern_add_color_stop_rgba(p, 0.0, r, g, b, 0.0);
    cairo_pattern_add_color_stop_rgba(p, 0.5, r, g, b, 1.0);
    cairo_pattern_add_color_stop_rgba(p, 1.0, r, g, b, 0.0);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
  };
}

// The popup menus' row icons (24 points, white: the menus tint them) and the
// hamburger button (64 points).
bool menuArt(const std::string& dir) {
  auto icon = [&](const char* name, const std::function<void(cairo_t*)>& shape) {
    return write(dir, name, 24, 24, [&](cairo_t* cr) {
      cairo_set_source_rgba(cr, 1, 1, 1, 1);
      cairo_set_line_width(cr, 2);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      shape(cr);
    });
  };
  auto line = [](cairo_t* cr, double x0, double y0, double x1, double y1) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
  };
  auto star = [](cairo_t* cr, double cx, double cy, double r, double inner) {
    for (int k = 0; k < 10; ++k) {
      const double a = -kPi / 2 + k * kPi / 5, rr = k % 2 ? inner : r;
      if (k == 0)
        cairo_move_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
      else
        cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
    }
    cairo_close_path(cr);
  };
  bool ok = true;
  // A magnifier.
  ok &= icon("menu_find.png", [&](cairo_t* cr) {
    cairo_arc(cr, 10, 10, 6, 0, 2 * kPi);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 3);
    line(cr, 14.5, 14.5, 20, 20);
    cairo_stroke(cr);
  });
  // A horizon with a rising star.
  ok &= icon("menu_whatsup.png", [&](cairo_t* cr) {
    line(cr, 2, 18, 22, 18);
    cairo_stroke(cr);
    star(cr, 12, 10, 6, 2.6);
    cairo_fill(cr);
  });
  // A clock face.
  ok &= icon("menu_clock.png", [&](cairo_t* cr) {
    cairo_arc(cr, 12, 12, 9, 0, 2 * kPi);
    line(cr, 12, 12, 12, 6.5);
    line(cr, 12, 12, 16, 14);
    cairo_stroke(cr);
  });
  // A five-pointed star.
  ok &= icon("menu_favorites.png", [&](cairo_t* cr) {
    star(cr, 12, 12.5, 10, 4.2);
    cairo_stroke(cr);
  });
  // A cog.
  ok &= icon("menu_settings.png", [&](cairo_t* cr) {
    for (int k = 0; k < 8; ++k) {
      const double a = k * kPi / 4;
      line(cr, 12 + 6 * std::cos(a), 12 + 6 * std::sin(a), 12 + 10 * std::cos(a), 12 + 10 * std::sin(a));
    }
    cairo_stroke(cr);
    cairo_arc(cr, 12, 12, 6.5, 0, 2 * kPi);
    cairo_stroke(cr);
    cairo_arc(cr, 12, 12, 2.5, 0, 2 * kPi);
    cairo_fill(cr);
  });
  // A question mark in a ring.
  ok &= icon("menu_help.png", [&](cairo_t* cr) {
    cairo_arc(cr, 12, 12, 10, 0, 2 * kPi);
    cairo_stroke(cr);
    cairo_arc(cr, 12, 9.5, 3.5, kPi, 2.3 * kPi);
    cairo_line_to(cr, 12, 15);
    cairo_stroke(cr);
    cairo_arc(cr, 12, 18.2, 1.3, 0, 2 * kPi);
    cairo_fill(cr);
  });
  // A page of lines.
  ok &= icon("menu_news.png", [&](cairo_t* cr) {
    cairo_rectangle(cr, 4, 3, 16, 18);
    cairo_stroke(cr);
    for (double y : {8.0, 12.0, 16.0}) line(cr, 7.5, y, 16.5, y);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
  });
  // Three dots.
  ok &= icon("menu_extras.png", [&](cairo_t* cr) {
    for (double x : {5.0, 12.0, 19.0}) {
      cairo_new_sub_path(cr);
      cairo_arc(cr, x, 12, 2.3, 0, 2 * kPi);
    }
    cairo_fill(cr);
  });
  // Two arrow heads pointing right: fold the menu to its icons.
  ok &= icon("menu_minimize.png", [&](cairo_t* cr) {
    for (double x : {6.0, 13.0}) {
      cairo_move_to(cr, x, 6);
      cairo_line_to(cr, x + 6, 12);
      cairo_line_to(cr, x, 18);
    }
    cairo_stroke(cr);
  });
  // The Sun with two orbits.
  ok &= icon("menu_overview.png", [&](cairo_t* cr) {
    cairo_arc(cr, 12, 12, 2.5, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_set_line_width(cr, 1.5);
    for (double r : {6.0, 10.0}) {
      cairo_new_sub_path(cr);
      cairo_arc(cr, 12, 12, r, 0, 2 * kPi);
    }
    cairo_stroke(cr);
    cairo_arc(cr, 18, 12, 1.8, 0, 2 * kPi);
    cairo_fill(cr);
  });
  // A crescent Moon.
  ok &= icon("menu_moon.png", [&](cairo_t* cr) {
    cairo_arc(cr, 12, 12, 9, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_arc(cr, 16, 9, 8, 0, 2 * kPi);
    cairo_fill(cr);
  });
  // A play triangle in a ring: the demos.
  ok &= icon("menu_demos.png", [&](cairo_t* cr) {
    cairo_arc(cr, 12, 12, 10, 0, 2 * kPi);
    cairo_stroke(cr);
    cairo_move_to(cr, 9.5, 7);
    cairo_line_to(cr, 17, 12);
    cairo_line_to(cr, 9.5, 17);
    cairo_close_path(cr);
    cairo_fill(cr);
  });
  // A bare play triangle: one demo.
  ok &= icon("menu_demo.png", [&](cairo_t* cr) {
    cairo_move_to(cr, 7, 5);
    cairo_line_to(cr, 19, 12);
    cairo_line_to(cr, 7, 19);
    cairo_close_path(cr);
    cairo_fill(cr);
  });
  // A head-mounted viewer: two lenses in a band.
  ok &= icon("menu_vr.png", [&](cairo_t* cr) {
    roundedRect(cr, 2, 7, 20, 11, 3);
    cairo_stroke(cr);
    for (double x : {8.0, 16.0}) {
      cairo_new_sub_path(cr);
      cairo_arc(cr, x, 12.5, 2.5, 0, 2 * kPi);
    }
    cairo_fill(cr);
  });
  // A screen on a stand.
  ok &= icon("menu_presentation.png", [&](cairo_t* cr) {
    cairo_rectangle(cr, 3, 4, 18, 12);
    line(cr, 12, 16, 12, 20);
    line(cr, 8, 21, 16, 21);
    cairo_stroke(cr);
  });
  // A legend: three swatches with their lines.
  ok &= icon("menu_legend.png", [&](cairo_t* cr) {
    for (double y : {6.0, 12.0, 18.0}) {
      cairo_rectangle(cr, 3, y - 2, 4, 4);
      cairo_fill(cr);
      line(cr, 10, y, 21, y);
    }
    cairo_stroke(cr);
  });
  // A frame with handles on its corners: the sky-image placement tool (developer row).
  ok &= icon("menu_placement.png", [&](cairo_t* cr) {
    cairo_rectangle(cr, 5, 5, 14, 14);
    cairo_stroke(cr);
    for (double x : {5.0, 19.0})
      for (double y : {5.0, 19.0}) cairo_rectangle(cr, x - 2.5, y - 2.5, 5, 5);
    cairo_fill(cr);
  });
  // A flask: the test routines (developer rows).
  ok &= icon("menu_test.png", [&](cairo_t* cr) {
    cairo_move_to(cr, 9, 3);
    cairo_line_to(cr, 9, 10);
    cairo_line_to(cr, 4, 20);
    cairo_line_to(cr, 20, 20);
    cairo_line_to(cr, 15, 10);
    cairo_line_to(cr, 15, 3);
    line(cr, 7, 3, 17, 3);
    cairo_stroke(cr);
    cairo_move_to(cr, 6.5, 15);
    cairo_line_to(cr, 17.5, 15);
    cairo_line_to(cr, 20, 20);
    cairo_line_to(cr, 4, 20);
    cairo_close_path(cr);
    cairo_fill(cr);
  });
  // A signpost: the quick tour.
  ok &= icon("menu_tour.png", [&](cairo_t* cr) {
    line(cr, 8, 3, 8, 21);
    cairo_stroke(cr);
    cairo_move_to(cr, 9, 5);
    cairo_line_to(cr, 18, 5);
    cairo_line_to(cr, 21, 8);
    cairo_line_to(cr, 18, 11);
    cairo_line_to(cr, 9, 11);
    cairo_close_path(cr);
    cairo_fill(cr);
  });
  // Three bars in a rounded square, white: the button is tinted.
  ok &= write(dir, "hamburger.nogradient.64.png", 64, 64, [&](cairo_t* cr) {
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_set_line_width(cr, 3);
    roundedRect(cr, 4, 4, 56, 56, 12);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (double y : {20.0, 32.0, 44.0}) line(cr, 17, y, 47, y);
    cairo_stroke(cr);
  });
  return ok;
}

// The segmented control's backgrounds, 30 points high. Flat: one plain cell
// with a separator on its right, the same for every segment. Red (night
// vision): the first segment rounded on the left, inner ones square, the last
// rounded on the right; a red outline, filled when selected.
bool segmentArt(const std::string& dir) {
  auto flat = [&](const char* name, double r, double g, double b, double a) {
    return write(dir, name, 13, 30, [=](cairo_t* cr) {
      cairo_set_source_rgba(cr, r, g, b, a);
      cairo_paint(cr);
      cairo_set_source_rgba(cr, 0.7, 0.8, 1.0, 0.6);
      cairo_rectangle(cr, 0, 0, 13, 1);
      cairo_rectangle(cr, 0, 29, 13, 1);
      cairo_rectangle(cr, 12, 0, 1, 30);
      cairo_fill(cr);
    });
  };
  // Which sides are rounded: left cell, inner cell, right cell.
  auto red = [&](const char* name, int width, bool roundLeft, bool roundRight, bool selected) {
    return write(dir, name, width, 30, [=](cairo_t* cr) {
      const double rl = roundLeft ? 6 : 0, rr = roundRight ? 6 : 0, x0 = 0.5, y0 = 0.5, x1 = width - 0.5, y1 = 29.5;
      cairo_new_path(cr);
      cairo_move_to(cr, x0 + rl, y0);
      cairo_line_to(cr, x1 - rr, y0);
      if (rr > 0) cairo_arc(cr, x1 - rr, y0 + rr, rr, -kPi / 2, 0);
      cairo_line_to(cr, x1, y1 - rr);
      if (rr > 0) cairo_arc(cr, x1 - rr, y1 - rr, rr, 0, kPi / 2);
      cairo_line_to(cr, x0 + rl, y1);
      if (rl > 0) cairo_arc(cr, x0 + rl, y1 - rl, rl, kPi / 2, kPi);
      cairo_line_to(cr, x0, y0 + rl);
      if (rl > 0) cairo_arc(cr, x0 + rl, y0 + rl, rl, kPi, 1.5 * kPi);
      cairo_close_path(cr);
      cairo_set_source_rgba(cr, selected ? 0.55 : 0.12, 0.0, 0.0, selected ? 0.95 : 0.7);
      cairo_fill_preserve(cr);
      cairo_set_source_rgba(cr, 0.9, 0.1, 0.05, 1);
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
    });
  };
  bool ok = true;
  ok &= flat("norm_seg_button_flat.png", 0.05, 0.10, 0.25, 0.75);
  ok &= flat("selected_seg_button_flat.png", 0.15, 0.40, 0.85, 0.95);
  ok &= red("norm_seg_button_left_red.png", 13, true, false, false);
  ok &= red("norm_seg_button_center_red.png", 3, false, false, false);
  ok &= red("norm_seg_button_right_red.png", 13, false, true, false);
  ok &= red("selected_seg_button_left_red.png", 13, true, false, true);
  ok &= red("selected_seg_button_center_red.png", 3, false, false, true);
  ok &= red("selected_seg_button_right_red.png", 13, false, true, true);
  return ok;
}

// ------------------------------------------------------------ screen shell

// The top bar's strip: dark blue, clearer towards its lower edge.
std::function<void(cairo_t*)> toolbarStrip(int w, int h) {
  return [=](cairo_t* cr) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgba(p, 0.0, 0.04, 0.07, 0.20, 0.95);
    cairo_pattern_add_color_stop_rgba(p, 1.0, 0.02, 0.04, 0.12, 0.55);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  };
}

// A white icon on transparent, 32 points, drawn by `shape` (the program tints it).
bool icon(const std::string& dir, const char* name, const std::function<void(cairo_t*)>& shape) {
  return write(dir, name, 32, 32, [&](cairo_t* cr) {
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_set_line_width(cr, 2.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    shape(cr);
  });
}

bool statusIcons(const std::string& dir) {
  bool ok = true;
  ok &= icon(dir, "status_spaceflight.png", [](cairo_t* cr) {  // a rocket
    cairo_move_to(cr, 16, 3);
    cairo_curve_to(cr, 23, 9, 22, 20, 20, 24);
    cairo_line_to(cr, 12, 24);
    cairo_curve_to(cr, 10, 20, 9, 9, 16, 3);
    cairo_fill(cr);
    cairo_move_to(cr, 12, 18);
    cairo_line_to(cr, 7, 27);
    cairo_move_to(cr, 20, 18);
    cairo_line_to(cr, 25, 27);
    cairo_move_to(cr, 16, 26);
    cairo_line_to(cr, 16, 30);
    cairo_stroke(cr);
  });
  ok &= icon(dir, "status_compass.png", [](cairo_t* cr) {  // a needle in a ring
    cairo_arc(cr, 16, 16, 12, 0, 2 * kPi);
    cairo_stroke(cr);
    cairo_move_to(cr, 16, 6);
    cairo_line_to(cr, 19, 16);
    cairo_line_to(cr, 16, 26);
    cairo_line_to(cr, 13, 16);
    cairo_close_path(cr);
    cairo_fill(cr);
  });
  ok &= icon(dir, "status_clear.png", [](cairo_t* cr) {  // a sun with rays: a clear sky
    cairo_arc(cr, 16, 16, 6, 0, 2 * kPi);
    cairo_fill(cr);
    for (int i = 0; i < 8; ++i) {
      const double a = i * kPi / 4;
      cairo_move_to(cr, 16 + 9 * std::cos(a), 16 + 9 * std::sin(a));
      cairo_line_to(cr, 16 + 13 * std::cos(a), 16 + 13 * std::sin(a));
    }
    cairo_stroke(cr);
  });
  ok &= icon(dir, "status_clearwindows.png", [](cairo_t* cr) {  // two overlapping windows
    cairo_rectangle(cr, 4, 6, 16, 13);
    cairo_stroke(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
    cairo_rectangle(cr, 12, 13, 16, 13);
    cairo_fill(cr);
  });
  ok &= icon(dir, "status_lock.png", [](cairo_t* cr) {  // a padlock
    cairo_arc(cr, 16, 13, 6, kPi, 2 * kPi);
    cairo_line_to(cr, 22, 15);
    cairo_move_to(cr, 10, 15);
    cairo_line_to(cr, 10, 13);
    cairo_stroke(cr);
    cairo_rectangle(cr, 7, 15, 18, 13);
    cairo_fill(cr);
  });
  ok &= icon(dir, "status_ata.png", [](cairo_t* cr) {  // a dish on a stand
    cairo_arc(cr, 16, 12, 10, 0.15 * kPi, 0.85 * kPi);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_move_to(cr, 16, 20);
    cairo_line_to(cr, 11, 29);
    cairo_move_to(cr, 16, 20);
    cairo_line_to(cr, 21, 29);
    cairo_move_to(cr, 16, 17);
    cairo_line_to(cr, 22, 6);
    cairo_stroke(cr);
  });
  ok &= icon(dir, "status_pick.png", [](cairo_t* cr) {  // a cross-hair
    cairo_arc(cr, 16, 16, 9, 0, 2 * kPi);
    cairo_move_to(cr, 16, 2);
    cairo_line_to(cr, 16, 10);
    cairo_move_to(cr, 16, 22);
    cairo_line_to(cr, 16, 30);
    cairo_move_to(cr, 2, 16);
    cairo_line_to(cr, 10, 16);
    cairo_move_to(cr, 22, 16);
    cairo_line_to(cr, 30, 16);
    cairo_stroke(cr);
  });
  ok &= icon(dir, "status_vr.png", [](cairo_t* cr) {  // goggles
    cairo_rectangle(cr, 3, 10, 26, 13);
    cairo_stroke(cr);
    cairo_arc(cr, 10, 16.5, 3.5, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_arc(cr, 22, 16.5, 3.5, 0, 2 * kPi);
    cairo_fill(cr);
  });
  ok &= icon(dir, "status_tesla.png", [](cairo_t* cr) {  // a marker on a dotted track
    for (int i = 0; i < 5; ++i) {
      cairo_arc(cr, 4 + i * 4, 26 - i * 3, 1.3, 0, 2 * kPi);
      cairo_fill(cr);
    }
    cairo_move_to(cr, 25, 4);
    cairo_line_to(cr, 29, 12);
    cairo_line_to(cr, 21, 12);
    cairo_close_path(cr);
    cairo_fill(cr);
  });
  ok &= icon(dir, "status_comet.png", [](cairo_t* cr) {  // a head with a tail
    cairo_arc(cr, 22, 10, 5, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_move_to(cr, 18, 14);
    cairo_line_to(cr, 4, 28);
    cairo_move_to(cr, 21, 15);
    cairo_line_to(cr, 10, 29);
    cairo_move_to(cr, 17, 11);
    cairo_line_to(cr, 3, 22);
    cairo_stroke(cr);
  });
  return ok;
}

// The compass rose the head-up display turns: white, drawn as a template.
bool compassRose(const std::string& dir) {
  return write(dir, "TraditionalCompass.256x256.png", 256, 256, [](cairo_t* cr) {
    const double c = 128;
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_set_line_width(cr, 4);
    cairo_arc(cr, c, c, 110, 0, 2 * kPi);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 2);
    for (int i = 0; i < 36; ++i) {
      const double a = i * kPi / 18, r0 = i % 9 == 0 ? 92 : 102;
      cairo_move_to(cr, c + r0 * std::sin(a), c - r0 * std::cos(a));
      cairo_line_to(cr, c + 110 * std::sin(a), c - 110 * std::cos(a));
    }
    cairo_stroke(cr);
    // Four long points and four short ones; north filled.
    for (int i = 0; i < 8; ++i) {
      const double a = i * kPi / 4, len = i % 2 == 0 ? 88 : 52, w = i % 2 == 0 ? 14 : 9;
      const double dx = std::sin(a), dy = -std::cos(a), px = -dy, py = dx;
      cairo_move_to(cr, c + len * dx, c + len * dy);
      cairo_line_to(cr, c + w * px, c + w * py);
      cairo_line_to(cr, c - w * px, c - w * py);
      cairo_close_path(cr);
      if (i == 0)
        cairo_fill(cr);
      else
        cairo_stroke(cr);
    }
  });
}

// The VR exit button: a shaded purple disc with a white cross, 40 points.
bool vrCloseButton(const std::string& dir) {
  return write(dir, "close_button_purple_shaded.png", 40, 40, [](cairo_t* cr) {
    cairo_pattern_t* p = cairo_pattern_create_radial(15, 14, 2, 20, 20, 19);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.78, 0.55, 1.0, 1);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.35, 0.12, 0.55, 1);
    cairo_set_source(cr, p);
    cairo_arc(cr, 20, 20, 18, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cross(cr, 20, 20, 7, 3.5);
  });
}

bool topBarArt(const std::string& dir) {
  bool ok = true;
  ok &= write(dir, "toolbar_background_dark_blue_inverted_alpha3_horiz_short.png", 256, 55, toolbarStrip(256, 55));
  ok &= write(dir, "toolbar_background_dark_blue_inverted_alpha3_horiz.png", 512, 55, toolbarStrip(512, 55));
  ok &= write(dir, "glintGreenRURizad-Horizontal.png", 400, 2, glint(0.4, 1.0, 0.6, false, 400));
  ok &= write(dir, "glintReddishRURizad-Horizontal.png", 600, 2, glint(1.0, 0.35, 0.3, false, 600));
  ok &= write(dir, "reflection.png", 100, 8, glint(1.0, 1.0, 1.0, false, 100));
  return ok;
}

// The title art of the splash: the name in DejaVu Sans over a short line.
bool splashTitle(const std::string& dir) {
  return write(dir, "OVP.TitleAndCopyright.png", 800, 200, [](cairo_t* cr) {
    auto text = [&](const char* words, const char* font, double y, double alpha) {
      PangoLayout* layout = pango_cairo_create_layout(cr);
      PangoFontDescription* desc = pango_font_description_from_string(font);
      pango_layout_set_font_description(layout, desc);
      pango_layout_set_text(layout, words, -1);
      int w = 0, h = 0;
      pango_layout_get_pixel_size(layout, &w, &h);
      cairo_set_source_rgba(cr, 0.92, 0.95, 1.0, alpha);
      cairo_move_to(cr, (800 - w) / 2.0, y);
      pango_cairo_show_layout(cr, layout);
      pango_font_description_free(desc);
      g_object_unref(layout);
    };
    text("Orvane", "DejaVu Sans Bold 80", 10, 1.0);
    text("a planetarium", "DejaVu Sans 26", 140, 0.8);
  });
}

// The launch picture: Orion as the main star file has it (stars of J2000
// projected about the middle of the figure), over a dark blue sky.
bool splashPicture(const std::string& resources, const std::string& dir, const char* name, int w, int h) {
  StarCatalogue catalogue;
  if (catalogue.load(resources + "/" + StarCatalogue::kBaseName + ".bin") != StarCatalogue::LoadResult::Loaded) {
    std::fprintf(stderr, "cannot read the star file\n");
    return false;
  }
  const double ra0 = 5.6 / 12 * kPi, dec0 = 2.0 / 180 * kPi;
  const double scale = std::min(w, h) / (2 * std::tan(16.0 / 180 * kPi));  // about 32 degrees across the short side
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(sky, 0, 0.0, 0.01, 0.05);
  cairo_pattern_add_color_stop_rgb(sky, 1, 0.02, 0.05, 0.14);
  cairo_set_source(cr, sky);
  cairo_paint(cr);
  cairo_pattern_destroy(sky);
  for (const StarRecord& star : catalogue.stars()) {
    const float mag = star.magnitude();
    if (mag > 6.5f) continue;
    const double r = std::sqrt(double(star.x) * star.x + double(star.y) * star.y + double(star.z) * star.z);
    if (r <= 0) continue;
    // Catalogue axes: x towards RA 0, y towards RA 6h, z to the north pole.
    const double ra = std::atan2(star.y, star.x), dec = std::asin(star.z / r);
    // Gnomonic projection about (ra0, dec0); east to the left as the sky is seen.
    const double cosc = std::sin(dec0) * std::sin(dec) + std::cos(dec0) * std::cos(dec) * std::cos(ra - ra0);
    if (cosc <= 0.2) continue;
    const double px = std::cos(dec) * std::sin(ra - ra0) / cosc;
    const double py = (std::cos(dec0) * std::sin(dec) - std::sin(dec0) * std::cos(dec) * std::cos(ra - ra0)) / cosc;
    const double x = w / 2.0 - px * scale, y = h / 2.0 - py * scale;
    if (x < -10 || y < -10 || x > w + 10 || y > h + 10) continue;
    const double bv = star.colourCode ? 30.0 / star.colourCode - 1 : 0.6;
    const double warm = std::clamp((bv + 0.2) / 1.8, 0.0, 1.0);
    const double radius = std::max(0.7, 5.0 - 0.8 * mag);
    cairo_pattern_t* glow = cairo_pattern_create_radial(x, y, 0, x, y, radius * 2.2);
    cairo_pattern_add_color_stop_rgba(glow, 0, 0.8 + 0.2 * warm, 0.85, 1.0 - 0.35 * warm, 1);
    cairo_pattern_add_color_stop_rgba(glow, 0.5, 0.8 + 0.2 * warm, 0.85, 1.0 - 0.35 * warm, 0.75);
    cairo_pattern_add_color_stop_rgba(glow, 1, 0.8, 0.85, 1.0, 0);
    cairo_set_source(cr, glow);
    cairo_arc(cr, x, y, radius * 2.2, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
  }
  cairo_destroy(cr);
  cairo_surface_flush(s);
  const bool ok = tools::writeCairoJpeg(s, dir + "/" + name, 90);
  cairo_surface_destroy(s);
  return ok;
}

bool screenShellArt(const std::string& resources) {
  const std::string shell = resources + "/shell", splash = resources + "/splashscreens";
  std::filesystem::create_directories(splash);
  bool ok = true;
  ok &= statusIcons(shell);
  ok &= compassRose(shell);
  ok &= vrCloseButton(shell);
  ok &= topBarArt(shell);
  ok &= splashTitle(splash);
  ok &= splashPicture(resources, splash, "OVP.Orion.1.ipad.jpg", 1024, 768);
  ok &= splashPicture(resources, splash, "OVP.Orion.1.iphone.jpg", 375, 667);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_shell_art RESOURCES_DIR\n");
    return 2;
  }
  const std::string dir = std::string(argv[1]) + "/shell";
  bool ok = true;
  // A ringed cross, 30 points.
  ok &= write(dir, "x-button.png", 30, 30, [](cairo_t* cr) {
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_set_line_width(cr, 2);
    cairo_arc(cr, 15, 15, 12, 0, 2 * kPi);
    cairo_stroke(cr);
    cross(cr, 15, 15, 5.5, 2.5);
  });
  // A bare cross, 24 points.
  ok &= write(dir, "CloseX.24.png", 24, 24, [](cairo_t* cr) {
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cross(cr, 12, 12, 7, 3);
  });
  // Grip lines between an up and a down arrow head, 64 x 20.
  ok &= write(dir, "resizeHandle.UpDown.png", 64, 20, [](cairo_t* cr) {
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_set_line_width(cr, 2);
    for (double y : {8.0, 12.0}) {
      cairo_move_to(cr, 20, y);
      cairo_line_to(cr, 44, y);
    }
    cairo_stroke(cr);
    cairo_move_to(cr, 27, 5);
    cairo_line_to(cr, 32, 1);
    cairo_line_to(cr, 37, 5);
    cairo_close_path(cr);
    cairo_move_to(cr, 27, 15);
    cairo_line_to(cr, 32, 19);
    cairo_line_to(cr, 37, 15);
    cairo_close_path(cr);
    cairo_fill(cr);
  });
  // Deep blue, strongest on the left, thinning to the right edge where the
  // glints fall; stretched over the strip's height.
  ok &= write(dir, "timestrip_background_dark_blue_inverted_alpha4_vert_short.png", 65, 256, [](cairo_t* cr) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 65, 0);
    cairo_pattern_add_color_stop_rgba(p, 0.0, 0.02, 0.05, 0.20, 0.85);
    cairo_pattern_add_color_stop_rgba(p, 0.7, 0.03, 0.08, 0.28, 0.65);
    cairo_pattern_add_color_stop_rgba(p, 0.9, 0.05, 0.12, 0.38, 0.30);
    cairo_pattern_add_color_stop_rgba(p, 1.0, 0.10, 0.20, 0.50, 0.05);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    // An etched line along the right edge.
    cairo_set_source_rgba(cr, 0.4, 0.6, 1.0, 0.5);
    cairo_rectangle(cr, 63, 0, 1, 256);
    cairo_fill(cr);
  });
  // A ring in three arcs, so that its turn shows; 48 points.
  ok &= write(dir, "pick_circle_blue.png", 48, 48, [](cairo_t* cr) {
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int k = 0; k < 3; ++k) {
      const double a = k * 2 * kPi / 3;
      cairo_new_sub_path(cr);
      cairo_arc(cr, 24, 24, 20, a + 0.25, a + 2 * kPi / 3 - 0.25);
    }
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 24, 24, 14, 0, 2 * kPi);
    cairo_stroke(cr);
  });
  ok &= write(dir, "glint_vertical_green.png", 3, 150, glint(0.4, 1.0, 0.6, true, 150));
  ok &= write(dir, "glint_vertical_purpler.png", 3, 150, glint(0.75, 0.45, 1.0, true, 150));
  // Night vision's glint falls down the strip like the others.
  ok &= write(dir, "glint_horizontal_red.png", 3, 150, glint(1.0, 0.15, 0.1, true, 150));
  ok &= write(dir, "glint_vertical_yellow.png", 2, 100, glint(1.0, 0.9, 0.3, true, 100));
  ok &= write(dir, "glint_vertical_white.png", 2, 100, glint(1.0, 1.0, 1.0, true, 100));
  // A solid arrow head pointing right, in purple.
  ok &= write(dir, "arrow_solid_right_purple.png", 14, 12, [](cairo_t* cr) {
    cairo_set_source_rgba(cr, 0.72, 0.45, 1.0, 1);
    cairo_move_to(cr, 1, 1);
    cairo_line_to(cr, 13, 6);
    cairo_line_to(cr, 1, 11);
    cairo_close_path(cr);
    cairo_fill(cr);
  });
  ok &= menuArt(dir);
  ok &= segmentArt(dir);
  ok &= screenShellArt(argv[1]);
  return ok ? 0 : 1;
}
