// Builds the bitmap fonts in resources/fonts/: for each font an atlas image
// (white glyphs, coverage in alpha, one page of at most 1024 x 1024) and a
// control file in the BMFont text format. Glyphs are rendered from DejaVu
// Sans (Debian's fonts-dejavu-core) through Pango and Cairo.
//
//   g++ -std=c++20 -O2 tools/make_bitmap_fonts.cpp $(pkg-config --cflags --libs pangocairo) \
//       -o /tmp/make_bitmap_fonts && /tmp/make_bitmap_fonts resources/fonts

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct FontJob {
  const char* name;  // file base name
  const char* family;
  int pixels;  // font size in pixels
};

const FontJob kFonts[] = {
    {"Helvetica.Neue.18", "DejaVu Sans", 18}, {"Helvetica.Neue.24", "DejaVu Sans", 24},
    {"Helvetica.32", "DejaVu Sans", 32},      {"Helvetica.Neue.Light.48", "DejaVu Sans", 48},
    {"Arial-Greek.32", "DejaVu Sans", 32},
};

// ASCII, Latin-1, Latin Extended-A (star names such as "Bibhā") and the
// Greek letters (star designations).
std::vector<unsigned> glyphCodes() {
  std::vector<unsigned> codes;
  for (unsigned c = 32; c < 127; ++c) codes.push_back(c);
  for (unsigned c = 160; c < 256; ++c) codes.push_back(c);
  for (unsigned c = 0x100; c < 0x180; ++c) codes.push_back(c);
  // Code 930 is an unassigned gap between capital rho and sigma. With it left out, the five ranges
  // give 95 + 96 + 128 + 24 + 25 = 368 codes.
  for (unsigned c = 913; c <= 937; ++c)
    if (c != 930) codes.push_back(c);
  for (unsigned c = 945; c <= 969; ++c) codes.push_back(c);
  return codes;
}

// Encodes codes up to 0xFFFF. Alpha, 945 or 0x3B1, takes the two-byte branch: 0xC0 | 0x0E and 0x80
// | 0x31 give CE B1.
std::string utf8(unsigned c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

// Both rectangles are in pixels from the layout's top left corner: ink is the box that gets
// painted, logical supplies the advance. x and y are where the ink box's corner lands in the
// atlas.
struct Glyph {
  unsigned code;
  PangoRectangle ink, logical;
  int x = 0, y = 0;
};

// Shared by the measuring and the drawing pass in build(): their font settings have to agree, or
// the glyphs would not fit the boxes reserved for them. The caller releases the layout with
// g_object_unref.
PangoLayout* makeLayout(cairo_t* cr, const FontJob& job) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  pango_cairo_context_set_resolution(pango_layout_get_context(layout), 72.0);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
  cairo_font_options_destroy(options);
  // Pango does not notice changes made to a context behind an existing layout, so the layout has
  // to be told.
  pango_layout_context_changed(layout);
  PangoFontDescription* font = pango_font_description_from_string(job.family);
  pango_font_description_set_weight(font, PANGO_WEIGHT_NORMAL);
  pango_font_description_set_absolute_size(font, job.pixels * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  return layout;
}

// Measures all glyphs on a scratch surface first, because the atlas size is known only after
// packing. Then it draws them and writes the PNG, and the control file last, so a failed PNG
// leaves no new control file.
bool build(const FontJob& job, const std::string& folder) {
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 8, 8);
  cairo_t* probe = cairo_create(scratch);
  PangoLayout* layout = makeLayout(probe, job);
  pango_layout_set_text(layout, "Ag", -1);
  PangoRectangle ink, logical;
  pango_layout_get_pixel_extents(layout, &ink, &logical);
  const int lineHeight = logical.height;
  const int base = pango_layout_get_baseline(layout) / PANGO_SCALE;

  std::vector<Glyph> glyphs;
  for (unsigned code : glyphCodes()) {
    Glyph g;
    g.code = code;
    const std::string text = utf8(code);
    pango_layout_set_text(layout, text.c_str(), -1);
    pango_layout_get_pixel_extents(layout, &g.ink, &g.logical);
    // Both spaces are forced to an empty box: they take no ink area in the atlas and are not
    // drawn, but their logical width still gives the advance.
    if (code == 32 || code == 160) g.ink.width = g.ink.height = 0;
    glyphs.push_back(g);
  }
  g_object_unref(layout);
  cairo_destroy(probe);
  cairo_surface_destroy(scratch);

  // Shelf packing with two pixels between glyphs.
  int width = 256, height = 0;
  // Each try packs all glyphs from the start and doubles the width until the shelves are no higher
  // than the atlas is wide.
  for (;;) {
    int x = 1, y = 1, shelf = 0;
    for (Glyph& g : glyphs) {
      // The extra 1 keeps a free column at the right edge. At width 256 and x 240, a glyph 15 wide
      // still fits (240 + 15 + 1 = 256), while one 16 wide starts a new shelf.
      if (x + g.ink.width + 1 > width) {
        x = 1;
        y += shelf + 2;
        shelf = 0;
      }
      g.x = x;
      g.y = y;
      x += g.ink.width + 2;
      shelf = std::max(shelf, g.ink.height);
    }
    height = y + shelf + 1;
    if (height <= width) break;
    width *= 2;
  }
  // The height is rounded up to a power of two on its own, so the atlas need not be square: 512
  // wide and 250 high becomes 512 x 256.
  int atlasHeight = 1;
  while (atlasHeight < height) atlasHeight *= 2;
  if (width > 1024 || atlasHeight > 1024) {
    std::fprintf(stderr, "%s: atlas too large\n", job.name);
    return false;
  }

  cairo_surface_t* atlas = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, atlasHeight);
  cairo_t* cr = cairo_create(atlas);
  cairo_set_source_rgba(cr, 1, 1, 1, 1);
  layout = makeLayout(cr, job);
  for (const Glyph& g : glyphs) {
    if (g.ink.width == 0) continue;
    const std::string text = utf8(g.code);
    pango_layout_set_text(layout, text.c_str(), -1);
    // Subtracting the ink offset puts the ink box, not the layout's origin, at the packed place:
    // with g.x 50 and ink.x 2 the layout starts at 48.
    cairo_move_to(cr, g.x - g.ink.x, g.y - g.ink.y);
    pango_cairo_show_layout(cr, layout);
  }
  g_object_unref(layout);
  cairo_destroy(cr);
  const std::string png = job.name + std::string(".png");
  const bool written = cairo_surface_write_to_png(atlas, (folder + "/" + png).c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(atlas);
  if (!written) return false;

  FILE* out = std::fopen((folder + "/" + job.name + ".fnt").c_str(), "w");
  if (!out) return false;
  std::fprintf(out,
               "info face=\"%s\" size=%d bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
               "padding=0,0,0,0 spacing=2,2\n",
               job.family, job.pixels);
  std::fprintf(out, "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0\n", lineHeight, base, width,
               atlasHeight);
  std::fprintf(out, "page id=0 file=\"%s\"\n", png.c_str());
  std::fprintf(out, "chars count=%zu\n", glyphs.size());
  // The ink offsets go out as xoffset and yoffset, undoing the shift made when drawing: yoffset
  // counts down from the top of the line, as ink.y does.
  for (const Glyph& g : glyphs)
    std::fprintf(out, "char id=%u x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=0 chnl=15\n",
                 g.code, g.x, g.y, g.ink.width, g.ink.height, g.ink.width ? g.ink.x : 0, g.ink.width ? g.ink.y : 0,
                 g.logical.width);
  std::fclose(out);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : "resources/fonts";
  // Stops at the first font that fails; the files of the fonts before it stay written.
  for (const FontJob& job : kFonts)
    if (!build(job, folder)) return 1;
  return 0;
}
