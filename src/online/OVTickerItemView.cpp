/*
 * Draws one ticker entry and reports taps on it. Title, width and drawing all depend on one font
 * shared by every entry, so a switch to bold changes what getWidth returns for entries that
 * already exist; whoever lays them out has to measure after the switch. A tap ends in
 * clickedOnItem, which posts the entry's title and link as a notification.
 */
#include "online/OVTickerItemView.h"

#include <pango/pangocairo.h>

#include "core/OVNotificationName.h"
#include "info/OVInfoStyle.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

ov::kit::Font& sharedFont() {
  static ov::kit::Font font = ov::kit::Font::system(15);
  return font;
}

constexpr ov::kit::Color kNoUIColor{0.8f, 0.8f, 0.8f, 1};

}  // namespace

ov::kit::Color OVTickerItemView::headerColor() { return OVInfoStyle::ui(37, kNoUIColor); }

ov::kit::Color OVTickerItemView::headlineColor() { return OVInfoStyle::ui(36, kNoUIColor); }

OVTickerItemView::OVTickerItemView(ov::kit::Rect frame) : Control(frame), m_HeadlineColor(headlineColor()) {
  // Serves touches that reach the entry itself. OVTickerView answers hit tests with itself and
  // calls clickedOnItem directly.
  addTarget(ov::kit::ControlEvent::TouchUpInside, [this](ov::kit::Control&) { clickedOnItem(); });
}

void OVTickerItemView::setTitle(const std::string& title, const std::optional<std::string>& url,
                                ov::kit::Bitmap::Ptr image) {
  m_Title = title;
  m_URL = url;
  m_Image = std::move(image);
  // Places the entry at the origin with the width of the new title in the present font; the ticker
  // moves and measures it again afterwards.
  setFrame({0, 0, getWidth(), kHeight});
  setNeedsDisplay();
}

void OVTickerItemView::setColor(ov::kit::Color color) {
  m_HeadlineColor = color;
  setNeedsDisplay();
}

void OVTickerItemView::setFontToBold() { sharedFont() = ov::kit::Font::boldSystem(15); }
const ov::kit::Font& OVTickerItemView::font() { return sharedFont(); }
void OVTickerItemView::resetFontForTesting() { sharedFont() = ov::kit::Font::system(15); }

float OVTickerItemView::getTitleWidth() const { return ov::kit::measureText(m_Title, font(), 0, 1, false).width; }

void OVTickerItemView::clickedOnItem() {
  ov::Dict payload{{"newsfeedTitle", m_Title}};
  if (m_URL) payload["URL"] = *m_URL;  // headers have no link
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::newsItemSelected, std::move(payload));
}

void OVTickerItemView::draw(cairo_t* cr) const {
  // The separator at (0, 0, 6, 12) and the title from (18, -4), as laid out,
  // all 4 points lower: a view's picture holds only what lies inside it.
  constexpr double kDown = 4;
  if (m_Image && m_Image->size().width > 0 && m_Image->size().height > 0) {
    cairo_save(cr);
    cairo_translate(cr, 0, kDown);
    // Both scales together bring the surface's pixels to 6 by 12 points. A picture of 12 by 24
    // points at scale 2 has 24 by 48 pixels: 6/12 times 1/2 is 0.25, and 24 times 0.25 is 6.
    cairo_scale(cr, 6.0 / m_Image->size().width, 12.0 / m_Image->size().height);
    cairo_scale(cr, 1.0 / m_Image->scale(), 1.0 / m_Image->scale());
    cairo_set_source_surface(cr, m_Image->surface(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
  }
  const float titleWidth = getTitleWidth();
  PangoLayout* layout =
      ov::kit::makeLayout(cr, m_Title, font(), titleWidth + 1, 1, ov::kit::TextAlignment::Left, false);
  cairo_save(cr);
  // With kDown the title starts at y 0. Layout and clip get one point more than the measured
  // width, so rounding does not cut the last letter.
  cairo_rectangle(cr, kTitleX, -4 + kDown, titleWidth + 1, kHeight);
  cairo_clip(cr);
  ov::kit::setSourceColor(cr, m_HeadlineColor);
  cairo_move_to(cr, kTitleX, -4 + kDown);
  pango_cairo_show_layout(cr, layout);
  cairo_restore(cr);
  g_object_unref(layout);
}
