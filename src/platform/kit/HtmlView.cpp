/*
 * Shows an HTML page in a scroll view. litehtml parses and lays out the page, and the inner
 * document view answers its callbacks for fonts, pictures, style sheets and drawing. A load hands
 * over text and folder, then lays out for the view's width and sizes frame and content from the
 * height that comes back. For drawing, the Cairo context travels through litehtml as an opaque
 * handle and returns in the draw callbacks. A tap goes from a point to the innermost element there
 * and up to its link, which is resolved against the page's folder and given to the link handler.
 */
#include "platform/kit/HtmlView.h"

#include <cairo.h>
#include <litehtml.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/kit/Bitmap.h"
#include "platform/kit/Font.h"
#include "platform/kit/GestureRecognizer.h"
#include "platform/media/Image.h"

namespace ov::kit {

namespace {

// The defaults every page starts from: block elements, headings, lists,
// tables, links and the elements that show nothing.
constexpr const char* kDefaultStyle = R"css(
html, address, blockquote, body, dd, div, dl, dt, fieldset, form, frame, frameset, h1, h2, h3, h4, h5, h6,
noframes, ol, p, ul, center, dir, hr, menu, pre, header, footer, section, article, nav, aside, main, figure {
  display: block;
}
head, script, style, title, meta, link, template { display: none; }
body { margin: 8px; }
p, blockquote, ul, ol, dl, pre, figure { margin-top: 0.8em; margin-bottom: 0.8em; }
h1 { font-size: 1.6em; margin: 0.6em 0 0.4em 0; font-weight: bold; }
h2 { font-size: 1.3em; margin: 0.8em 0 0.4em 0; font-weight: bold; }
h3 { font-size: 1.1em; margin: 0.8em 0 0.3em 0; font-weight: bold; }
h4, h5, h6 { font-size: 1em; margin: 0.8em 0 0.3em 0; font-weight: bold; }
b, strong, th { font-weight: bold; }
i, em, cite, var { font-style: italic; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
code, kbd, samp, tt, pre { font-family: monospace; }
pre { white-space: pre; }
small { font-size: 0.85em; }
big { font-size: 1.2em; }
sub { vertical-align: sub; font-size: 0.8em; }
sup { vertical-align: super; font-size: 0.8em; }
center { text-align: center; }
ul, ol { padding-left: 1.6em; }
ul { list-style-type: disc; }
ol { list-style-type: decimal; }
ul ul { list-style-type: circle; }
li { display: list-item; }
dd { margin-left: 1.6em; }
hr { border-top: 1px solid #888888; margin: 0.6em 0; }
a:link { text-decoration: underline; color: #2a6fd6; cursor: pointer; }
img { display: inline-block; }
br { display: block; }
table { display: table; border-collapse: separate; border-spacing: 2px; }
thead { display: table-header-group; }
tbody { display: table-row-group; }
tfoot { display: table-footer-group; }
tr { display: table-row; }
td, th { display: table-cell; padding: 2px 4px; vertical-align: top; }
caption { display: table-caption; text-align: center; }
)css";

// A scheme is a letter followed by letters, digits, '+', '-' or '.', up to the first colon.
// "mailto:x" has one; "a/b:c" has none, because the slash comes before the colon.
bool hasScheme(const std::string& s) {
  const auto colon = s.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  for (size_t i = 0; i < colon; ++i) {
    const char c = s[i];
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.')) return false;
  }
  return std::isalpha(static_cast<unsigned char>(s[0])) != 0;
}

// A name beside the page: relative, no scheme, no climbing out.
bool isLocalName(const std::string& name) {
  if (name.empty() || name[0] == '/' || hasScheme(name)) return false;
  // Whole parts are compared, so "img/a..b.png" passes, while "img/../a.png" is refused although
  // it would stay in the folder.
  std::stringstream parts(name);
  std::string part;
  while (std::getline(parts, part, '/'))
    if (part == "..") return false;
  return true;
}

// Reads at most cap bytes and cuts off the rest. A file that cannot be opened and an empty one
// both give an empty string, so callers cannot tell them apart.
std::string readFile(const std::string& path, size_t cap) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string text;
  char buf[8192];
  while (in && text.size() < cap) {
    in.read(buf, sizeof buf);
    // The last read usually hits the end and sets the fail state, but gcount still tells how many
    // bytes arrived and must be kept.
    text.append(buf, static_cast<size_t>(in.gcount()));
  }
  // Whole chunks are appended, so the text may overshoot the cap by part of a chunk.
  if (text.size() > cap) text.resize(cap);
  return text;
}

// 4 << 20 is 4194304 bytes, the limit for a page and for each style sheet it imports.
constexpr size_t kMaxPageBytes = 4u << 20;

// litehtml's channels run from 0 to 255 and Cairo's from 0 to 1, so 51 becomes 0.2.
void setColor(cairo_t* cr, const litehtml::web_color& c) {
  cairo_set_source_rgba(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
}

// Keeps only the first family of a CSS list, without quotes and outer spaces: "'Open Sans', serif"
// gives "Open Sans". Generic names map to DejaVu faces, and an empty list counts as sans-serif.
std::string familyFor(const std::string& cssList) {
  std::string first = cssList.substr(0, cssList.find(','));
  first.erase(std::remove(first.begin(), first.end(), '"'), first.end());
  first.erase(std::remove(first.begin(), first.end(), '\''), first.end());
  while (!first.empty() && first.front() == ' ') first.erase(first.begin());
  while (!first.empty() && first.back() == ' ') first.pop_back();
  if (first.empty() || first == "sans-serif") return "DejaVu Sans";
  if (first == "serif") return "DejaVu Serif";
  if (first == "monospace") return "DejaVu Sans Mono";
  return first;
}

}  // namespace

// The document and what litehtml asks of the platform: fonts through Pango,
// drawing through Cairo, pictures and style sheets from beside the page.
class HtmlDocumentView : public View, public litehtml::document_container {
 public:
  HtmlDocumentView() {
    // The default styles must be in the context before load() creates a document from it.
    m_Context.load_master_stylesheet(kDefaultStyle);
    m_MeasureSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    m_Measure = cairo_create(m_MeasureSurface);
  }
  ~HtmlDocumentView() override {
    // The document goes first, while the fonts and the other members it may call back into are
    // still alive. Left to member destruction, it would outlive those declared after it.
    m_Document.reset();
    for (auto& f : m_Fonts)
      if (f.layout) g_object_unref(f.layout);
    cairo_destroy(m_Measure);
    cairo_surface_destroy(m_MeasureSurface);
  }

  // Replaces the page. Title and folder are set before the parse, because createFromUTF8 calls
  // back into set_caption and import_css, which write the one and read the other. Pictures are
  // dropped since their names are relative to the old folder. Empty html leaves no document, and a
  // width of -1 makes the next render() lay out afresh.
  void load(const std::string& html, const std::string& baseDir) {
    m_Document.reset();
    m_Title.clear();
    m_BaseDir = baseDir;
    m_Images.clear();
    if (!html.empty()) m_Document = litehtml::document::createFromUTF8(html.c_str(), this, &m_Context);
    m_Width = -1;
    setNeedsDisplay();
  }
  bool empty() const { return !m_Document; }
  const std::string& title() const { return m_Title; }
  const std::string& baseDir() const { return m_BaseDir; }

  // Lays the page out for a width; answers its height.
  float render(float width) {
    if (!m_Document) return 0;
    // litehtml lays out in whole pixels, so 320.7 becomes 320, and a view without width still gets
    // 1.
    const int w = std::max(1, static_cast<int>(width));
    // A layout is costly, so it is repeated only when the whole-pixel width changes; otherwise the
    // height of the last one is returned.
    if (w != m_Width) {
      m_Width = w;
      m_Document->render(w);
      setNeedsDisplay();
    }
    return static_cast<float>(m_Document->height());
  }

  std::string linkAt(Point p) const {
    if (!m_Document || !m_Document->root()) return {};
    // Document and window coordinates are the same here, because this view is as tall as the page
    // and does not scroll by itself.
    litehtml::element::ptr el = m_Document->root()->get_element_by_point(static_cast<int>(p.x), static_cast<int>(p.y),
                                                                         static_cast<int>(p.x), static_cast<int>(p.y));
    // The hit is the innermost element, perhaps bold text within a link, so the search climbs to
    // the nearest "a". An anchor without href ends the search with no link.
    for (; el; el = el->parent()) {
      if (std::string(el->get_tagName()) == "a") {
        const char* href = el->get_attr("href");
        return href ? HtmlView::resolveLink(href, m_BaseDir) : std::string();
      }
    }
    return {};
  }

  bool drawsContent() const override { return true; }
  void draw(cairo_t* cr) const override {
    if (!m_Document) return;
    cairo_save(cr);
    litehtml::position clip(0, 0, static_cast<int>(width()), static_cast<int>(height()));
    // The context is passed as litehtml's drawing handle; the draw callbacks cast it back from
    // hdc.
    m_Document->draw(reinterpret_cast<litehtml::uint_ptr>(cr), 0, 0, &clip);
    cairo_restore(cr);
  }

  // ---- document_container
  litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight, litehtml::font_style italic,
                                 unsigned int decoration, litehtml::font_metrics* fm) override {
    FontEntry f;
    PangoFontDescription* d = pango_font_description_new();
    // The page may name a family that is not installed, so DejaVu Sans follows it in the list.
    pango_font_description_set_family(d, (familyFor(faceName ? faceName : "") + ",DejaVu Sans").c_str());
    // CSS and Pango share the weight scale, 400 for normal and 700 for bold; the clamp keeps odd
    // values within Pango's range.
    pango_font_description_set_weight(d, static_cast<PangoWeight>(std::clamp(weight, 100, 1000)));
    pango_font_description_set_style(d, italic == litehtml::fontStyleItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_font_description_set_absolute_size(d, std::max(1, size) * PANGO_SCALE);
    // Each font gets one layout, reused for every text measured or drawn with it, so its text is
    // whatever was set last.
    f.layout = pango_cairo_create_layout(m_Measure);
    PangoContext* ctx = pango_layout_get_context(f.layout);
    pango_cairo_context_set_resolution(ctx, 72);
    cairo_font_options_t* options = cairo_font_options_create();
    // Unhinted metrics keep text widths from snapping to device pixels, as in makeLayout.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(ctx, options);
    cairo_font_options_destroy(options);
    pango_layout_context_changed(f.layout);
    pango_layout_set_font_description(f.layout, d);
    // litehtml gives decorations only when the font is created, so they are stored for draw_text
    // to draw its own lines.
    f.underline = (decoration & litehtml::font_decoration_underline) != 0;
    f.strike = (decoration & litehtml::font_decoration_linethrough) != 0;
    PangoFontMetrics* m = pango_context_get_metrics(ctx, d, nullptr);
    f.ascent = static_cast<int>(std::lround(pango_font_metrics_get_ascent(m) / double(PANGO_SCALE)));
    f.descent = static_cast<int>(std::lround(pango_font_metrics_get_descent(m) / double(PANGO_SCALE)));
    pango_font_metrics_unref(m);
    pango_font_description_free(d);
    if (fm) {
      fm->ascent = f.ascent;
      fm->descent = f.descent;
      // The height is the sum of the rounded parts, so the baseline that draw_text finds from the
      // bottom of the box agrees with the ascent.
      fm->height = f.ascent + f.descent;
      // The x height is taken from the ink of a real "x" and is at least 1, even at tiny sizes.
      pango_layout_set_text(f.layout, "x", 1);
      PangoRectangle ink;
      pango_layout_get_pixel_extents(f.layout, &ink, nullptr);
      fm->x_height = std::max(1, ink.height);
      // With decorations, spaces must be drawn too, or the line would break between words.
      fm->draw_spaces = f.underline || f.strike;
    }
    m_Fonts.push_back(f);
    // The handle is the index plus one, so 0 is left to mean no font; fontOf undoes this.
    return m_Fonts.size();
  }
  // Handles are positions in m_Fonts, so erasing an entry would shift the later ones to other
  // fonts.
  void delete_font(litehtml::uint_ptr) override {}  // kept until the view goes
  int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr font) override {
    FontEntry* f = fontOf(font);
    if (!f || !text) return 0;
    pango_layout_set_text(f->layout, text, -1);
    PangoRectangle logical;
    pango_layout_get_extents(f->layout, nullptr, &logical);
    // Rounded up to a whole pixel, 30.1 to 31, so that the next word does not overlap this one.
    return static_cast<int>(std::ceil(logical.width / double(PANGO_SCALE)));
  }
  void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr font,
                 litehtml::web_color color, const litehtml::position& pos) override {
    FontEntry* f = fontOf(font);
    if (!f || !text) return;
    cairo_t* cr = reinterpret_cast<cairo_t*>(hdc);
    cairo_save(cr);
    // Clips are set inside the save, so the restore below removes them again.
    applyClip(cr);
    setColor(cr, color);
    pango_layout_set_text(f->layout, text, -1);
    PangoLayoutIter* iter = pango_layout_get_iter(f->layout);
    const double baseline = pango_layout_iter_get_baseline(iter) / double(PANGO_SCALE);
    pango_layout_iter_free(iter);
    // Places the layout so that its baseline lies the font's descent above the bottom of the box.
    // With pos.y 100, height 20, descent 4 and a baseline 15 below the layout's top, top is 101
    // and the baseline 116.
    const double top = pos.y + pos.height - f->descent - baseline;
    cairo_move_to(cr, pos.x, top);
    // The layout was made for the measuring context, so it must take on this context's transform
    // before it is shown.
    pango_cairo_update_layout(cr, f->layout);
    pango_cairo_show_layout(cr, f->layout);
    const double w = text_width(text, font);
    if (f->underline || f->strike) {
      // An underline lies 1.5 below the baseline, and a strike line about a third of the ascent
      // above it. With the baseline at 116, the underline is at 117.5.
      const double y =
          f->underline ? pos.y + pos.height - f->descent + 1.5 : pos.y + pos.height - f->descent - f->ascent * 0.35;
      cairo_set_line_width(cr, 1);
      cairo_move_to(cr, pos.x, y);
      cairo_line_to(cr, pos.x + w, y);
      cairo_stroke(cr);
    }
    cairo_restore(cr);
  }
  // CSS counts 96 pixels and 72 points to the inch, so 12 pt gives 16 px.
  int pt_to_px(int pt) const override { return static_cast<int>(std::lround(pt * 96.0 / 72.0)); }
  int get_default_font_size() const override { return 16; }
  const litehtml::tchar_t* get_default_font_name() const override { return "DejaVu Sans"; }
  void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override {
    cairo_t* cr = reinterpret_cast<cairo_t*>(hdc);
    cairo_save(cr);
    applyClip(cr);
    setColor(cr, marker.color);
    const auto& p = marker.pos;
    switch (marker.marker_type) {
      case litehtml::list_style_type_circle:
        cairo_set_line_width(cr, 1);
        // The radius is half a pixel smaller, so the outer edge of the one-pixel stroke stays
        // within the marker box.
        cairo_arc(cr, p.x + p.width / 2.0, p.y + p.height / 2.0, p.width / 2.0 - 0.5, 0, 2 * M_PI);
        cairo_stroke(cr);
        break;
      case litehtml::list_style_type_square:
        cairo_rectangle(cr, p.x, p.y, p.width, p.height);
        cairo_fill(cr);
        break;
      case litehtml::list_style_type_decimal: {
        FontEntry* f = fontOf(marker.font);
        if (f) {
          const std::string n = std::to_string(marker.index) + ".";
          pango_layout_set_text(f->layout, n.c_str(), -1);
          PangoRectangle logical;
          pango_layout_get_pixel_extents(f->layout, nullptr, &logical);
          // Numbers end at the right edge of the box, so the dots of "9." and "10." line up, and
          // they are centred on its height.
          cairo_move_to(cr, p.x + p.width - logical.width, p.y + p.height / 2.0 - logical.height / 2.0);
          pango_cairo_update_layout(cr, f->layout);
          pango_cairo_show_layout(cr, f->layout);
        }
        break;
      }
      // Discs, and the styles without a case above, are drawn as a filled circle.
      default: cairo_arc(cr, p.x + p.width / 2.0, p.y + p.height / 2.0, p.width / 2.0, 0, 2 * M_PI); cairo_fill(cr);
    }
    cairo_restore(cr);
  }
  // Only fills the cache; the size query and the drawing look the picture up again by name.
  void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t*, bool) override { image(src ? src : ""); }
  void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t*, litehtml::size& sz) override {
    const Bitmap* b = image(src ? src : "");
    // A picture that cannot be loaded takes up no room of its own.
    sz.width = b ? static_cast<int>(b->size().width) : 0;
    sz.height = b ? static_cast<int>(b->size().height) : 0;
  }
  void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override {
    cairo_t* cr = reinterpret_cast<cairo_t*>(hdc);
    cairo_save(cr);
    applyClip(cr);
    const auto& box = bg.clip_box;
    cairo_rectangle(cr, box.x, box.y, box.width, box.height);
    // Colour and picture are both held to the clip box, while the picture is placed from the
    // origin box, which may differ.
    cairo_clip(cr);
    if (bg.color.alpha > 0) {
      setColor(cr, bg.color);
      cairo_paint(cr);
    }
    if (const Bitmap* b = bg.image.empty() ? nullptr : image(bg.image)) {
      const auto& o = bg.origin_box;
      // Without a size from the page, the picture keeps its own.
      const double w = bg.image_size.width > 0 ? bg.image_size.width : b->size().width;
      const double h = bg.image_size.height > 0 ? bg.image_size.height : b->size().height;
      cairo_translate(cr, o.x + bg.position_x, o.y + bg.position_y);
      // The scale counts in surface pixels, so a surface 200 wide shown at 100 gets 0.5, whatever
      // size the bitmap reports.
      cairo_scale(cr, w / cairo_image_surface_get_width(b->surface()),
                  h / cairo_image_surface_get_height(b->surface()));
      cairo_set_source_surface(cr, b->surface(), 0, 0);
      // The extend mode belongs to the source pattern, so it can be set only after the surface has
      // become the source.
      if (bg.repeat == litehtml::background_repeat_repeat)
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_REPEAT);
      if (bg.repeat == litehtml::background_repeat_no_repeat) {
        // The translate and scale are in force, so the picture's rectangle starts at 0, 0 and is
        // given in surface pixels.
        cairo_rectangle(cr, 0, 0, cairo_image_surface_get_width(b->surface()),
                        cairo_image_surface_get_height(b->surface()));
        cairo_fill(cr);
      } else {
        cairo_paint(cr);
      }
    }
    cairo_restore(cr);
  }
  void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& b, const litehtml::position& p, bool) override {
    cairo_t* cr = reinterpret_cast<cairo_t*>(hdc);
    cairo_save(cr);
    applyClip(cr);
    // Strokes one edge as a straight line, skipping those without width or with a style that shows
    // nothing.
    auto side = [&](const litehtml::border& border, double x0, double y0, double x1, double y1) {
      if (border.width <= 0 || border.style == litehtml::border_style_none ||
          border.style == litehtml::border_style_hidden)
        return;
      setColor(cr, border.color);
      cairo_set_line_width(cr, border.width);
      cairo_move_to(cr, x0, y0);
      cairo_line_to(cr, x1, y1);
      cairo_stroke(cr);
    };
    // Cairo centres a stroke on its path, so each line moves inward by half its width. A top
    // border 4 wide at p.y 10 runs along y 12 and covers 10 to 14.
    side(b.top, p.x, p.y + b.top.width / 2.0, p.x + p.width, p.y + b.top.width / 2.0);
    side(b.bottom, p.x, p.y + p.height - b.bottom.width / 2.0, p.x + p.width, p.y + p.height - b.bottom.width / 2.0);
    side(b.left, p.x + b.left.width / 2.0, p.y, p.x + b.left.width / 2.0, p.y + p.height);
    side(b.right, p.x + p.width - b.right.width / 2.0, p.y, p.x + p.width - b.right.width / 2.0, p.y + p.height);
    cairo_restore(cr);
  }
  // Called with the text of the title element while the page is parsed.
  void set_caption(const litehtml::tchar_t* caption) override { m_Title = caption ? caption : ""; }
  void set_base_url(const litehtml::tchar_t*) override {}  // pages keep the folder they were read from
  // <link rel="stylesheet"> comes through import_css.
  void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
  void on_anchor_click(const litehtml::tchar_t*, const litehtml::element::ptr&) override {}  // the view's tap decides
  void set_cursor(const litehtml::tchar_t*) override {}
  void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override {
    if (tt == litehtml::text_transform_uppercase)
      for (auto& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    else if (tt == litehtml::text_transform_lowercase)
      for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring&) override {
    // The text is cleared first, so a sheet that is refused or cannot be read counts as empty.
    text.clear();
    if (isLocalName(url)) text = readFile(m_BaseDir + "/" + url, kMaxPageBytes);
  }
  void set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool, bool) override {
    // Clips nest: litehtml pushes one for a box that cuts its content and takes it off afterwards,
    // and in between the draw callbacks obey the whole stack.
    m_Clips.push_back(pos);
  }
  void del_clip() override {
    if (!m_Clips.empty()) m_Clips.pop_back();
  }
  void get_client_rect(litehtml::position& client) const override {
    // Before the first layout of a page the view's own width stands in. The height is that of the
    // enclosing scroll view, the visible part, because this view's frame is as tall as the page.
    client = litehtml::position(0, 0, m_Width > 0 ? m_Width : static_cast<int>(width()),
                                static_cast<int>(superview() ? superview()->height() : height()));
  }
  std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t*, const litehtml::string_map&,
                                                    const std::shared_ptr<litehtml::document>&) override {
    // With null, litehtml creates its own element for the tag.
    return nullptr;
  }
  void get_media_features(litehtml::media_features& media) const override {
    litehtml::position client;
    // Media queries see the client rectangle as both viewport and device, so a client width of 300
    // meets max-width: 320px.
    get_client_rect(client);
    media.type = litehtml::media_type_screen;
    media.width = media.device_width = client.width;
    media.height = media.device_height = client.height;
    media.color = 8;
    media.monochrome = 0;
    media.color_index = 256;
    media.resolution = 96;
  }
  void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override {
    language = "en";
    culture.clear();
  }

 private:
  // Ascent and descent are the whole pixels reported to litehtml, so drawing uses the same figures
  // as the layout.
  struct FontEntry {
    PangoLayout* layout = nullptr;
    int ascent = 0, descent = 0;
    bool underline = false, strike = false;
  };
  // Null for 0 or a handle out of range. The pointer holds only until the next create_font, which
  // may reallocate the vector.
  FontEntry* fontOf(litehtml::uint_ptr font) {
    return font >= 1 && font <= m_Fonts.size() ? &m_Fonts[font - 1] : nullptr;
  }
  // Each cairo_clip narrows the one before, so the result is the intersection of the stack. It
  // cannot be widened again except by a restore, so callers save first.
  void applyClip(cairo_t* cr) const {
    for (const auto& c : m_Clips) {
      cairo_rectangle(cr, c.x, c.y, c.width, c.height);
      cairo_clip(cr);
    }
  }
  // A picture beside the page, decoded once; none for other names.
  const Bitmap* image(const std::string& src) {
    auto it = m_Images.find(src);
    // A failed load is found here too, as a null entry, so a bad name is tried and logged once per
    // page.
    if (it != m_Images.end()) return it->second.get();
    Bitmap::Ptr bitmap;
    if (isLocalName(src)) {
      if (auto img = Image::load(m_BaseDir + "/" + src)) bitmap = Bitmap::fromImage(*img);
    }
    if (!bitmap) OV_LOG_WARN("page picture %s is not beside the page", src.c_str());
    // The map owns the bitmap; the returned pointer holds until load() clears the map.
    return (m_Images[src] = bitmap).get();
  }

  litehtml::context m_Context;
  litehtml::document::ptr m_Document;
  std::vector<FontEntry> m_Fonts;
  std::vector<litehtml::position> m_Clips;
  std::map<std::string, Bitmap::Ptr> m_Images;
  std::string m_Title, m_BaseDir;
  // The width of the last layout, or -1 when the page still needs one.
  int m_Width = -1;
  cairo_surface_t* m_MeasureSurface = nullptr;
  cairo_t* m_Measure = nullptr;
};

HtmlView::HtmlView(Rect frame) : ScrollView(frame) {
  m_Document = std::make_shared<HtmlDocumentView>();
  // The height stays 0 until a layout tells how tall the page is.
  m_Document->setFrame({0, 0, frame.width, 0});
  addSubview(m_Document);
  setClipsToBounds(true);
  auto tap = std::make_shared<TapGestureRecognizer>([this](GestureRecognizer& g) {
    // The point is taken in the document view's coordinates, so it already accounts for scrolling
    // and can go straight to linkAt.
    if (g.state() == GestureRecognizer::State::Ended) tapAt(g.location(m_Document.get()));
  });
  addGestureRecognizer(tap);
}

HtmlView::~HtmlView() = default;

void HtmlView::notify(Navigation step) const {
  if (m_OnNavigation) m_OnNavigation(step);
}

bool HtmlView::loadFile(const std::string& path) {
  notify(Navigation::Started);
  m_Path = path;
  std::string html = readFile(path, kMaxPageBytes);
  // An empty file is treated as unreadable: the old page is removed and the load fails.
  if (html.empty()) {
    OV_LOG_WARN("page %s cannot be read", path.c_str());
    clear();
    // clear() emptied the path, so it is put back before the handler hears of the failure.
    m_Path = path;
    notify(Navigation::Failed);
    return false;
  }
  const auto slash = path.rfind('/');
  // The folder is what precedes the last slash: "docs/a.html" gives "docs" and a bare "a.html"
  // gives ".". For "/a.html" it is empty, and the slash added later still leads to the root.
  m_Document->load(html, slash == std::string::npos ? "." : path.substr(0, slash));
  // At this step the page is parsed but not laid out, so the title is known while the height is
  // still the old one.
  notify(Navigation::Committed);
  relayout();
  notify(Navigation::Finished);
  return true;
}

// Text from memory has no path, and this load does not report failure: empty html shows an empty
// view and still ends with Finished.
void HtmlView::loadHTML(const std::string& html, const std::string& baseDir) {
  notify(Navigation::Started);
  m_Path.clear();
  m_Document->load(html, baseDir);
  notify(Navigation::Committed);
  relayout();
  notify(Navigation::Finished);
}

// Drops the document, and the layout that follows brings the content height to 0. It sends no
// navigation step itself.
void HtmlView::clear() {
  m_Path.clear();
  m_Document->load({}, {});
  relayout();
}

const std::string& HtmlView::pageTitle() const { return m_Document->title(); }

float HtmlView::documentHeight() const { return m_Document->empty() ? 0 : m_Document->height(); }

// Gives an absolute URL, or an empty string for a link within the page. The fragment of a local
// link is dropped: "b.html#notes" in folder /docs becomes a file URL for /docs/b.html. A link with
// a scheme is returned unchanged, fragment included.
std::string HtmlView::resolveLink(const std::string& href, const std::string& baseDir) {
  if (href.empty() || href[0] == '#') return {};
  if (hasScheme(href)) return href;
  std::string name = href.substr(0, href.find('#'));
  if (name.empty()) return {};
  if (name[0] == '/') return "file://" + name;
  return "file://" + baseDir + "/" + name;
}

std::string HtmlView::linkAt(Point content) const { return m_Document->linkAt(content); }

void HtmlView::tapAt(Point content) {
  // An empty result means no link under the finger or one within the page, and the handler is not
  // called.
  const std::string url = linkAt(content);
  if (!url.empty() && m_OnLink) m_OnLink(url);
}

void HtmlView::relayout() {
  const float w = width();
  const float h = m_Document->render(w);
  // Noting the width keeps layoutSubviews from doing the same work again.
  m_LaidOutWidth = w;
  m_Document->setFrame({0, 0, w, h});
  setContentSize({w, h});
  // A new page starts at its top, whatever the last one was scrolled to.
  setContentOffset({0, 0});
}

void HtmlView::layoutSubviews() {
  ScrollView::layoutSubviews();
  // Only a new width changes the page's height. Unlike relayout(), this path does not send the
  // reader back to the top. From 320.2 to 320.7 render() keeps its layout, but frame and content
  // size still follow.
  if (width() != m_LaidOutWidth) {
    const float w = width();
    const float h = m_Document->render(w);
    m_LaidOutWidth = w;
    m_Document->setFrame({0, 0, w, h});
    setContentSize({w, h});
  }
}

}  // namespace ov::kit
