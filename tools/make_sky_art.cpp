// Builds the generated pictures of the reference lines, the ground layers and
// the lens flare (MIT, like the program):
//
//   resources/lines/  the label sheets Hours.png, Azimuth.png, Months.png,
//                     Declinations.15degrees.png, CelestialEquator.png and
//                     Ecliptic.png (DejaVu Sans through Pango and Cairo), and
//                     the property list Months.plist
//   resources/flares/ the lens-flare sprites named by the flare styles
//   resources/sky/    airglowBig.blue.png and crosshair_white.png
//
// Label sheets are white text on transparent (colour premultiplied: the
// layers add them to the sky), one label a horizontal strip. Strip k covers
// exactly the rows k x f to (k + 1) x f of the sheet from its top row (the
// texture's t = 0), f the fraction the layer reads, and each strip has the
// aspect of the quad it is drawn on, so the text is not stretched.
//
// Flare sprites are light to be added to the sky: black is transparent, the
// alpha is the brightest channel. Everything is deterministic: the same
// libraries give the same files byte for byte.
//
//   cmake --build build --target make_sky_art && build/tools/make_sky_art resources

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/media/Image.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

bool save(const ov::Image& image, const std::string& path) {
  if (!image.savePNG(path)) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- label sheets

struct Sheet {
  const char* file;
  int width;
  int height;
  double strip;  // strip height as a fraction of the sheet (1 for a single label)
  std::vector<std::string> texts;
};

std::vector<std::string> numbered(int from, int step, int count, const char* suffix, bool sign) {
  std::vector<std::string> out;
  for (int k = 0; k < count; ++k) {
    const int v = from + step * k;
    // Signed labels carry a plus or a true minus sign.
    std::string text = (sign && v > 0 ? "+" : sign && v < 0 ? "\u2212" : "") + std::to_string(std::abs(v)) + suffix;
    out.push_back(text);
  }
  return out;
}

// Width = quad aspect x strip height in pixels, rounded.
int stripWidth(double aspect, double strip, int height) {
  return static_cast<int>(std::lround(aspect * strip * height));
}

std::vector<Sheet> sheets() {
  const double hours = 0.041076, months = 0.0815, declinations = 0.0909;
  return {
      {"Hours.png", stripWidth(2.5 / 2.0, hours, 2048), 2048, hours, numbered(0, 1, 24, "h", false)},
      {"Azimuth.png", stripWidth(2.5 / 2.0, hours, 2048), 2048, hours, numbered(0, 15, 24, "\u00b0", false)},
      {"Months.png",
       stripWidth(20 / 4.5, months, 1024),
       1024,
       months,
       {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October", "November",
        "December"}},
      {"Declinations.15degrees.png", stripWidth(4.0 / 2.0, declinations, 1024), 1024, declinations,
       numbered(-75, 15, 11, "\u00b0", true)},
      {"CelestialEquator.png", stripWidth(9.5 / 1.25, 1, 80), 80, 1, {"Celestial Equator"}},
      {"Ecliptic.png", stripWidth(3.8 / 1.25, 1, 80), 80, 1, {"Ecliptic"}},
  };
}

// Draws every text centred in its strip, as large as fits in 85 % of the
// strip's width and 62 % of its height (one size for the whole sheet, so the
// labels match).
ov::Image renderSheet(const Sheet& sheet) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, sheet.width, sheet.height);
  cairo_t* cr = cairo_create(surface);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoContext* context = pango_layout_get_context(layout);
  pango_cairo_context_set_resolution(context, 72.0);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  pango_layout_context_changed(layout);

  const double stripPixels = sheet.strip * sheet.height;
  auto setSize = [&](double pixels) {
    PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans");
    pango_font_description_set_absolute_size(font, pixels * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
  };
  // The largest size at which every text fits.
  double size = stripPixels;
  for (const std::string& text : sheet.texts) {
    setSize(100);
    pango_layout_set_text(layout, text.c_str(), -1);
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout, &ink, &logical);
    const double w = static_cast<double>(ink.width) / PANGO_SCALE, h = static_cast<double>(ink.height) / PANGO_SCALE;
    size = std::min({size, 100 * 0.85 * sheet.width / w, 100 * 0.62 * stripPixels / h});
  }
  // Digits and capitals: the height of "0" centres every text alike.
  setSize(size);
  pango_layout_set_text(layout, "0", -1);
  PangoRectangle digitInk, digitLogical;
  pango_layout_get_extents(layout, &digitInk, &digitLogical);
  const double digitTop = static_cast<double>(digitInk.y) / PANGO_SCALE;
  const double digitHeight = static_cast<double>(digitInk.height) / PANGO_SCALE;

  cairo_set_source_rgba(cr, 1, 1, 1, 1);
  for (size_t k = 0; k < sheet.texts.size(); ++k) {
    pango_layout_set_text(layout, sheet.texts[k].c_str(), -1);
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout, &ink, &logical);
    const double inkX = static_cast<double>(ink.x) / PANGO_SCALE, inkW = static_cast<double>(ink.width) / PANGO_SCALE;
    const double top = k * stripPixels, centre = top + stripPixels / 2;
    cairo_move_to(cr, (sheet.width - inkW) / 2 - inkX, centre - digitHeight / 2 - digitTop);
    pango_cairo_show_layout(cr, layout);
  }
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_flush(surface);

  // Cairo keeps premultiplied BGRA (native order): coverage is the alpha and,
  // for white text, each colour too. Colours stay premultiplied in the file.
  ov::Image image;
  image.width = sheet.width;
  image.height = sheet.height;
  image.pixels.resize(static_cast<size_t>(sheet.width) * sheet.height * 4);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < sheet.height; ++y)
    for (int x = 0; x < sheet.width; ++x) {
      uint32_t argb;
      std::memcpy(&argb, data + y * stride + x * 4, 4);
      uint8_t* px = &image.pixels[(static_cast<size_t>(y) * sheet.width + x) * 4];
      px[0] = static_cast<uint8_t>(argb >> 16);
      px[1] = static_cast<uint8_t>(argb >> 8);
      px[2] = static_cast<uint8_t>(argb);
      px[3] = static_cast<uint8_t>(argb >> 24);
    }
  cairo_surface_destroy(surface);
  return image;
}

// Month k is labelled midway between the Sun's places at the starts of
// month k and k + 1 (the ecliptic's marks), 3 degrees south of the line.
bool writeMonths(const std::string& path) {
  const double marks[13] = {282.5, 314.1, 342.3, 13.2, 42.6, 72.5, 101.1, 130.75, 160.5, 189.75, 220.5, 250.75, 282.5};
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n<array>\n";
  for (int k = 0; k < 12; ++k) {
    double next = marks[k + 1];
    if (next < marks[k]) next += 360;
    double centre = (marks[k] + next) / 2;
    if (centre >= 360) centre -= 360;
    char entry[200];
    std::snprintf(entry, sizeof entry,
                  "\t<dict>\n\t\t<key>eclipticlatitude</key>\n\t\t<real>-3</real>\n"
                  "\t\t<key>eclipticlongitude</key>\n\t\t<real>%.3f</real>\n\t</dict>\n",
                  centre);
    xml += entry;
  }
  xml += "</array>\n</plist>\n";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool ok = std::fwrite(xml.data(), 1, xml.size(), file) == xml.size();
  return std::fclose(file) == 0 && ok;
}

// -------------------------------------------------------------------- sprites

struct RGB {
  double r, g, b;
};

RGB operator*(RGB c, double k) { return {c.r * k, c.g * k, c.b * k}; }
RGB operator+(RGB a, RGB b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }

const RGB kWhite{1, 1, 1};

// A sprite: the light at (x, y), both -1..1 across the picture's width and
// height (y down), averaged over 4 x 4 samples a pixel.
using Light = std::function<RGB(double x, double y)>;

ov::Image renderSprite(int width, int height, const Light& light) {
  ov::Image image;
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<size_t>(width) * height * 4);
  constexpr int kSamples = 4;
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width; ++i) {
      RGB sum{0, 0, 0};
      for (int sj = 0; sj < kSamples; ++sj)
        for (int si = 0; si < kSamples; ++si) {
          const double x = (i + (si + 0.5) / kSamples) / width * 2 - 1;
          const double y = (j + (sj + 0.5) / kSamples) / height * 2 - 1;
          sum = sum + light(x, y);
        }
      const RGB c = sum * (1.0 / (kSamples * kSamples));
      uint8_t* px = &image.pixels[(static_cast<size_t>(j) * width + i) * 4];
      const double channels[3] = {c.r, c.g, c.b};
      uint8_t top = 0;
      for (int k = 0; k < 3; ++k) {
        px[k] = static_cast<uint8_t>(std::lround(255 * std::clamp(channels[k], 0.0, 1.0)));
        top = std::max(top, px[k]);
      }
      px[3] = top;
    }
  return image;
}

double gauss(double d, double sigma) { return std::exp(-(d * d) / (sigma * sigma)); }
double smooth(double edge0, double edge1, double x) {
  const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}
// Fades to nothing at the picture's edge, so no sprite shows a square rim.
double rim(double r) { return 1 - smooth(0.85, 1.0, r); }

// The colour of the spectrum at t in 0..1 (red outside, violet inside).
RGB spectrum(double t) {
  const double h = std::clamp(t, 0.0, 1.0) * 0.8;  // hue turns from red to violet
  auto channel = [&](double offset) {
    const double k = std::fmod(h * 6 + offset, 6.0);
    return std::clamp(std::min(k, 4 - k), 0.0, 1.0);
  };
  return {channel(5), channel(3), channel(1)};
}

// A soft glow.
Light glow(RGB colour, double sigma, double core = 0, double coreSigma = 0.05) {
  return [=](double x, double y) {
    const double r = std::hypot(x, y);
    return colour * ((gauss(r, sigma) + core * gauss(r, coreSigma)) * rim(r));
  };
}

// A ring of radius `radius` and half width `width`, with a faint filling.
Light ring(RGB colour, double radius, double width, double fill = 0) {
  return [=](double x, double y) {
    const double r = std::hypot(x, y);
    return colour * ((gauss(r - radius, width) + fill * (1 - smooth(radius - width, radius, r))) * rim(r));
  };
}

// A ring whose colour runs through the spectrum across its width.
Light chromaRing(double radius, double width, double strength = 1, double sx = 1, double sy = 1) {
  return [=](double x, double y) {
    const double r = std::hypot(x / sx, y / sy);
    const double across = (r - (radius - width)) / (2 * width);
    const double band = across > 0 && across < 1 ? std::sin(kPi * across) : 0;
    return spectrum(1 - across) * (strength * band * rim(std::hypot(x, y)));
  };
}

// A regular polygon of `sides`, turned by `turn` radians, with soft edges
// `blur` wide, a filling of `fill` and a brighter rim.
Light polygon(RGB colour, int sides, double size, double blur, double fill, double edge, double turn = 0) {
  return [=](double x, double y) {
    const double r = std::hypot(x, y);
    const double sector = 2 * kPi / sides;
    double a = std::atan2(y, x) - turn;
    a = std::fmod(a, sector);
    if (a < 0) a += sector;
    const double d = r * std::cos(a - sector / 2);  // distance along the sector's apothem
    const double inside = 1 - smooth(size - blur, size + blur, d);
    const double border = gauss(d - size, blur + 0.02);
    return colour * ((fill * inside + edge * border) * rim(r));
  };
}

// A horizontal streak: thin across, fading along.
Light streak(RGB colour, double thickness, double power, double core = 0) {
  return [=](double x, double y) {
    const double along = std::pow(std::max(0.0, 1 - std::abs(x)), power);
    return colour * (gauss(y, thickness) * along + core * gauss(std::hypot(x, y), 0.08));
  };
}

// A bright core with `count` thin rays.
Light rays(RGB colour, int count, double width, double core, double turn = 0) {
  return [=](double x, double y) {
    const double r = std::hypot(x, y);
    double spikes = 0;
    for (int k = 0; k < count; ++k) {
      const double a = turn + kPi * k / count;  // each ray runs both ways
      const double across = std::abs(-x * std::sin(a) + y * std::cos(a));
      spikes = std::max(spikes, gauss(across, width * (1 - 0.7 * r)) * std::pow(std::max(0.0, 1 - r), 2));
    }
    return colour * ((core * gauss(r, 0.12) + 0.35 * gauss(r, 0.35) + spikes) * rim(r));
  };
}

// An arc of a ring between two angles (degrees, 0 to the right, y down).
Light arc(RGB colour, double radius, double width, double from, double to, double sx = 1, double sy = 1) {
  return [=](double x, double y) {
    const double r = std::hypot(x / sx, y / sy);
    double a = std::atan2(y, x) * 180 / kPi;
    if (a < from) a += 360;
    const double span = to - from;
    const double t = (a - from) / span;
    const double window = t >= 0 && t <= 1 ? std::sin(kPi * t) : 0;
    return colour * (gauss(r - radius, width) * window * rim(std::hypot(x, y)));
  };
}

// A row of soft dots across the picture.
Light dots(RGB colour, int count, double size) {
  return [=](double x, double y) {
    double v = 0;
    for (int k = 0; k < count; ++k) {
      const double cx = -1 + (2.0 * k + 1) / count;
      v = std::max(v, gauss(std::hypot((x - cx) * count / 2, y), size));
    }
    return colour * v;
  };
}

Light sum(Light a, Light b) {
  return [=](double x, double y) { return a(x, y) + b(x, y); };
}

struct Sprite {
  const char* file;
  int width, height;
  Light light;
};

std::vector<Sprite> sprites() {
  const RGB blue{0.35, 0.55, 1.0}, red{1.0, 0.25, 0.2}, purple{0.65, 0.35, 1.0}, pink{1.0, 0.45, 0.7},
      gold{1.0, 0.8, 0.35}, warm{1.0, 0.9, 0.7};
  return {
      // glows
      {"glow.png", 128, 128, glow(kWhite, 0.45)},
      {"glowBallSoft.png", 128, 128, glow(kWhite, 0.6)},
      {"glowBallPoint.png", 128, 128, glow(kWhite, 0.35, 1.0)},
      {"glowBlueBig.png", 256, 256, glow(blue, 0.55)},
      {"glowBallRed2.png", 128, 128, glow(red, 0.5)},
      {"glowPurple.png", 128, 128, glow(purple, 0.5)},
      {"pinkGlow.png", 256, 256, glow(pink, 0.5)},
      {"ffGlowSoft.png", 128, 128, glow(kWhite * 0.8, 0.7)},
      {"sunGlow.png", 256, 256, glow(warm, 0.5, 0.6)},
      {"flare_fuzzy.png", 128, 128, glow(kWhite, 0.3)},
      {"whiteCenter.png", 128, 128, glow(kWhite, 0.25, 1.0, 0.04)},
      {"sunCenter.png", 256, 256, rays(warm, 6, 0.02, 1.0)},
      {"primeCenter.png", 256, 256, rays(kWhite, 4, 0.015, 1.0, kPi / 8)},
      {"blastCenter.png", 256, 256, rays(gold, 8, 0.02, 1.2)},
      {"haloCenter2.png", 256, 256, sum(glow(kWhite, 0.2, 0.8), ring(kWhite * 0.5, 0.55, 0.06))},
      // rings and halos
      {"halo.png", 256, 256, ring(kWhite, 0.7, 0.06, 0.08)},
      {"halo1.png", 256, 256, ring(kWhite, 0.6, 0.12, 0.15)},
      {"haloChroma.png", 256, 256, chromaRing(0.75, 0.12)},
      {"haloChromaHoriz.png", 256, 128, chromaRing(0.75, 0.1)},
      {"haloVertical.png", 128, 256, ring(kWhite, 0.75, 0.07)},
      {"haloHaloGold.png", 256, 256, ring(gold, 0.65, 0.1, 0.1)},
      {"chromaRing2.png", 256, 256, chromaRing(0.8, 0.08, 0.8)},
      {"primeChromaRing.png", 256, 256, chromaRing(0.7, 0.15)},
      {"sunChroma.png", 256, 256, chromaRing(0.6, 0.2, 0.7)},
      {"whiteChroma1.png", 256, 256, chromaRing(0.8, 0.06, 0.9)},
      {"whiteChroma2.png", 256, 256, chromaRing(0.5, 0.1, 0.6)},
      {"whiteHoop.png", 256, 256, ring(kWhite, 0.8, 0.03)},
      {"edgeRainbowX.png", 256, 256, chromaRing(0.7, 0.25, 0.6, 1.0, 0.6)},
      {"specPurple.png", 128, 128, ring(purple, 0.5, 0.2, 0.3)},
      // discs and polygons
      {"hexagon.png", 128, 128, polygon(kWhite, 6, 0.8, 0.01, 0.35, 0.3)},
      {"hexagon_blur.png", 128, 128, polygon(kWhite, 6, 0.75, 0.12, 0.4, 0.1)},
      {"polygon6Red.png", 128, 128, polygon(red, 6, 0.8, 0.05, 0.35, 0.3)},
      {"polygon6Blue.png", 128, 128, polygon(blue, 6, 0.8, 0.05, 0.35, 0.3)},
      {"polygon6Blue2.png", 128, 128, polygon(blue, 6, 0.75, 0.12, 0.4, 0.1, kPi / 6)},
      {"iris10blur.png", 128, 128, polygon(kWhite, 10, 0.75, 0.1, 0.4, 0.1)},
      {"discWhite.png", 128, 128, polygon(kWhite, 64, 0.8, 0.02, 0.45, 0.2)},
      {"whiteDisc1.png", 128, 128, polygon(kWhite, 64, 0.8, 0.08, 0.5, 0.1)},
      {"whiteDisc2.png", 128, 128, polygon(kWhite, 64, 0.7, 0.15, 0.4, 0.05)},
      {"whiteDisc3.png", 128, 128, polygon(kWhite, 64, 0.6, 0.25, 0.35, 0.0)},
      {"sunDisc1.png", 128, 128, polygon(warm, 64, 0.75, 0.1, 0.4, 0.15)},
      {"blastDisc1.png", 128, 128, polygon(gold, 8, 0.8, 0.05, 0.3, 0.3)},
      {"blastDisc2.png", 128, 128, polygon(gold, 8, 0.7, 0.15, 0.35, 0.05)},
      {"blastDisc3.png", 128, 128, polygon(warm, 10, 0.75, 0.1, 0.3, 0.15)},
      {"blastDisc4.png", 128, 128, polygon(kWhite, 64, 0.7, 0.2, 0.3, 0.05)},
      // streaks and dashes
      {"streakWhite.png", 512, 32, streak(kWhite, 0.25, 2.0)},
      {"streakBlue.png", 512, 32, streak(blue, 0.3, 1.5)},
      {"chromaStreak.png", 512, 64, sum(streak(blue * 0.7, 0.15, 1.5), streak(pink * 0.5, 0.4, 2.5))},
      {"anaWhiteSpike.png", 512, 64, streak(kWhite, 0.12, 3.0, 0.5)},
      {"blastSpike.png", 256, 256, rays(gold, 2, 0.02, 0.6)},
      {"blastStripe1.png", 512, 32, streak(gold, 0.3, 1.0)},
      {"blastStripe2.png", 512, 32, streak(warm, 0.2, 2.0)},
      {"blastDash.png", 256, 32, streak(kWhite, 0.35, 0.5)},
      {"rectWhite.png", 64, 32, polygon(kWhite, 4, 0.6, 0.1, 0.6, 0.0, kPi / 4)},
      {"digitalDashDots.png", 256, 32, dots(kWhite, 8, 0.35)},
      {"sektorDash1.png", 128, 32, streak(kWhite, 0.4, 0.3)},
      // caustics
      {"sunCaustic1.png", 256, 256, arc(warm, 0.7, 0.05, 200, 340)},
      {"sunCaustic2.png", 256, 256, arc(kWhite, 0.55, 0.07, 20, 160)},
      {"sunCaustic3.png", 256, 256, sum(arc(gold, 0.75, 0.04, 180, 360), arc(blue, 0.65, 0.04, 0, 180))},
      {"lightInteriorCaustic.png", 256, 256, arc(kWhite, 0.6, 0.1, 120, 420)},
      {"ellipticalCaustic3.png", 256, 128, arc(kWhite, 0.75, 0.06, 190, 350, 1.0, 0.8)},
  };
}

// ---------------------------------------------------------- ground and cursor

// The airglow on the sphere's texture: rows from the zenith (t = 0) to the
// nadir (t = 1), the horizon at the middle. Brightest two degrees above the
// horizon, fading towards the zenith, dark below.
ov::Image airglow() {
  constexpr int kWidth = 32, kHeight = 512;
  ov::Image image;
  image.width = kWidth;
  image.height = kHeight;
  image.pixels.resize(kWidth * kHeight * 4);
  const RGB colour{0.10, 0.22, 0.45};
  for (int j = 0; j < kHeight; ++j) {
    const double elevation = 90 - 180.0 * (j + 0.5) / kHeight;
    double v = 0;
    if (elevation > 0) v = std::min(1.0, elevation / 2) * std::exp(-std::max(0.0, elevation - 2) / 12);
    const RGB c = colour * v;
    const double channels[3] = {c.r, c.g, c.b};
    for (int i = 0; i < kWidth; ++i) {
      uint8_t* px = &image.pixels[(static_cast<size_t>(j) * kWidth + i) * 4];
      uint8_t top = 0;
      for (int k = 0; k < 3; ++k) {
        px[k] = static_cast<uint8_t>(std::lround(255 * channels[k]));
        top = std::max(top, px[k]);
      }
      px[3] = top;
    }
  }
  return image;
}

// A thin ring with four ticks and an open centre.
Light crosshair() {
  return [](double x, double y) {
    const double r = std::hypot(x, y);
    const double circle = gauss(r - 0.62, 0.035);
    const double onAxis = std::min(std::abs(x), std::abs(y));
    const double ticks = r > 0.25 && r < 0.95 ? gauss(onAxis, 0.03) : 0;
    return kWhite * std::min(1.0, circle + ticks);
  };
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s RESOURCES_FOLDER\n", argv[0]);
    return 2;
  }
  const std::string root = argv[1];
  bool ok = true;
  for (const Sheet& sheet : sheets()) ok = save(renderSheet(sheet), root + "/lines/" + sheet.file) && ok;
  ok = writeMonths(root + "/lines/Months.plist") && ok;
  for (const Sprite& sprite : sprites())
    ok = save(renderSprite(sprite.width, sprite.height, sprite.light), root + "/flares/" + sprite.file) && ok;
  ok = save(airglow(), root + "/sky/airglowBig.blue.png") && ok;
  ok = save(renderSprite(64, 64, crosshair()), root + "/sky/crosshair_white.png") && ok;
  return ok ? 0 : 1;
}
