#pragma once
// A view that shows text: font, colour, alignment, an optional shadow, one or
// more lines (word wrapped), and shrinking a single line to fit its width.
// The text is centred vertically in the bounds.

#include <optional>
#include <string>

#include "platform/kit/Font.h"
#include "platform/kit/View.h"

namespace ov::kit {

class Label : public View {
 public:
  explicit Label(Rect frame = {});

  const std::string& text() const { return m_Text; }
  void setText(const std::string& text);
  const Font& font() const { return m_Font; }
  void setFont(const Font& font);
  Color textColor() const { return m_TextColor; }
  void setTextColor(Color c);
  // While highlighted (a table row held down) the text is drawn in the
  // highlighted colour, when one is set; the text colour stays as it was.
  std::optional<Color> highlightedTextColor() const { return m_HighlightedTextColor; }
  void setHighlightedTextColor(std::optional<Color> c);
  bool isHighlighted() const { return m_Highlighted; }
  void setHighlighted(bool on);
  TextAlignment alignment() const { return m_Alignment; }
  void setAlignment(TextAlignment a);
  // 0: as many lines as the text needs.
  int numberOfLines() const { return m_Lines; }
  void setNumberOfLines(int n);
  Color shadowColor() const { return m_ShadowColor; }
  Point shadowOffset() const { return m_ShadowOffset; }
  void setShadow(Color c, Point offset);
  // A single line wider than the label is drawn smaller, down to the factor.
  bool adjustsFontSizeToFitWidth() const { return m_Shrink; }
  float minimumScaleFactor() const { return m_MinScale; }
  void setAdjustsFontSizeToFitWidth(bool on, float minimumScaleFactor = 0);
  // The font size used to draw now (smaller than the font's when shrunk).
  float drawnFontSize() const;

  // The size of the text laid out in the given width (label's width when <= 0).
  Size textSize(float width = 0) const;
  // Sets the height to the height of the text laid out in the current width;
  // the origin and the width stay.
  void autoHeight();

  bool drawsContent() const override { return true; }
  void draw(cairo_t* cr) const override;

 private:
  std::string m_Text;
  Font m_Font = Font::system(17);
  Color m_TextColor = Color::black();
  std::optional<Color> m_HighlightedTextColor;
  bool m_Highlighted = false;
  TextAlignment m_Alignment = TextAlignment::Left;
  int m_Lines = 1;
  Color m_ShadowColor = Color::clear();
  Point m_ShadowOffset{0, -1};
  bool m_Shrink = false;
  float m_MinScale = 0;
};

}  // namespace ov::kit
