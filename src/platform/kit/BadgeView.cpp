/*
 * Wraps one centred label and sends text, font and mode changes through a single sizing step,
 * which sets the width in fit mode and then rounds the ends to half the height.
 */
#include "platform/kit/BadgeView.h"

#include <algorithm>

#include "platform/kit/Label.h"

namespace ov::kit {

BadgeView::BadgeView(Rect frame) : View(frame) {
  m_Label = std::make_shared<Label>(Rect{0, 0, frame.width, frame.height});
  m_Label->setAlignment(TextAlignment::Center);
  m_Label->setAutoresizingMask(FlexibleSize);
  m_Label->setUserInteractionEnabled(false);
  addSubview(m_Label);
  setCornerRadius(frame.height / 2);
}

void BadgeView::setText(const std::string& text) {
  m_Label->setText(text);
  fit();
}

const std::string& BadgeView::text() const { return m_Label->text(); }

void BadgeView::setTextColor(Color c) { m_Label->setTextColor(c); }

void BadgeView::setFont(const Font& font) {
  m_Label->setFont(font);
  fit();
}

void BadgeView::setOutline(float width, Color c) {
  setBorderWidth(width);
  setBorderColor(c);
}

void BadgeView::setWidthMode(WidthMode mode) {
  m_Mode = mode;
  fit();
}

void BadgeView::fit() {
  if (m_Mode == FitWidth) {
    // The extra half height leaves room for the rounded ends: at height 20, text 30 wide gives 40,
    // while text 6 wide gives 16 and is raised to 20.
    const float w = std::max(height(), m_Label->textSize(1000).width + height() / 2);
    if (w != width()) setWidth(w);
  }
  setCornerRadius(height() / 2);
}

void BadgeView::layoutSubviews() { setCornerRadius(height() / 2); }

}  // namespace ov::kit
