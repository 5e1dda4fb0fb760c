#pragma once
// An entry of the news ticker (OVTickerView): the separator picture and a
// headline or a source's name. Main thread only.

#include <optional>
#include <string>

#include "platform/kit/Bitmap.h"
#include "platform/kit/Control.h"
#include "platform/kit/Font.h"

// One entry: the separator picture and the title, in the font all entries
// share (system 15, bold 15 from the first header on). A tap posts
// "newsItemSelected" {"newsfeedTitle", "URL" when it has a link}.
class OVTickerItemView final : public ov::kit::Control {
 public:
  static constexpr float kHeight = 26;
  static constexpr float kTitleX = 18;
  static constexpr float kExtraWidth = 28;

  // The colours of a source's header and of a headline: the user's UI
  // colours 37 and 36, or a plain grey when there is none.
  static ov::kit::Color headerColor();
  static ov::kit::Color headlineColor();

  explicit OVTickerItemView(ov::kit::Rect frame = {});
  // Stores the three and takes the frame (0, 0, entry width, 26).
  void setTitle(const std::string& title, const std::optional<std::string>& url, ov::kit::Bitmap::Ptr image);
  void setColor(ov::kit::Color color);
  // Every entry is drawn and measured in bold from now on.
  static void setFontToBold();
  static const ov::kit::Font& font();
  static void resetFontForTesting();
  // The title's width in the shared font, and that plus 28.
  float getTitleWidth() const;
  float getWidth() const { return getTitleWidth() + kExtraWidth; }
  void clickedOnItem();

  const std::string& title() const { return m_Title; }
  const std::optional<std::string>& url() const { return m_URL; }
  ov::kit::Color color() const { return m_HeadlineColor; }

  bool drawsContent() const override { return true; }
  void draw(cairo_t* cr) const override;

 private:
  std::string m_Title;
  std::optional<std::string> m_URL;
  ov::kit::Bitmap::Ptr m_Image;
  ov::kit::Color m_HeadlineColor;
};
