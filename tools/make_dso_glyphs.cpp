// Draws the deep-sky class symbols and their legend:
//   resources/DSOData/Glyphs/glyph_*.png   128 x 128, white on transparent (the
//                                          deep-sky layer tints them with the
//                                          class's point colour)
//   resources/DSOData/<class>.Glyph.64x64.png, nothingToSee.64x64.png and
//   resources/images/favStar.3.64x64.png, favAsterism.64x64.png
//                                          the same symbols at 64 x 64 under the
//                                          names the favourites dropdown asks for
//   resources/images/DSOLegend.png         150 x 275 points at two pixels a point:
//                                          each class's symbol in its colour
//                                          with its display name
// The symbols follow the usual star-chart conventions: an ellipse for a
// galaxy, a dotted circle for an open cluster, a crossed circle for a
// globular, a ringed disc for a planetary nebula, a square for a nebula.
// Class names, colours and file names are read from dso_config.plist, so the
// legend always says what the sky shows. Text is DejaVu Sans through Pango.
// Deterministic: the same libraries and font give the same bytes.
//
//   g++ -std=c++20 -O2 tools/make_dso_glyphs.cpp -o /tmp/make_dso_glyphs
//       $(pkg-config --cflags --libs pangocairo libplist-2.0)
//   /tmp/make_dso_glyphs resources

#include <cairo.h>
#include <pango/pangocairo.h>
#include <plist/plist.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kGlyphPixels = 128;
constexpr double kCentre = kGlyphPixels / 2.0;
constexpr double kPi = 3.14159265358979323846;

// Only adds to the path; the caller strokes or fills. The new sub-path stops Cairo from joining
// the arc to the current point with a line, so several circles can share one fill.
void circle(cairo_t* cr, double x, double y, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * kPi);
}

// Dots of radius `dot` spaced evenly on an ellipse.
void dottedEllipse(cairo_t* cr, double rx, double ry, int count, double dot, double turn = 0) {
  // The steps are equal in the angle a, not along the curve, so on a flattened ellipse the dots
  // sit closer together near the ends of the long axis. The turn shifts where the first dot falls.
  for (int i = 0; i < count; ++i) {
    const double a = 2 * kPi * i / count + turn;
    circle(cr, kCentre + rx * std::cos(a), kCentre + ry * std::sin(a), dot);
  }
  cairo_fill(cr);
}

void square(cairo_t* cr, double side) { cairo_rectangle(cr, kCentre - side / 2, kCentre - side / 2, side, side); }

// The offset of half a dash starts the pattern in the middle of one: dashes(cr, 14, 10) begins
// with 7 units of line, then a gap of 10. The pattern stays on the context until it is set again.
void dashes(cairo_t* cr, double on, double off) {
  const double pattern[2] = {on, off};
  cairo_set_dash(cr, pattern, 2, on / 2);
}

// Keyed by the file name that the configuration gives a class. Each painter works in a 128 x 128
// space and leaves the colour to drawGlyph(), so a new symbol needs just an entry here under the
// name used in the plist.
const std::map<std::string, std::function<void(cairo_t*)>>& painters() {
  static const std::map<std::string, std::function<void(cairo_t*)>> table = {
      {"glyph_galaxy.png",
       [](cairo_t* cr) {
         cairo_save(cr);
         // Applied to the path in reverse order: the circle is flattened to half axes of 56 and
         // 25.2, tilted with its right end up, then moved to the centre.
         cairo_translate(cr, kCentre, kCentre);
         cairo_rotate(cr, -30 * kPi / 180);
         cairo_scale(cr, 1, 0.45);
         cairo_arc(cr, 0, 0, 56, 0, 2 * kPi);
         // The path survives the restore but the scaling does not. Stroking under the 0.45 scale
         // would make the outline thinner in one direction.
         cairo_restore(cr);
         cairo_set_line_width(cr, 8);
         cairo_stroke(cr);
       }},
      {"glyph_opencluster.png", [](cairo_t* cr) { dottedEllipse(cr, 50, 50, 14, 6); }},
      {"glyph_globular.png",
       [](cairo_t* cr) {
         cairo_set_line_width(cr, 7);
         circle(cr, kCentre, kCentre, 50);
         cairo_move_to(cr, kCentre - 50, kCentre);
         cairo_line_to(cr, kCentre + 50, kCentre);
         cairo_move_to(cr, kCentre, kCentre - 50);
         cairo_line_to(cr, kCentre, kCentre + 50);
         cairo_stroke(cr);
       }},
      {"glyph_planetary.png",
       [](cairo_t* cr) {
         cairo_set_line_width(cr, 7);
         circle(cr, kCentre, kCentre, 44);
         cairo_stroke(cr);
         circle(cr, kCentre, kCentre, 18);
         cairo_fill(cr);
       }},
      {"glyph_nebula.png",
       [](cairo_t* cr) {
         cairo_set_line_width(cr, 8);
         square(cr, 90);
         cairo_stroke(cr);
       }},
      {"glyph_clusternebula.png",
       [](cairo_t* cr) {
         cairo_set_line_width(cr, 6);
         square(cr, 104);
         cairo_stroke(cr);
         // The dots reach 34 + 5 = 39 from the centre, clear of the square's inner edge at 52 - 3
         // = 49.
         dottedEllipse(cr, 34, 34, 10, 5);
       }},
      {"glyph_darknebula.png",
       [](cairo_t* cr) {
         cairo_set_line_width(cr, 7);
         dashes(cr, 14, 10);
         square(cr, 90);
         cairo_stroke(cr);
       }},
      {"glyph_snr.png",
       [](cairo_t* cr) {
         cairo_set_line_width(cr, 7);
         circle(cr, kCentre, kCentre, 34);
         // Cairo reads the line width when it strokes, so the ring has to be stroked before the
         // width changes for the rays.
         cairo_stroke(cr);
         cairo_set_line_width(cr, 6);
         for (int i = 0; i < 8; ++i) {
           // The extra eighth of pi puts the rays at 22.5, 67.5 degrees and so on, off the axes.
           // They run from 42 to 58, leaving a gap outside the ring, whose outer edge is at 37.5.
           const double a = 2 * kPi * i / 8 + kPi / 8;
           cairo_move_to(cr, kCentre + 42 * std::cos(a), kCentre + 42 * std::sin(a));
           cairo_line_to(cr, kCentre + 58 * std::cos(a), kCentre + 58 * std::sin(a));
         }
         cairo_stroke(cr);
       }},
      {"glyph_starcloud.png",
       [](cairo_t* cr) {
         dottedEllipse(cr, 56, 36, 16, 4.5);
         // Nine dots are 40 degrees apart, and the turn of pi / 9 is 20 degrees, half a step.
         dottedEllipse(cr, 32, 18, 9, 4.5, kPi / 9);
         circle(cr, kCentre, kCentre, 4.5);
         cairo_fill(cr);
       }},
      {"glyph_asterism.png",
       [](cairo_t* cr) {
         cairo_set_line_width(cr, 6);
         dashes(cr, 22, 12);
         circle(cr, kCentre, kCentre, 50);
         cairo_stroke(cr);
         cairo_set_dash(cr, nullptr, 0, 0);
         // Offsets from the centre, with y growing downwards, so the middle point is the upper
         // one.
         const double points[3][2] = {{-22, 14}, {4, -20}, {24, 18}};
         for (const auto& p : points) circle(cr, kCentre + p[0], kCentre + p[1], 7);
         cairo_fill(cr);
       }},
      {"glyph_star.png",
       [](cairo_t* cr) {
         // A four-pointed star.
         for (int i = 0; i < 8; ++i) {
           // Starts at -90 degrees, the top, and goes round in steps of 45. Even corners are the
           // tips at radius 56, odd ones the notches at 14.
           const double a = kPi * i / 4 - kPi / 2;
           const double r = i % 2 == 0 ? 56 : 14;
           if (i == 0)
             cairo_move_to(cr, kCentre + r * std::cos(a), kCentre + r * std::sin(a));
           else
             cairo_line_to(cr, kCentre + r * std::cos(a), kCentre + r * std::sin(a));
         }
         cairo_close_path(cr);
         cairo_fill(cr);
       }},
      {"glyph_unknown.png",
       [](cairo_t* cr) {
         cairo_set_line_width(cr, 6);
         dashes(cr, 6, 10);
         circle(cr, kCentre, kCentre, 48);
         cairo_stroke(cr);
         cairo_set_dash(cr, nullptr, 0, 0);
         circle(cr, kCentre, kCentre, 9);
         cairo_fill(cr);
       }},
  };
  return table;
}

// The caller owns the returned surface. A name without a painter makes at() throw, so main()
// checks the names from the configuration before calling.
cairo_surface_t* drawGlyph(const std::string& file) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kGlyphPixels, kGlyphPixels);
  cairo_t* cr = cairo_create(s);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
  cairo_set_source_rgb(cr, 1, 1, 1);
  painters().at(file)(cr);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  return s;
}

// An entry that lacks a colour channel keeps 1 for it, so a class with no colour at all shows
// white.
struct ConfigEntry {
  std::string displaytype, filename;
  double rgb[3] = {1, 1, 1};
};

bool readConfig(const std::string& path, std::map<std::string, ConfigEntry>& out) {
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  plist_t root = nullptr;
  // A file that cannot be opened reads as empty text, which leaves root null and ends in the same
  // false as a malformed one.
  plist_from_xml(text.data(), static_cast<uint32_t>(text.size()), &root);
  if (!root || plist_get_node_type(root) != PLIST_DICT) return false;
  plist_dict_iter it = nullptr;
  plist_dict_new_iter(root, &it);
  for (;;) {
    char* key = nullptr;
    plist_t value = nullptr;
    plist_dict_next_item(root, it, &key, &value);
    // libplist marks the end of the dictionary with a null key. The key is a copy to be freed
    // here, while value still belongs to root and must not be freed on its own.
    if (!key) break;
    ConfigEntry e;
    // plist_get_string_val hands out an allocated copy, so it is freed once stored. If the name is
    // absent, s stays null and the target keeps its empty string.
    auto string = [&](const char* name, std::string& into) {
      plist_t n = plist_dict_get_item(value, name);
      char* s = nullptr;
      if (n) plist_get_string_val(n, &s);
      if (s) into = s;
      free(s);
    };
    string("displaytype", e.displaytype);
    string("filename", e.filename);
    const char* channels[3] = {"pointred", "pointgreen", "pointblue"};
    for (int i = 0; i < 3; ++i)
      if (plist_t n = plist_dict_get_item(value, channels[i])) plist_get_real_val(n, &e.rgb[i]);
    out[key] = e;
    free(key);
  }
  free(it);
  plist_free(root);
  return true;
}

// The legend's rows, top to bottom, by class code; the double and triple
// stars share the star's row.
const char* const kLegendRows[] = {"Gxy",    "GxyCld", "GC",  "OC",   "OC+Neb", "PN", "Neb",
                                   "HIIRgn", "DN",     "SNR", "MWSC", "Ast",    "*"};

// Needs the glyphs as main() drew them, and only borrows them. A row whose class or symbol is
// absent is reported and left blank, and the loop goes on so that one run names all such rows.
bool drawLegend(const std::string& path, const std::map<std::string, ConfigEntry>& config,
                const std::map<std::string, cairo_surface_t*>& glyphs) {
  constexpr double kWidth = 150, kHeight = 275, kScale = 2;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(kWidth * kScale),
                                                  static_cast<int>(kHeight * kScale));
  cairo_t* cr = cairo_create(s);
  // From here on coordinates are in points: 150 x 275 of them fill 300 x 550 pixels.
  cairo_scale(cr, kScale, kScale);
  // A dark rounded panel keeps the names readable over bright sky.
  const double r = 8;
  // Four quarter circles, clockwise from the top right corner. Cairo joins each arc to the one
  // before with a straight line, which makes the right, bottom and left sides; closing the path
  // adds the top.
  cairo_new_sub_path(cr);
  cairo_arc(cr, kWidth - r, r, r, -kPi / 2, 0);
  cairo_arc(cr, kWidth - r, kHeight - r, r, 0, kPi / 2);
  cairo_arc(cr, r, kHeight - r, r, kPi / 2, kPi);
  cairo_arc(cr, r, r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
  cairo_set_source_rgba(cr, 0.02, 0.03, 0.08, 0.8);
  cairo_fill(cr);

  PangoLayout* layout = pango_cairo_create_layout(cr);
  pango_cairo_context_set_resolution(pango_layout_get_context(layout), 72.0);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
  cairo_font_options_destroy(options);
  pango_layout_context_changed(layout);
  PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans");
  // The size is in points too, since the context's scale applies to text: 10 here is drawn 20
  // pixels high.
  pango_font_description_set_absolute_size(font, 10 * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);

  const int rows = static_cast<int>(std::size(kLegendRows));
  // With 13 rows this gives (275 - 16) / 13, about 19.9 points a row, so symbols 15 high keep
  // almost 5 points between them. Adding a row to kLegendRows tightens all of them.
  const double top = 8, rowHeight = (kHeight - 2 * top) / rows, glyphSize = 15;
  bool ok = true;
  for (int i = 0; i < rows; ++i) {
    const auto entry = config.find(kLegendRows[i]);
    // The second test catches a class that is configured but whose symbol main() could not draw;
    // it also keeps glyphs.at() below from throwing.
    if (entry == config.end() || !glyphs.count(entry->second.filename)) {
      std::fprintf(stderr, "legend: no class %s in the configuration\n", kLegendRows[i]);
      ok = false;
      continue;
    }
    const ConfigEntry& e = entry->second;
    // The row's middle line, on which both the symbol and the name are centred.
    const double y = top + rowHeight * i + rowHeight / 2;
    cairo_save(cr);
    cairo_translate(cr, 10, y - glyphSize / 2);
    cairo_scale(cr, glyphSize / kGlyphPixels, glyphSize / kGlyphPixels);
    cairo_set_source_rgb(cr, e.rgb[0], e.rgb[1], e.rgb[2]);
    // Only the symbol's alpha is used, as a stencil for the class colour, so the white of the
    // drawn glyph does not show. The scale of 15 / 128 has to be set before this call, and the
    // restore takes it off again for the text.
    cairo_mask_surface(cr, glyphs.at(e.filename), 0, 0);
    cairo_restore(cr);

    pango_layout_set_text(layout, e.displaytype.c_str(), -1);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    // Pango extents are in units of 1 / PANGO_SCALE, so half the height is divided down to points
    // before centring the name on the row.
    cairo_move_to(cr, 32, y - logical.height / 2.0 / PANGO_SCALE);
    cairo_set_source_rgb(cr, 0.92, 0.92, 0.92);
    pango_cairo_show_layout(cr, layout);
  }
  g_object_unref(layout);
  cairo_destroy(cr);
  // The short circuit skips the write if a row failed, so an incomplete legend does not replace an
  // existing file.
  ok = ok && cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  return ok;
}

}  // namespace

// Without the configuration nothing is written. Later failures only set the status to 1, and the
// run carries on with the remaining pictures.
int main(int argc, char** argv) {
  const std::string resources = argc > 1 ? argv[1] : "resources";
  std::map<std::string, ConfigEntry> config;
  if (!readConfig(resources + "/dso_config.plist", config)) {
    std::fprintf(stderr, "cannot read %s/dso_config.plist\n", resources.c_str());
    return 1;
  }
  std::map<std::string, cairo_surface_t*> glyphs;
  int status = 0;
  for (const auto& [code, entry] : config) {
    // Classes may share a symbol file; it is drawn and written once, for the first such class in
    // key order.
    if (glyphs.count(entry.filename)) continue;
    if (!painters().count(entry.filename)) {
      std::fprintf(stderr, "class %s: no symbol drawn for %s\n", code.c_str(), entry.filename.c_str());
      status = 1;
      continue;
    }
    // The map owns the surfaces. The tiles and the legend reuse them, so they are released only at
    // the very end.
    glyphs[entry.filename] = drawGlyph(entry.filename);
    const std::string out = resources + "/DSOData/Glyphs/" + entry.filename;
    if (cairo_surface_write_to_png(glyphs[entry.filename], out.c_str()) != CAIRO_STATUS_SUCCESS) {
      std::fprintf(stderr, "cannot write %s\n", out.c_str());
      status = 1;
    }
  }
  // The favourites dropdown's tiles: the symbols at half size under its names.
  const std::pair<const char*, const char*> tiles[] = {
      {"glyph_galaxy.png", "DSOData/galaxy.Glyph.64x64.png"},
      {"glyph_planetary.png", "DSOData/planetaryNebula.Glyph.64x64.png"},
      {"glyph_opencluster.png", "DSOData/openCluster.Glyph.64x64.png"},
      {"glyph_clusternebula.png", "DSOData/openClusterWithNebula.Glyph.64x64.png"},
      {"glyph_globular.png", "DSOData/globularCluster.Glyph.64x64.png"},
      {"glyph_nebula.png", "DSOData/diffusNebula.Glyph.64x64.png"},
      {"glyph_unknown.png", "DSOData/nothingToSee.64x64.png"},
      {"glyph_star.png", "images/favStar.3.64x64.png"},
      {"glyph_asterism.png", "images/favAsterism.64x64.png"},
  };
  for (const auto& [from, to] : tiles) {
    // A tile may need a symbol that no configured class uses. It is drawn here for the tile alone
    // and not written to the Glyphs folder.
    if (!glyphs.count(from)) glyphs[from] = drawGlyph(from);
    cairo_surface_t* half = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kGlyphPixels / 2, kGlyphPixels / 2);
    cairo_t* cr = cairo_create(half);
    // The scale has to precede cairo_set_source_surface, which fixes the source to the matrix in
    // force at that moment; set later, it would leave the symbol at full size and cropped to its
    // upper left quarter.
    cairo_scale(cr, 0.5, 0.5);
    cairo_set_source_surface(cr, glyphs[from], 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    const std::string out = resources + "/" + to;
    if (cairo_surface_write_to_png(half, out.c_str()) != CAIRO_STATUS_SUCCESS) {
      std::fprintf(stderr, "cannot write %s\n", out.c_str());
      status = 1;
    }
    cairo_surface_destroy(half);
  }
  if (!drawLegend(resources + "/images/DSOLegend.png", config, glyphs)) status = 1;
  for (auto& [name, surface] : glyphs) cairo_surface_destroy(surface);
  return status;
}
