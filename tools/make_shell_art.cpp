// Builds the screen shell's generated pictures (MIT, like the program) into
// resources/shell/: the close buttons "x-button.png" and "CloseX.24.png", the
// resize handle "resizeHandle.UpDown.png", the time strip's background
// "timestrip_background_dark_blue_inverted_alpha4_vert_short.png", its ring
// "pick_circle_blue.png", the glints (green, purple, red, yellow, white) and
// the dial pointer "arrow_solid_right_purple.png".
//
// Shapes the program tints (close buttons, handle, ring) are white on
// transparent. Everything is drawn with Cairo only, so the same library gives
// the same files byte for byte.
//
//   cmake --build build --target make_shell_art && build/tools/make_shell_art resources

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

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

// A thin light streak: brightest in the middle, fading to nothing at both ends.
std::function<void(cairo_t*)> glint(double r, double g, double b, bool vertical, int length) {
  return [=](cairo_t* cr) {
    cairo_pattern_t* p = vertical ? cairo_pattern_create_linear(0, 0, 0, length)
                                  : cairo_pattern_create_linear(0, 0, length, 0);
    cairo_pattern_add_color_stop_rgba(p, 0.0, r, g, b, 0.0);
    cairo_pattern_add_color_stop_rgba(p, 0.5, r, g, b, 1.0);
    cairo_pattern_add_color_stop_rgba(p, 1.0, r, g, b, 0.0);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
  };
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
  return ok ? 0 : 1;
}
