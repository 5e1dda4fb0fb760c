#pragma once
// Read-only text that scrolls: the text is laid out for the view's width
// (less the insets) in one content view as tall as the text.

#include <string>

#include "platform/kit/Font.h"
#include "platform/kit/ScrollView.h"

namespace ov::kit {

class Label;

class TextView : public ScrollView {
 public:
  explicit TextView(Rect frame = {});

  const std::string& text() const;
  void setText(const std::string& text);
  void setFont(const Font& font);
  void setTextColor(Color c);
  EdgeInsets textInsets() const { return m_Insets; }
  void setTextInsets(EdgeInsets insets);
  // Scrolls back to the start of the text.
  void scrollToTop() { setContentOffset({0, 0}); }

  void layoutSubviews() override;

 private:
  void relayout();
  std::shared_ptr<Label> m_Label;
  EdgeInsets m_Insets{8, 5, 8, 5};
};

}  // namespace ov::kit
