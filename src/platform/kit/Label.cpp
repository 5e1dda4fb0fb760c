#include "platform/kit/Label.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>

namespace ov::kit {

Label::Label(Rect frame) : View(frame) { setUserInteractionEnabled(false); }

void Label::setText(const std::string& text) {
  if (text == m_Text) return;
  m_Text = text;
  setNeedsDisplay();
}

void Label::setFont(const Font& font) {
  if (font == m_Font) return;
  m_Font = font;
  setNeedsDisplay();
}

void Label::setTextColor(Color c) {
  if (c == m_TextColor) return;
  m_TextColor = c;
  setNeedsDisplay();
}

void Label::setHighlightedTextColor(std::optional<Color> c) {
  if (c == m_HighlightedTextColor) return;
  m_HighlightedTextColor = c;
  if (m_Highlighted) setNeedsDisplay();
}

void Label::setHighlighted(bool on) {
  if (on == m_Highlighted) return;
  m_Highlighted = on;
  if (m_HighlightedTextColor) setNeedsDisplay();
}

void Label::setAlignment(TextAlignment a) {
  if (a == m_Alignment) return;
  m_Alignment = a;
  setNeedsDisplay();
}

void Label::setNumberOfLines(int n) {
  if (std::max(0, n) == m_Lines) return;
  m_Lines = std::max(0, n);
  setNeedsDisplay();
}

void Label::setShadow(Color c, Point offset) {
  if (c == m_ShadowColor && offset == m_ShadowOffset) return;
  m_ShadowColor = c;
  m_ShadowOffset = offset;
  setNeedsDisplay();
}

void Label::setAdjustsFontSizeToFitWidth(bool on, float minimumScaleFactor) {
  const float factor = std::clamp(minimumScaleFactor, 0.0f, 1.0f);
  if (on == m_Shrink && factor == m_MinScale) return;
  m_Shrink = on;
  m_MinScale = factor;
  setNeedsDisplay();
}

float Label::drawnFontSize() const {
  if (!m_Shrink || m_Lines != 1 || m_Text.empty() || width() <= 0) return m_Font.size;
  const float natural = measureText(m_Text, m_Font, 0, 1, false).width;
  if (natural <= width()) return m_Font.size;
  // Text widths do not scale exactly with the font size (glyph advances are
  // rounded per size), so shrink a little further than the plain ratio, and
  // further still while the text measured at that size is wider than the
  // label, or the last letters would be cut by an ellipsis.
  const float least = m_Font.size * m_MinScale;
  float size = std::max(least, m_Font.size * 0.97f * width() / natural);
  Font font = m_Font;
  for (int step = 0; step < 8 && size > least; ++step) {
    font.size = size;
    const float wide = measureText(m_Text, font, 0, 1, false).width;
    if (wide <= width()) break;
    size = std::max(least, std::min(size - 0.1f, size * 0.99f * width() / wide));
  }
  return size;
}

Size Label::textSize(float w) const { return measureText(m_Text, m_Font, w > 0 ? w : width(), m_Lines, m_Lines != 1); }

void Label::autoHeight() {
  // The text in a box of the current width and a height of 9999.
  setHeight(measureText(m_Text, m_Font, width(), 0, true).height);
}

void Label::draw(cairo_t* cr) const {
  if (m_Text.empty()) return;
  Font font = m_Font;
  font.size = drawnFontSize();
  PangoLayout* layout = makeLayout(cr, m_Text, font, width(), m_Lines, m_Alignment, m_Lines != 1);
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  const double textHeight = static_cast<double>(logical.height) / PANGO_SCALE;
  const double y = (height() - textHeight) / 2;
  if (!m_ShadowColor.isClear()) {
    cairo_move_to(cr, m_ShadowOffset.x, y + m_ShadowOffset.y);
    setSourceColor(cr, m_ShadowColor);
    pango_cairo_show_layout(cr, layout);
  }
  cairo_move_to(cr, 0, y);
  setSourceColor(cr, m_Highlighted && m_HighlightedTextColor ? *m_HighlightedTextColor : m_TextColor);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
}

}  // namespace ov::kit
