// Draws the constellation figure plates (resources/constellations/plates/<key>_plate.png): soft
// glowing figure lines and star discs sized by magnitude on a transparent background. The
// geometry comes from the plate layout that tools/build_data.py writes (tools/.cache/plates.tsv):
// each plate is the gnomonic projection about the figure's centre, east to the left, already in
// pixels; the corners of the same rectangle are the plate's entry in constellationartwork.plist.
//
//   g++ -std=c++20 -O2 tools/make_figure_plates.cpp $(pkg-config --cflags --libs cairo) \
//       -o /tmp/make_figure_plates && /tmp/make_figure_plates tools/.cache/plates.tsv resources/constellations/plates

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Star {
  double x, y, magnitude;
};

struct Plate {
  std::string key;
  int width = 0, height = 0;
  std::vector<std::vector<double>> lines;  // x0 y0 x1 y1 ...
  std::vector<Star> stars;
};

std::vector<Plate> readSpec(const char* path) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "make_figure_plates: cannot read %s (run tools/build_data.py first)\n", path);
    std::exit(1);
  }
  std::vector<Plate> plates;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "plate") {
      plates.emplace_back();
      words >> plates.back().key >> plates.back().width >> plates.back().height;
    } else if (kind == "line" && !plates.empty()) {
      std::vector<double> points;
      double v = 0;
      while (words >> v) points.push_back(v);
      plates.back().lines.push_back(std::move(points));
    } else if (kind == "star" && !plates.empty()) {
      Star s{};
      words >> s.x >> s.y >> s.magnitude;
      plates.back().stars.push_back(s);
    }
  }
  return plates;
}

void strokeFigure(cairo_t* cr, const Plate& plate, double width, double alpha) {
  cairo_set_source_rgba(cr, 0.55, 0.75, 1.0, alpha);
  cairo_set_line_width(cr, width);
  for (const auto& points : plate.lines) {
    for (size_t i = 0; i + 1 < points.size(); i += 2) {
      if (i == 0)
        cairo_move_to(cr, points[i] + 0.5, points[i + 1] + 0.5);
      else
        cairo_line_to(cr, points[i] + 0.5, points[i + 1] + 0.5);
    }
    cairo_stroke(cr);
  }
}

void drawPlate(const Plate& plate, const std::string& folder) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, plate.width, plate.height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // The glow: wide faint strokes under narrow bright ones.
  const double widths[] = {12, 7, 4, 2};
  const double alphas[] = {0.06, 0.12, 0.25, 0.85};
  for (int i = 0; i < 4; ++i) strokeFigure(cr, plate, widths[i], alphas[i]);
  for (const Star& s : plate.stars) {
    const double radius = std::clamp(9.0 - 1.4 * s.magnitude, 2.0, 10.0);
    const double cx = s.x + 0.5, cy = s.y + 0.5;
    cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius * 2.2);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(glow, 0.4, 0.85, 0.92, 1, 0.9);
    cairo_pattern_add_color_stop_rgba(glow, 1, 0.55, 0.75, 1, 0);
    cairo_set_source(cr, glow);
    cairo_arc(cr, cx, cy, radius * 2.2, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
  }
  cairo_destroy(cr);
  const std::string path = folder + "/" + plate.key + "_plate.png";
  if (cairo_surface_write_to_png(surface, path.c_str()) != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "make_figure_plates: cannot write %s\n", path.c_str());
    std::exit(1);
  }
  cairo_surface_destroy(surface);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_figure_plates PLATES.tsv OUTPUT_FOLDER\n");
    return 2;
  }
  const std::vector<Plate> plates = readSpec(argv[1]);
  for (const Plate& plate : plates) drawPlate(plate, argv[2]);
  std::printf("make_figure_plates: %zu plates\n", plates.size());
  return 0;
}
