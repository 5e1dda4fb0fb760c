/*
 * Keeps one label sized to its text and inset from the view's edges, and re-measures it whenever
 * text, font, insets or view size change.
 */
#include "platform/kit/TextView.h"

#include "platform/kit/Label.h"

namespace ov::kit {

TextView::TextView(Rect frame) : ScrollView(frame) {
  m_Label = View::make<Label>();
  m_Label->setNumberOfLines(0);
  // Touches landing on the text must reach this scroll view, its superview.
  m_Label->setPassesTouchesToSuperview(true);
  addSubview(m_Label);
  relayout();
}

const std::string& TextView::text() const { return m_Label->text(); }

void TextView::setText(const std::string& text) {
  m_Label->setText(text);
  relayout();
}

void TextView::setFont(const Font& font) {
  m_Label->setFont(font);
  relayout();
}

void TextView::setTextColor(Color c) { m_Label->setTextColor(c); }

void TextView::setTextInsets(EdgeInsets insets) {
  m_Insets = insets;
  relayout();
}

void TextView::layoutSubviews() { relayout(); }

void TextView::relayout() {
  // Insets wider than the view give zero, never a negative width.
  const float w = std::max(0.0f, width() - m_Insets.left - m_Insets.right);
  const float h = m_Label->text().empty() ? 0 : m_Label->textSize(w).height;
  const Rect r{m_Insets.left, m_Insets.top, w, h};
  if (m_Label->frame() != r) m_Label->setFrame(r);
  setContentSize({width(), h + m_Insets.top + m_Insets.bottom});
  const Point hi = maximumContentOffset();
  // Shorter text can leave the old offset past the end; smaller offsets stay, so new text does not
  // scroll to the top.
  if (contentOffset().y > hi.y) setContentOffset({0, hi.y});
}

}  // namespace ov::kit
