/*
 * Draws a pill-shaped outline in the button's own title colour and, while highlighted, a smaller
 * filled pill inside it.
 */
#include "core/FlatPillButton.h"

#include <cairo.h>

using ov::kit::Color;

FlatPillButton::FlatPillButton(ov::kit::Rect frame) : Button(frame) {
  setTitleColor(Color::black(), ov::kit::StateNormal);
  setTitleColor(Color::white(1), ov::kit::StateHighlighted);
  setTitleInsets({0, 8, 0, 8});
}

void FlatPillButton::setBold(bool on) {  // offered
  m_Bold = on;
  setNeedsDisplay();
}

void FlatPillButton::drawBehindContent(cairo_t* cr) const {
  using namespace ov::kit;
  const Color normal = ownTitleColor(StateNormal).value_or(Color::black());
  Color stroke = normal, fill = Color::clear();
  const unsigned s = state();
  if (s == StateHighlighted || s == StateSelected) {
    stroke = fill = normal;
  } else if (s == StateDisabled) {
    stroke = fill = ownTitleColor(StateDisabled).value_or(Color::black());
  }
  const float line = m_Bold ? 3 : 2;
  // A quarter of the height rounds the corners: 40 high gives radius 10.
  const Rect b{0, 0, width(), height()};
  const float radius = b.height / 4;
  roundedRectPath(cr, b.insetBy(line, line), radius);
  cairo_set_line_width(cr, line);
  setSourceColor(cr, stroke);
  cairo_stroke(cr);
  if (isHighlighted()) {
    // The outline is centred 2 in and reaches 3; the fill starts at 5, leaving a gap one line
    // wide. Bold scales this to 3, 4.5 and 7.5.
    roundedRectPath(cr, b.insetBy(2.5f * line, 2.5f * line), radius);
    setSourceColor(cr, fill);
    cairo_fill(cr);
  }
}
