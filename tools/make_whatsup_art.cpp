// Builds the What's Up chart's generated pictures into resources/whatsup/:
//   moon.1.8.64x64.png … moon.59.8.64x64.png  the Moon from the Solar System Scope map
//       (CC BY 4.0), lit for the phase its index stands for: image k is shown for phase
//       fractions [(k-1)/59, k/59), so it is lit for the middle, (k - 0.5)/59
//       (0 new, 0.25 first quarter lit on the right, 0.5 full)
//   wu_<body>.png                               body icons, 64 x 64: the Sun, the Moon and the
//       planets from the same maps, fully lit with a darkened limb, Saturn with its rings;
//       Pluto and the comet drawn
//   solar-glare1.png, solar-glare3.png, sunglow1.png and the red solar-glare1.red.png,
//       solar-glare2.red.png, sunglow.red.png     the Sun's decorators (light on transparent)
//   toolbar_background_dark_blue_inverted_alpha3_horiz.png   the bottom toolbar's strip
//   Observatory.128.png, Clock.128.png          the toolbar's buttons (white, tinted by the program)
//   MiniWhatsUpLegend.png                       the mini window's legend: the icons with captions
//
// With --bodies it builds instead the pictures of the object panes, resources/bodies/<name>.png
// (256 x 256): every body of the planets-and-moons table as a globe lit from the upper left, the
// Sun fully lit; the Sun, the Moon, the Earth and the planets from the Solar System Scope maps
// (CC BY 4.0), the other bodies from their generated maps in resources/maps; Saturn with rings.
//
// Everything is drawn with Cairo (text with Pango in DejaVu Sans), so the same libraries give
// the same files byte for byte.
//
//   cmake --build build --target make_whatsup_art
//   build/tools/make_whatsup_art ../shared/data/maps resources/whatsup
//   build/tools/make_whatsup_art --bodies ../shared/data/maps resources/maps resources/bodies

#include <cstddef>
#include <cstdio>

#include <cairo.h>
#include <jpeglib.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Pixels are packed as three bytes each, R, G, B, in rows from the north edge down, with no
// padding between rows. readJpeg fills all three fields together, and sample needs a filled map
// because it takes a remainder by w.
struct Map {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
  // Takes the nearest texel without blending and answers each channel as 0 to 1. Angles are in
  // radians: longitude pi/2 gives u = 0.75 w, a quarter of the map to the right of the centre.
  void sample(double lon, double lat, double out[3]) const {
    // Equirectangular, longitude 0 at the centre, north up.
    double u = (lon / (2 * kPi) + 0.5) * w;
    double v = (0.5 - lat / kPi) * h;
    // Longitude wraps around. On a map 2000 wide, longitude pi gives u = 2000 and so column 0,
    // while -1.5 pi gives -500, whose remainder stays negative in C++ until w is added, making
    // 1500.
    int x = static_cast<int>(std::floor(u)) % w;
    if (x < 0) x += w;
    // Latitude does not wrap. The south pole gives v = h, one row past the end, so it is held to
    // the last row.
    int y = std::clamp(static_cast<int>(v), 0, h - 1);
    const unsigned char* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
    for (int i = 0; i < 3; ++i) out[i] = p[i] / 255.0;
  }
};

// Answers false only when the file cannot be opened. Errors inside the JPEG data go to the handler
// of jpeg_std_error, which by default prints a message and ends the program.
bool readJpeg(const std::string& path, Map& map) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  jpeg_decompress_struct info;
  jpeg_error_mgr err;
  info.err = jpeg_std_error(&err);
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, f);
  jpeg_read_header(&info, TRUE);
  // Must stand between jpeg_read_header, which sets a default colour space from the file, and
  // jpeg_start_decompress, which fixes the output format. Asking for RGB gives the three bytes a
  // pixel that the buffer size and sample rely on.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  // The output size is read after jpeg_start_decompress, which has settled it by then.
  map.w = static_cast<int>(info.output_width);
  map.h = static_cast<int>(info.output_height);
  map.rgb.resize(static_cast<size_t>(map.w) * map.h * 3);
  // jpeg_read_scanlines advances output_scanline itself, so the same counter both ends the loop
  // and picks the row to write to.
  while (info.output_scanline < info.output_height) {
    unsigned char* row = &map.rgb[static_cast<size_t>(info.output_scanline) * map.w * 3];
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  std::fclose(f);
  return true;
}

// Runs paint once, before returning, on a new surface that starts fully transparent, then saves it
// as PNG. Lambdas may therefore capture the caller's locals by reference. The folder must already
// exist, since cairo does not create it; a failed save is reported on stderr and answered with
// false.
bool write(const std::string& dir, const std::string& name, int w, int h, const std::function<void(cairo_t*)>& paint) {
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

// A globe of radius r centred in the surface, its pixels set directly (premultiplied ARGB).
// light(n) answers the brightness of a surface normal n (x right, y up, z to the viewer).
void globe(cairo_t* cr, double cx, double cy, double r, const std::function<void(double, double, double[3])>& colour,
           const std::function<double(const double n[3])>& light) {
  cairo_surface_t* s = cairo_get_target(cr);
  // Pending cairo drawing has to reach the memory before the bytes are touched directly, for
  // instance the rear half of the rings. The matching cairo_surface_mark_dirty at the end tells
  // cairo that the pixels changed. Because the bytes are written directly, the context's
  // transformation and clip have no effect here: cx, cy and r are plain pixels.
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  constexpr int kSub = 4;  // 4 x 4 samples a pixel: a smooth rim
  for (int py = 0; py < h; ++py) {
    for (int px = 0; px < w; ++px) {
      double acc[3] = {0, 0, 0};
      int covered = 0;
      for (int sy = 0; sy < kSub; ++sy) {
        for (int sx = 0; sx < kSub; ++sx) {
          // The samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel, measured in globe radii
          // from the centre. The next line flips the sign, since surface rows run down while the
          // normal's y runs up.
          const double x = (px + (sx + 0.5) / kSub - cx) / r;
          const double y = (cy - (py + (sy + 0.5) / kSub)) / r;
          const double rr = x * x + y * y;
          // Samples off the disc add neither colour nor coverage. The test also keeps the square
          // root below from getting a negative argument and asin within its range.
          if (rr > 1) continue;
          const double n[3] = {x, y, std::sqrt(1 - rr)};
          double c[3];
          // Turns the normal into longitude and latitude, with longitude 0 facing the viewer. As z
          // is never negative, longitude stays within a quarter turn either side, so only the
          // middle half of a map's width is seen.
          colour(std::atan2(n[0], n[2]), std::asin(n[1]), c);
          const double l = light(n);
          // Light functions may answer more than 1, so each sample is capped here. Without the cap
          // a bright texel could push the sum past 255 and wrap around in the byte.
          for (int i = 0; i < 3; ++i) acc[i] += std::min(1.0, c[i] * l);
          ++covered;
        }
      }
      // A pixel wholly outside the globe keeps what was drawn there before.
      if (!covered) continue;
      const double a = static_cast<double>(covered) / (kSub * kSub);
      unsigned char* p = data + py * stride + px * 4;
      // Over what is there (ARGB32 little-endian: B, G, R, A).
      const double keep = 1 - a;
      // Dividing by all 16 samples, not just the covered ones, gives colour already multiplied by
      // alpha, as ARGB32 wants. With 4 samples covered, a is 0.25 and each channel is at most
      // 0.25, so adding the old value times 0.75 cannot exceed 255.
      const double rgb[3] = {acc[0] / (kSub * kSub), acc[1] / (kSub * kSub), acc[2] / (kSub * kSub)};
      p[2] = static_cast<unsigned char>(std::lround(rgb[0] * 255 + p[2] * keep));
      p[1] = static_cast<unsigned char>(std::lround(rgb[1] * 255 + p[1] * keep));
      p[0] = static_cast<unsigned char>(std::lround(rgb[2] * 255 + p[0] * keep));
      p[3] = static_cast<unsigned char>(std::lround(a * 255 + p[3] * keep));
    }
  }
  cairo_surface_mark_dirty(s);
}

// Darkens towards the rim: 1 where the surface faces the viewer, 0.55 at the edge.
double limb(const double n[3]) { return 0.55 + 0.45 * n[2]; }

// The returned function holds a reference to the map, not a copy, so the map must outlive it. The
// callers keep the map alive until write has returned.
std::function<void(double, double, double[3])> fromMap(const Map& m) {
  return [&m](double lon, double lat, double c[3]) { m.sample(lon, lat, c); };
}

void moonPhase(cairo_t* cr, const Map& moon, double phase) {
  const double a = 2 * kPi * phase;
  // Direction to the Sun in the globe's axes. Phase 0 gives (0, 0, -1), behind the Moon; 0.25
  // gives (1, 0, 0), from the right; 0.5 gives (0, 0, 1), from the viewer's side.
  const double sun[3] = {std::sin(a), 0, -std::cos(a)};
  globe(cr, 32, 32, 30, fromMap(moon), [&](const double n[3]) {
    const double d = n[0] * sun[0] + n[1] * sun[1] + n[2] * sun[2];
    // The ramp reaches 0 at d = -1/12 and 1 at d = 1/12, with 0.5 on the terminator itself.
    const double lit = std::clamp(d * 6 + 0.5, 0.0, 1.0);  // a soft terminator
    // The 0.07 keeps the night side faintly visible. The fully lit centre comes to about 1.14,
    // which globe caps after multiplying by the texel, so dark areas are brightened while light
    // ones saturate.
    return 0.07 + 0.93 * lit * (0.75 + 0.25 * n[2]) * 1.15;
  });
}

// Draws one half of the rings, so a caller needs two calls with the globe between them: the rear
// half first, then the globe over it, then the front half over the globe.
void rings(cairo_t* cr, double cx, double cy, double r, bool front) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  // With y running down, a negative angle lifts the right end, here by about 20 degrees. The
  // squash that follows acts along the tilted axes, turning circles into ellipses with 0.32 of
  // their height.
  cairo_rotate(cr, -0.35);
  cairo_scale(cr, 1, 0.32);
  // Only the half in front of (or behind) the globe.
  cairo_rectangle(cr, -3 * r, front ? 0 : -3 * r, 6 * r, 3 * r);
  // The clip is set under the same tilt and squash, so it divides the ellipses along their long
  // axis. The rectangle reaches 3 r, beyond the outermost ring at 2.3 r.
  cairo_clip(cr);
  // Each band is inner radius, outer radius and brightness, the radii in multiples of the globe's.
  // The spaces from 1.55 to 1.6 and from 2.05 to 2.1 stay open as gaps.
  const double bands[][3] = {{1.25, 1.55, 0.75}, {1.6, 2.05, 0.95}, {2.1, 2.3, 0.6}};
  for (const auto& b : bands) {
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, r * b[1], 0, 2 * kPi);
    // The inner circle runs the opposite way to the outer one, so under cairo's default winding
    // rule it cuts a hole and leaves a ring.
    cairo_arc_negative(cr, 0, 0, r * b[0], 2 * kPi, 0);
    cairo_set_source_rgba(cr, 0.86 * b[2], 0.78 * b[2], 0.6 * b[2], 0.9);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

// Colour is constant and only alpha falls, quickly at first: for size 128 it is down to 45 percent
// of strength at 16 pixels from the centre and 0 at 64. Cairo extends the last stop outward, so
// the corners stay transparent.
void glow(cairo_t* cr, double size, double r, double g, double b, double strength) {
  cairo_pattern_t* p = cairo_pattern_create_radial(size / 2, size / 2, 0, size / 2, size / 2, size / 2);
  cairo_pattern_add_color_stop_rgba(p, 0, r, g, b, strength);
  cairo_pattern_add_color_stop_rgba(p, 0.25, r, g, b, strength * 0.45);
  cairo_pattern_add_color_stop_rgba(p, 1, r, g, b, 0);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
}

void glare(cairo_t* cr, double size, double r, double g, double b, int spikes) {
  glow(cr, size, r, g, b, 0.9);
  // This move of the origin is not undone, so anything drawn on the same context after glare would
  // be shifted by half the size.
  cairo_translate(cr, size / 2, size / 2);
  for (int i = 0; i < spikes; ++i) {
    cairo_save(cr);
    // Spreads the spikes evenly over a full turn, 45 degrees apart for 8 of them, with the whole
    // star turned by 0.2 radians. Each spike is a thin triangle along the rotated x axis, fading
    // towards its tip.
    cairo_rotate(cr, i * kPi / spikes * 2 + 0.2);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, size / 2, 0);
    cairo_pattern_add_color_stop_rgba(p, 0, r, g, b, 0.8);
    cairo_pattern_add_color_stop_rgba(p, 1, r, g, b, 0);
    cairo_set_source(cr, p);
    cairo_move_to(cr, 0, -size * 0.012);
    cairo_line_to(cr, size / 2, 0);
    cairo_line_to(cr, 0, size * 0.012);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
  }
}

void comet(cairo_t* cr, double size) {
  cairo_save(cr);
  // The origin becomes the comet's head and the x axis then points to the upper right, so the tail
  // is drawn simply along positive x. At size 64 the head is at (19.2, 44.8) and the tail's axis
  // ends near (57.7, 6.3).
  cairo_translate(cr, size * 0.3, size * 0.7);
  cairo_rotate(cr, -kPi / 4);
  cairo_pattern_t* tail = cairo_pattern_create_linear(0, 0, size * 0.85, 0);
  cairo_pattern_add_color_stop_rgba(tail, 0, 0.8, 0.95, 1, 0.9);
  cairo_pattern_add_color_stop_rgba(tail, 1, 0.5, 0.7, 1, 0);
  cairo_set_source(cr, tail);
  cairo_move_to(cr, 0, -size * 0.05);
  cairo_curve_to(cr, size * 0.3, -size * 0.12, size * 0.6, -size * 0.2, size * 0.85, -size * 0.22);
  cairo_line_to(cr, size * 0.85, size * 0.22);
  cairo_curve_to(cr, size * 0.6, size * 0.2, size * 0.3, size * 0.12, 0, size * 0.05);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_pattern_destroy(tail);
  // The head goes on after the tail so that its white core covers the tail's blunt start.
  cairo_pattern_t* head = cairo_pattern_create_radial(0, 0, 0, 0, 0, size * 0.1);
  cairo_pattern_add_color_stop_rgba(head, 0, 1, 1, 1, 1);
  cairo_pattern_add_color_stop_rgba(head, 1, 0.7, 0.9, 1, 0);
  cairo_set_source(cr, head);
  cairo_arc(cr, 0, 0, size * 0.1, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_restore(cr);
}

// x and y are the top left corner of the text's layout, not its baseline. The call leaves its
// colour as the source and a current point behind, so later drawing has to set its own colour and
// start a new path.
void text(cairo_t* cr, const std::string& s, double x, double y, double size, double r, double g, double b) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans");
  // An absolute size is in device units, so size means pixels and does not change with a
  // resolution setting, as a size in points would.
  pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  pango_layout_set_text(layout, s.c_str(), -1);
  cairo_set_source_rgb(cr, r, g, b);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);
  pango_font_description_free(font);
  g_object_unref(layout);
}

// The body pictures of the panes (see the top of the file).
int bodyPictures(const std::string& shared, const std::string& generated, const std::string& out) {
  // Each name serves twice, as the start of the generated map's file name and as the name of the
  // picture written.
  const char* const names[] = {"sun",     "mercury",   "venus",  "earth",   "moon",     "mars",     "phobos",
                               "deimos",  "jupiter",   "io",     "europa",  "ganymede", "callisto", "saturn",
                               "mimas",   "enceladus", "tethys", "dione",   "rhea",     "titan",    "hyperion",
                               "iapetus", "phoebe",    "uranus", "miranda", "ariel",    "umbriel",  "titania",
                               "oberon",  "neptune",   "triton", "nereid",  "pluto",    "charon"};
  struct Shared {
    const char* name;
    const char* file;
  };
  const Shared sharedMaps[] = {{"sun", "2k_sun.jpg"},
                               {"mercury", "2k_mercury.jpg"},
                               {"venus", "2k_venus_surface.jpg"},
                               {"earth", "2k_earth_daymap.jpg"},
                               {"moon", "2k_moon.jpg"},
                               {"mars", "2k_mars.jpg"},
                               {"jupiter", "2k_jupiter.jpg"},
                               {"saturn", "2k_saturn.jpg"},
                               {"uranus", "2k_uranus.jpg"},
                               {"neptune", "2k_neptune.jpg"}};
  constexpr int kSize = 256;
  constexpr double kCentre = kSize / 2.0;
  // Light from the upper left and a little in front: a gibbous globe.
  const double sunward[3] = {-0.55, 0.35, 0.76};
  bool ok = true;
  for (const char* name : names) {
    // The generated map is the default; a body listed in sharedMaps has its path replaced.
    std::string path = generated + "/" + name + "_map.jpg";
    for (const Shared& s : sharedMaps)
      if (std::string(s.name) == name) path = shared + "/" + s.file;
    Map m;
    if (!readJpeg(path, m)) {
      std::fprintf(stderr, "cannot read %s\n", path.c_str());
      // An unreadable map ends the run at once, leaving the pictures already written in place. A
      // failed write only clears ok, and the remaining bodies are still drawn.
      return 1;
    }
    const bool sun = std::string(name) == "sun", saturn = std::string(name) == "saturn";
    // Saturn's globe is smaller to make room for the rings: at r = 56 they reach about 122 pixels
    // sideways from the centre, within the 128 available. The other globes leave a margin of 10.
    const double r = saturn ? 56 : 118;
    ok &= write(out, std::string(name) + ".png", kSize, kSize, [&](cairo_t* cr) {
      // These pictures get an opaque black ground, unlike the icons, which keep the surface's
      // transparency.
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_paint(cr);
      if (saturn) rings(cr, kCentre, kCentre, r, false);
      globe(cr, kCentre, kCentre, r, fromMap(m), [&](const double n[3]) {
        // The Sun has no night side, only a darker limb: 1.1 at the centre and 0.77 at the rim.
        if (sun) return 1.1 * (0.7 + 0.3 * n[2]);
        const double d = n[0] * sunward[0] + n[1] * sunward[1] + n[2] * sunward[2];
        // The ramp is 0 up to d = -0.075 and 1 from d = 0.175, so the shading edge lies close to
        // the terminator. At d = 0 the result is 0.04 + 1.05 * 0.3 * 0.6, about 0.23; the night
        // side keeps 0.04.
        return 0.04 + 1.05 * std::clamp(d * 4 + 0.3, 0.0, 1.0) * (0.6 + 0.4 * std::max(0.0, d));
      });
      if (saturn) rings(cr, kCentre, kCentre, r, true);
    });
  }
  return ok ? 0 : 1;
}

}  // namespace

// Exit codes are 0 for success, 1 when a map cannot be read or a picture cannot be written, and 2
// for a wrong number of arguments.
int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--bodies") return bodyPictures(argv[2], argv[3], argv[4]);
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_whatsup_art <shared maps folder> <output folder>\n");
    return 2;
  }
  const std::string in = argv[1], out = argv[2];
  struct Body {
    const char* icon;
    const char* map;  // nullptr: drawn
  };
  // The order matters: the legend at the end pairs these entries by index with its own list of
  // captions, so both lists must be changed together.
  const Body bodies[] = {{"wu_sun.png", "2k_sun.jpg"},
                         {"wu_moon.png", "2k_moon.jpg"},
                         {"wu_mercury.png", "2k_mercury.jpg"},
                         {"wu_venus.png", "2k_venus_surface.jpg"},
                         {"wu_mars.png", "2k_mars.jpg"},
                         {"wu_jupiter.png", "2k_jupiter.jpg"},
                         {"wu_saturn.png", "2k_saturn.jpg"},
                         {"wu_uranus.png", "2k_uranus.jpg"},
                         {"wu_neptune.png", "2k_neptune.jpg"},
                         {"wu_pluto.png", nullptr},
                         {"wu_comet.png", nullptr}};
  bool ok = true;
  Map moon;
  if (!readJpeg(in + "/2k_moon.jpg", moon)) {
    std::fprintf(stderr, "cannot read %s/2k_moon.jpg\n", in.c_str());
    return 1;
  }
  // The middle image, k = 30, gets 29.5 / 59 = 0.5, exactly full. The first and last get about
  // 0.008 and 0.992, just either side of new.
  for (int k = 1; k <= 59; ++k) {
    // With &= the call is made even when ok is already false, so one failed file does not stop the
    // others from being written.
    ok &= write(out, "moon." + std::to_string(k) + ".8.64x64.png", 64, 64,
                [&](cairo_t* cr) { moonPhase(cr, moon, (k - 0.5) / 59.0); });
  }
  for (const Body& b : bodies) {
    const std::string name = b.icon;
    if (b.map) {
      Map m;
      if (!readJpeg(in + "/" + b.map, m)) {
        std::fprintf(stderr, "cannot read %s/%s\n", in.c_str(), b.map);
        return 1;
      }
      const bool saturn = name == "wu_saturn.png";
      const bool sun = name == "wu_sun.png";
      const double r = saturn ? 16 : 30;
      ok &= write(out, name, 64, 64, [&](cairo_t* cr) {
        if (saturn) rings(cr, 32, 32, r, false);
        // The lambda captures nothing and so converts to the same function pointer type as limb,
        // which gives the conditional a single type. Adding a capture would break that.
        globe(cr, 32, 32, r, fromMap(m), sun ? [](const double n[3]) { return 1.1 * (0.7 + 0.3 * n[2]); } : limb);
        if (saturn) rings(cr, 32, 32, r, true);
      });
    } else if (name == "wu_pluto.png") {
      ok &= write(out, name, 64, 64, [&](cairo_t* cr) {
        globe(
            cr, 32, 32, 30,
            [](double lon, double lat, double c[3]) {
              // A pale heart-shaped plain on a brownish globe.
              const double heart = std::exp(-((lon - 0.3) * (lon - 0.3) * 6 + (lat + 0.1) * (lat + 0.1) * 5));
              const double base = 0.55 + 0.1 * std::sin(lon * 5) * std::cos(lat * 4);
              c[0] = base * 0.85 + heart * 0.35;
              c[1] = base * 0.66 + heart * 0.33;
              c[2] = base * 0.5 + heart * 0.3;
            },
            limb);
      });
    } else {
      ok &= write(out, name, 64, 64, [&](cairo_t* cr) { comet(cr, 64); });
    }
  }
  ok &= write(out, "solar-glare1.png", 128, 128, [](cairo_t* cr) { glare(cr, 128, 1, 0.95, 0.7, 8); });
  ok &= write(out, "solar-glare3.png", 128, 128, [](cairo_t* cr) { glare(cr, 128, 1, 0.9, 0.6, 12); });
  ok &= write(out, "sunglow1.png", 128, 128, [](cairo_t* cr) { glow(cr, 128, 1, 0.85, 0.5, 0.8); });
  ok &= write(out, "solar-glare1.red.png", 128, 128, [](cairo_t* cr) { glare(cr, 128, 1, 0.1, 0.1, 8); });
  ok &= write(out, "solar-glare2.red.png", 128, 128, [](cairo_t* cr) { glare(cr, 128, 1, 0.1, 0.1, 12); });
  ok &= write(out, "sunglow.red.png", 128, 128, [](cairo_t* cr) { glow(cr, 128, 1, 0.1, 0.1, 0.8); });
  ok &= write(out, "toolbar_background_dark_blue_inverted_alpha3_horiz.png", 8, 75, [](cairo_t* cr) {
    // The colour varies only from top to bottom, from transparent to 85 percent opaque, and the
    // gradient's length matches the picture's height of 75.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 75);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.0, 0.05, 0.15, 0.0);
    cairo_pattern_add_color_stop_rgba(p, 0.35, 0.0, 0.07, 0.2, 0.55);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.0, 0.1, 0.25, 0.85);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
  });
  ok &= write(out, "Observatory.128.png", 128, 128, [](cairo_t* cr) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    // The dome with its open slit, over a drum.
    cairo_arc(cr, 64, 70, 44, kPi, 2 * kPi);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_rectangle(cr, 20, 74, 88, 34);
    cairo_fill(cr);
    // From here shapes erase to transparency instead of painting, cutting the slit and an opening
    // at the foot of the drum. The operator must return to OVER before the stroke below, which
    // would otherwise erase as well.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(cr, 58, 24, 12, 46);
    cairo_fill(cr);
    cairo_rectangle(cr, 54, 84, 20, 24);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_line_width(cr, 6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 64, 52);
    cairo_line_to(cr, 88, 12);
    cairo_stroke(cr);
  });
  ok &= write(out, "Clock.128.png", 128, 128, [](cairo_t* cr) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 8);
    cairo_arc(cr, 64, 64, 52, 0, 2 * kPi);
    cairo_stroke(cr);
    // The twelve marks, 30 degrees apart, gather in one path and are stroked together below at the
    // thinner width. They end at radius 46, just inside the ring, whose inner edge is at 48.
    for (int i = 0; i < 12; ++i) {
      const double a = i * kPi / 6;
      cairo_move_to(cr, 64 + 40 * std::cos(a), 64 + 40 * std::sin(a));
      cairo_line_to(cr, 64 + 46 * std::cos(a), 64 + 46 * std::sin(a));
    }
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 8);
    // Set only now, so that the hands get round ends while the marks keep flat ones.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 64, 64);
    cairo_line_to(cr, 64, 28);
    cairo_move_to(cr, 64, 64);
    cairo_line_to(cr, 90, 74);
    cairo_stroke(cr);
  });
  // The legend: 220 x 560 pixels for the 110 x 280 points the window shows it in.
  ok &= write(out, "MiniWhatsUpLegend.png", 220, 560, [&](cairo_t* cr) {
    const double blue[3] = {0.25, 0.5, 0.76};
    text(cr, "Legend", 56, 6, 26, 0.85, 0.92, 1);
    double y = 52;
    const char* names[] = {"Sun",    "Moon",   "Mercury", "Venus", "Mars", "Jupiter",
                           "Saturn", "Uranus", "Neptune", "Pluto", "Comet"};
    for (int i = 0; i < 11; ++i) {
      const std::string file = out + "/" + bodies[i].icon;
      // Reads back the icons written earlier in this run, so the legend has to be built after the
      // loop over bodies.
      cairo_surface_t* icon = cairo_image_surface_create_from_png(file.c_str());
      cairo_save(cr);
      // Moving before scaling keeps the offset in legend pixels. The 64 pixel icon then becomes 34
      // wide, leaving 4 pixels between rows that are 38 apart.
      cairo_translate(cr, 10, y);
      cairo_scale(cr, 34.0 / 64, 34.0 / 64);
      cairo_set_source_surface(cr, icon, 0, 0);
      cairo_paint(cr);
      cairo_restore(cr);
      cairo_surface_destroy(icon);
      text(cr, names[i], 56, y + 4, 20, 0.9, 0.93, 1);
      y += 38;
    }
    // After eleven rows y is 52 + 11 * 38 = 470. The circle's row therefore starts at 476 and the
    // scale's at 518, within the height of 560.
    y += 6;
    cairo_set_source_rgba(cr, 0.5, 0.5, 0.2, 0.9);
    cairo_set_line_width(cr, 3);
    // Drops the current point left by the last caption; otherwise cairo_arc would join it to the
    // circle with a straight line. The centre at x = 27 lines up with the middle of the icons.
    cairo_new_path(cr);
    cairo_arc(cr, 27, y + 17, 15, 0, 2 * kPi);
    cairo_stroke(cr);
    text(cr, "Your view", 56, y + 4, 20, 0.9, 0.93, 1);
    y += 42;
    cairo_set_source_rgba(cr, 0, 0.5, 0.76, 0.5);
    cairo_new_path(cr);
    cairo_move_to(cr, 10, y + 14);
    cairo_line_to(cr, 46, y + 14);
    cairo_stroke(cr);
    text(cr, "0° 30° 60°", 56, y + 2, 18, blue[0], blue[1], blue[2]);
  });
  return ok ? 0 : 1;
}
