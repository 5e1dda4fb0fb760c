/*
 * Keeps titles, colours and images in maps keyed by state bits and paints those of the current
 * state in one pass. The setters ask for a redraw only when a stored value changed. The getters go
 * through lookup, so a gap is filled from a fallback state.
 */
#include "platform/kit/Button.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include "platform/kit/ImageView.h"

namespace ov::kit {

Button::Button(Rect frame) : Control(frame) {}

namespace {
// Stores the value for the state; false when it was there already.
template <class M, class V>
bool store(M& map, unsigned state, const V& value) {
  // An existing entry is left alone and its iterator returned, so one search serves both adding
  // and comparing. Images compare by pointer: an identical picture in another Bitmap counts as a
  // change.
  auto [it, added] = map.try_emplace(state, value);
  if (added) return true;
  if (it->second == value) return false;
  it->second = value;
  return true;
}
}  // namespace

void Button::setTitle(const std::string& title, unsigned state) {
  if (!store(m_Titles, state, title)) return;
  setNeedsDisplay();
}

void Button::setTitleColor(Color c, unsigned state) {
  if (!store(m_TitleColors, state, c)) return;
  setNeedsDisplay();
}

void Button::setImage(Bitmap::Ptr image, unsigned state) {
  if (!store(m_Images, state, image)) return;
  setNeedsDisplay();
}

void Button::setBackgroundImage(Bitmap::Ptr image, unsigned state) {
  if (!store(m_Backgrounds, state, image)) return;
  setNeedsDisplay();
}

std::string Button::title(unsigned state) const { return lookup(m_Titles, state).value_or(""); }
std::optional<Color> Button::titleColor(unsigned state) const { return lookup(m_TitleColors, state); }
Bitmap::Ptr Button::image(unsigned state) const { return lookup(m_Images, state).value_or(nullptr); }
Bitmap::Ptr Button::backgroundImage(unsigned state) const { return lookup(m_Backgrounds, state).value_or(nullptr); }

Color Button::currentTitleColor() const { return titleColor(state()).value_or(Color::white(1)); }

void Button::setFont(const Font& font) {
  if (font == m_Font) return;
  m_Font = font;
  setNeedsDisplay();
}

void Button::setTitleInsets(EdgeInsets insets) {
  if (insets == m_TitleInsets) return;
  m_TitleInsets = insets;
  setNeedsDisplay();
}

void Button::draw(cairo_t* cr) const {
  const Rect b{0, 0, width(), height()};
  if (auto bg = backgroundImage(state())) drawBitmap(cr, *bg, b);
  drawBehindContent(cr);
  const std::string text = currentTitle();
  if (auto img = image(state())) {
    Size s = img->size();
    Rect r{(b.width - s.width) / 2, (b.height - s.height) / 2, s.width, s.height};
    // Beside a title the image moves to the left inset but stays centred vertically. The title is
    // still centred over the whole width between the insets.
    if (!text.empty()) r.x = m_TitleInsets.left;
    drawBitmap(cr, *img, r);
  }
  if (text.empty()) return;
  const float w = b.width - m_TitleInsets.left - m_TitleInsets.right;
  PangoLayout* layout = makeLayout(cr, text, m_Font, w, 1, TextAlignment::Center, false);
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  // Pango measures in its own finer units, so the height is brought to points before centring:
  // text 20 high in a button 44 high without insets starts at 12.
  const double th = static_cast<double>(logical.height) / PANGO_SCALE;
  const float top = m_TitleInsets.top, h = b.height - m_TitleInsets.top - m_TitleInsets.bottom;
  cairo_move_to(cr, m_TitleInsets.left, top + (h - th) / 2);
  setSourceColor(cr, currentTitleColor());
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
}

}  // namespace ov::kit
