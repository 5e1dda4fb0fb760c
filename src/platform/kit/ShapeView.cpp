/*
 * Draws a path of straight segments with cairo, the fill first and the stroke over it. Each setter
 * returns early on an equal value, so only a real change asks for a redraw.
 */
#include "platform/kit/ShapeView.h"

#include <cairo.h>

namespace ov::kit {

ShapeView::ShapeView(Rect frame) : View(frame) { setUserInteractionEnabled(false); }

void ShapeView::setPath(const Path& path) {
  if (path == m_Path) return;
  m_Path = path;  // copy assignment keeps the storage it has
  setNeedsDisplay();
}

void ShapeView::setStrokeColor(Color c) {
  if (c == m_Stroke) return;
  m_Stroke = c;
  setNeedsDisplay();
}

void ShapeView::setFillColor(Color c) {
  if (c == m_Fill) return;
  m_Fill = c;
  setNeedsDisplay();
}

void ShapeView::setLineWidth(float w) {
  if (w == m_LineWidth) return;
  m_LineWidth = w;
  setNeedsDisplay();
}

void ShapeView::draw(cairo_t* cr) const {
  if (m_Path.isEmpty()) return;
  for (const Path::Element& e : m_Path.elements()) {
    if (e.moveTo)
      cairo_move_to(cr, e.point.x, e.point.y);
    else
      cairo_line_to(cr, e.point.x, e.point.y);
  }
  if (!m_Fill.isClear()) {
    setSourceColor(cr, m_Fill);
    // Keeps the path in the context, since the stroke below draws the same segments.
    cairo_fill_preserve(cr);
  }
  if (!m_Stroke.isClear() && m_LineWidth > 0) {
    double dashes[Path::kMaxDashes];
    for (size_t i = 0; i < m_Path.dashCount(); ++i) dashes[i] = m_Path.dashes()[i];
    // A count of zero turns dashing off, so a path without dashes gets a solid line.
    cairo_set_dash(cr, dashes, static_cast<int>(m_Path.dashCount()), m_Path.dashPhase());
    cairo_set_line_width(cr, m_LineWidth);
    setSourceColor(cr, m_Stroke);
    cairo_stroke_preserve(cr);
  }
  cairo_new_path(cr);
}

}  // namespace ov::kit
