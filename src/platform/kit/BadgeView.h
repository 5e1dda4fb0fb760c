#pragma once
// A small round badge with a short text (a count, a number): the badge's
// fill, an outline and the text's colour and font. As wide as its text
// needs in the "fit" width mode, never narrower than it is high.

#include <memory>
#include <string>

#include "platform/kit/View.h"

namespace ov::kit {

class Label;
struct Font;

class BadgeView : public View {
 public:
  enum WidthMode { FixedWidth = 0, FitWidth = 1 };
  explicit BadgeView(Rect frame = {});

  void setText(const std::string& text);
  const std::string& text() const;
  void setBadgeColor(Color c) { setBackgroundColor(c); }
  void setTextColor(Color c);
  void setFont(const Font& font);
  void setOutline(float width, Color c);
  void setWidthMode(WidthMode mode);
  void layoutSubviews() override;

 private:
  void fit();
  std::shared_ptr<Label> m_Label;
  WidthMode m_Mode = FixedWidth;
};

}  // namespace ov::kit
