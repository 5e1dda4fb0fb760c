#include "platform/kit/ShapeView.h"

#include <cairo.h>

#include <algorithm>

namespace ov::kit {

void Path::setLineDash(const float* lengths, size_t count, float phase) {
  m_DashCount = lengths ? std::min(count, kMaxDashes) : 0;
  float total = 0;
  for (size_t i = 0; i < m_DashCount; ++i) {
    m_Dashes[i] = lengths[i];
    if (!(lengths[i] >= 0)) total = -1e30f;  // negative or not a number
    total += lengths[i];
  }
  // A pattern with a negative length or none above zero draws solid.
  if (!(total > 0)) m_DashCount = 0;
  m_DashPhase = phase;
}

bool Path::operator==(const Path& other) const {
  return m_Elements == other.m_Elements && m_DashCount == other.m_DashCount && m_DashPhase == other.m_DashPhase &&
         std::equal(m_Dashes.begin(), m_Dashes.begin() + m_DashCount, other.m_Dashes.begin());
}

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
    cairo_fill_preserve(cr);
  }
  if (!m_Stroke.isClear() && m_LineWidth > 0) {
    double dashes[Path::kMaxDashes];
    for (size_t i = 0; i < m_Path.dashCount(); ++i) dashes[i] = m_Path.dashes()[i];
    cairo_set_dash(cr, dashes, static_cast<int>(m_Path.dashCount()), m_Path.dashPhase());
    cairo_set_line_width(cr, m_LineWidth);
    setSourceColor(cr, m_Stroke);
    cairo_stroke_preserve(cr);
  }
  cairo_new_path(cr);
}

}  // namespace ov::kit
