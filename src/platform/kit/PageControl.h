#pragma once
// A row of dots, one per page, centred in the bounds; the current page's dot
// is drawn in its own colour. It only shows the position: its owner sets
// the current page as the pages move.

#include "platform/kit/View.h"

namespace ov::kit {

class PageControl : public View {
 public:
  static constexpr float kDotDiameter = 7;
  static constexpr float kDotSpacing = 9;  // between two dots

  explicit PageControl(Rect frame = {});

  int numberOfPages() const { return m_Pages; }
  void setNumberOfPages(int pages);
  int currentPage() const { return m_Current; }
  // Kept within the pages (0 when there are none).
  void setCurrentPage(int page);
  Color pageIndicatorColor() const { return m_DotColor; }
  void setPageIndicatorColor(Color c);
  Color currentPageIndicatorColor() const { return m_CurrentColor; }
  void setCurrentPageIndicatorColor(Color c);
  // The centre of a page's dot (own points).
  Point dotCenter(int page) const;

  bool drawsContent() const override { return m_Pages > 0 || View::drawsContent(); }
  void draw(cairo_t* cr) const override;

 private:
  int m_Pages = 0, m_Current = 0;
  Color m_DotColor = Color::white(1, 0.35f);
  Color m_CurrentColor = Color::white(1);
};

}  // namespace ov::kit
