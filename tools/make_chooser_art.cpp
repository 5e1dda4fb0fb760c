// Builds the settings choosers' generated pictures (MIT, like the program; the
// settings rows' icons come from make_settings_icons.py):
//
//  * images/lensflare_style_<n>.png (n 1..7): a thumbnail of each lens-flare
//    style, composed from the style's own flare sprites (resources/flares/)
//    laid along the line from a light at the upper left through the middle,
//    as the sky draws them: each sprite added as light, tinted by its colour
//    and brightness; a run drawn as its count of sprites over its spread.
//  * images/horizon_hills_1024x512.png and images/horizon_peaks_1024x512.png:
//    two horizon panoramas for the landscape list, generated silhouettes (not
//    photographs): transparent sky over dark ground, rolling hills with
//    scattered trees, and jagged peaks.
//
// Cairo only, fixed seeds: the same library gives the same files byte for byte.
//
//   cmake --build build --target make_chooser_art && build/tools/make_chooser_art resources

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "layers/CGLLensFlare.h"

namespace {

constexpr int kThumbWidth = 200, kThumbHeight = 100;
constexpr double kSpriteUnit = 22;  // pixels of a sprite of size 1

bool write(const std::string& path, int w, int h, const std::function<void(cairo_t*)>& paint) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  paint(cr);
  cairo_destroy(cr);
  const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  if (!ok) std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return ok;
}

// A sprite's picture with its colour channels scaled (light: black adds nothing).
cairo_surface_t* tinted(const std::string& path, double r, double g, double b) {
  cairo_surface_t* src = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(src) != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    cairo_surface_destroy(src);
    return nullptr;
  }
  cairo_surface_flush(src);
  const int w = cairo_image_surface_get_width(src), h = cairo_image_surface_get_height(src);
  const int stride = cairo_image_surface_get_stride(src);
  unsigned char* data = cairo_image_surface_get_data(src);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
    for (int x = 0; x < w; ++x) {
      const uint32_t p = row[x];
      auto scale = [](uint32_t c, double f) { return static_cast<uint32_t>(std::clamp(c * f, 0.0, 255.0)); };
      row[x] =
          (p & 0xFF000000u) | scale((p >> 16) & 0xFF, r) << 16 | scale((p >> 8) & 0xFF, g) << 8 | scale(p & 0xFF, b);
    }
  }
  cairo_surface_mark_dirty(src);
  return src;
}

void sprite(cairo_t* cr, const std::string& flares, const CGLLensFlare::Row& row, double position, double size) {
  // The light at the upper left, the middle of the picture at position 0.
  const double sx = 34, sy = 26, cx = kThumbWidth / 2.0, cy = kThumbHeight / 2.0;
  const double x = cx + (sx - cx) * position, y = cy + (sy - cy) * position;
  cairo_surface_t* img =
      tinted(flares + "/" + row.image, row.red * row.brightness, row.green * row.brightness, row.blue * row.brightness);
  if (!img) return;
  const double side = std::max(2.0, size * kSpriteUnit);
  const double w = cairo_image_surface_get_width(img), h = cairo_image_surface_get_height(img);
  cairo_save(cr);
  cairo_translate(cr, x - side / 2, y - side / 2);
  cairo_scale(cr, side / w, side / h);
  cairo_set_source_surface(cr, img, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(img);
}

void thumbnail(cairo_t* cr, const std::string& flares, int style) {
  cairo_set_source_rgb(cr, 0.02, 0.03, 0.08);
  cairo_paint(cr);
  for (const CGLLensFlare::Row& row : CGLLensFlare::styleRows(style)) {
    if (row.kind == CGLLensFlare::Row::kElement) {
      sprite(cr, flares, row, row.position, row.size);
      continue;
    }
    // A run: its sprites evenly over the spread, from its first position back.
    const int n = std::max(1, row.count);
    for (int k = 0; k < n; ++k)
      sprite(cr, flares, row, row.position - k * row.spread / n, row.size * (1 - 0.3 * k / n));
  }
}

// A small fixed-seed generator, so the silhouettes are the same every run.
struct Lcg {
  uint32_t state;
  double next() {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / 16777216.0;
  }
};

void horizon(cairo_t* cr, int w, int h, const std::vector<double>& ridge, const std::function<void(cairo_t*)>& extra) {
  cairo_set_source_rgba(cr, 0, 0, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_move_to(cr, 0, h);
  for (size_t x = 0; x < ridge.size(); ++x) cairo_line_to(cr, static_cast<double>(x), ridge[x]);
  cairo_line_to(cr, w, h);
  cairo_close_path(cr);
  cairo_pattern_t* ground = cairo_pattern_create_linear(0, h * 0.4, 0, h);
  cairo_pattern_add_color_stop_rgb(ground, 0, 0.07, 0.09, 0.06);
  cairo_pattern_add_color_stop_rgb(ground, 1, 0.02, 0.03, 0.02);
  cairo_set_source(cr, ground);
  cairo_fill(cr);
  cairo_pattern_destroy(ground);
  extra(cr);
}

bool hills(const std::string& path) {
  constexpr int w = 1024, h = 512;
  Lcg rng{20240611};
  std::vector<double> ridge(w + 1);
  // Three swells that wrap around the panorama, so its ends meet.
  const double p1 = rng.next() * 6.283, p2 = rng.next() * 6.283, p3 = rng.next() * 6.283;
  for (int x = 0; x <= w; ++x) {
    const double a = 6.283185307179586 * x / w;
    ridge[x] = h * (0.64 - 0.035 * std::sin(2 * a + p1) - 0.02 * std::sin(5 * a + p2) - 0.008 * std::sin(13 * a + p3));
  }
  return write(path, w, h, [&](cairo_t* cr) {
    horizon(cr, w, h, ridge, [&](cairo_t* c) {
      cairo_set_source_rgb(c, 0.05, 0.07, 0.05);
      for (int i = 0; i < 70; ++i) {  // conifers along the ridge
        const int x = static_cast<int>(rng.next() * (w - 8)) + 4;
        const double tall = 10 + rng.next() * 16, base = ridge[x] + 3;
        cairo_move_to(c, x - tall * 0.28, base);
        cairo_line_to(c, x, base - tall);
        cairo_line_to(c, x + tall * 0.28, base);
        cairo_close_path(c);
      }
      cairo_fill(c);
    });
  });
}

bool peaks(const std::string& path) {
  constexpr int w = 1024, h = 512;
  Lcg rng{19690720};
  // Midpoint displacement between equal ends, so the panorama wraps.
  std::vector<double> ridge(w + 1, 0);
  ridge[0] = ridge[w] = h * 0.6;
  double amplitude = h * 0.42;
  for (int step = w; step > 1; step /= 2) {
    for (int x = step / 2; x < w; x += step)
      ridge[x] = (ridge[x - step / 2] + ridge[x + step / 2]) / 2 + (rng.next() - 0.5) * amplitude;
    amplitude *= 0.58;
  }
  for (double& y : ridge) y = std::clamp(y, h * 0.3, h * 0.74);
  return write(path, w, h, [&](cairo_t* cr) { horizon(cr, w, h, ridge, [](cairo_t*) {}); });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_chooser_art RESOURCES_DIR\n");
    return 2;
  }
  const std::string res = argv[1], flares = res + "/flares", images = res + "/images";
  bool ok = true;
  for (int style = 1; style <= 7; ++style) {
    const std::string name = images + "/lensflare_style_" + std::to_string(style) + ".png";
    ok &= write(name, kThumbWidth, kThumbHeight, [&](cairo_t* cr) { thumbnail(cr, flares, style); });
  }
  ok &= hills(images + "/horizon_hills_1024x512.png");
  ok &= peaks(images + "/horizon_peaks_1024x512.png");
  return ok ? 0 : 1;
}
