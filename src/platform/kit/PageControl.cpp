#include "platform/kit/PageControl.h"

#include <cairo.h>

#include <algorithm>
#include <numbers>

namespace ov::kit {

PageControl::PageControl(Rect frame) : View(frame) {}

void PageControl::setNumberOfPages(int pages) {
  pages = std::max(pages, 0);
  if (pages == m_Pages) return;
  m_Pages = pages;
  m_Current = std::clamp(m_Current, 0, std::max(m_Pages - 1, 0));
  setNeedsDisplay();
}

void PageControl::setCurrentPage(int page) {
  page = std::clamp(page, 0, std::max(m_Pages - 1, 0));
  if (page == m_Current) return;
  m_Current = page;
  setNeedsDisplay();
}

void PageControl::setPageIndicatorColor(Color c) {
  if (c == m_DotColor) return;
  m_DotColor = c;
  setNeedsDisplay();
}

void PageControl::setCurrentPageIndicatorColor(Color c) {
  if (c == m_CurrentColor) return;
  m_CurrentColor = c;
  setNeedsDisplay();
}

Point PageControl::dotCenter(int page) const {
  const float pitch = kDotDiameter + kDotSpacing;
  const float row = m_Pages * kDotDiameter + std::max(m_Pages - 1, 0) * kDotSpacing;
  return {(width() - row) / 2 + kDotDiameter / 2 + page * pitch, height() / 2};
}

void PageControl::draw(cairo_t* cr) const {
  for (int i = 0; i < m_Pages; ++i) {
    const Point c = dotCenter(i);
    cairo_new_sub_path(cr);
    cairo_arc(cr, c.x, c.y, kDotDiameter / 2, 0, 2 * std::numbers::pi);
    setSourceColor(cr, i == m_Current ? m_CurrentColor : m_DotColor);
    cairo_fill(cr);
  }
}

}  // namespace ov::kit
