/*
 * Supplies the information screens with colours, header parts and icons drawn in code. The header,
 * its button and the label highlight take their colours through ui(), which asks the preference
 * store at the moment of the call; these builders do not follow a later change of the store.
 * Nothing is kept between calls, and the caller owns what it gets back.
 */
#include "info/OVInfoStyle.h"

#include <cairo.h>

#include <cmath>

#include "catalogue/SkyObject.h"
#include "core/OVPrefs.h"
#include "core/OVThemeManager.h"
#include "platform/foundation/Localization.h"
#include "platform/kit/Bitmap.h"
#include "platform/kit/ImageView.h"

namespace OVInfoStyle {

ov::kit::Color ui(int id, ov::kit::Color fallback) {
  const std::optional<OVColor> c = OVPrefs::getObject().getColor(id);
  return c ? OVThemeManager::toKit(*c) : fallback;
}

ov::kit::Color theme(int id, float alpha) { return OVThemeManager::getObject().getColorForTheme(id, alpha); }

void highlightLabels(bool on, std::initializer_list<ov::kit::Label*> labels) {
  for (ov::kit::Label* label : labels) {
    if (!label) continue;
    label->setHighlightedTextColor(ui(17, ov::kit::Color::white(1)));
    label->setHighlighted(on);
  }
}

Header makeHeader(float width) {
  Header h;
  h.view = ov::kit::View::make(ov::kit::Rect{0, 0, width, 25});
  h.view->setAutoresizingMask(ov::kit::FlexibleWidth);
  h.view->setBackgroundColor(ui(1, ov::kit::Color::rgba(0.12f, 0.14f, 0.22f)));
  const std::string image = OVPrefs::getObject().getImage(1);
  // Without an image name, or when no bitmap is found for it, the bar keeps its plain colour. The
  // picture is added before the label so that it lies behind the title.
  if (auto bitmap = image.empty() ? nullptr : ov::kit::Bitmap::named(image)) {
    auto iv = ov::kit::View::make<ov::kit::ImageView>(bitmap, h.view->bounds());
    iv->setAutoresizingMask(ov::kit::FlexibleSize);
    h.view->addSubview(iv);
  }
  // The title starts at 10 and leaves 110 points free at the right for buttons: in a bar 320 wide
  // it is 200 wide and ends at 210.
  h.label = ov::kit::View::make<ov::kit::Label>(ov::kit::Rect{10, 0, width - 120, 25});
  h.label->setFont(ov::kit::Font::boldSystem(15));
  h.label->setTextColor(ui(4, ov::kit::Color::white(0.95f)));
  h.view->addSubview(h.label);
  return h;
}

std::shared_ptr<ov::kit::Button> makeHeaderButton(const std::string& title, ov::kit::Rect frame) {
  auto b = ov::kit::View::make<ov::kit::Button>(frame);
  b->setTitle(title);
  b->setFont(ov::kit::Font::boldSystem(15));
  b->setTitleColor(ui(3, ov::kit::Color::rgba(0.55f, 0.75f, 1)));
  // A flexible left margin keeps the button at the right end when the header grows wider.
  b->setAutoresizingMask(ov::kit::FlexibleLeftMargin);
  return b;
}

ov::kit::Bitmap::Ptr starPicture(float side, bool solid) {
  return ov::kit::Bitmap::draw({side, side}, 2, [side, solid](cairo_t* cr) {
    const double c = side / 2.0;
    // Ten corners, 36 degrees apart, alternate between the outer and inner radius, starting at the
    // top because y grows downwards. For side 30 the radii are 12.9 and 5.4.
    for (int i = 0; i < 10; ++i) {
      const double r = (i % 2 ? 0.18 : 0.43) * side;
      const double a = -M_PI / 2 + i * M_PI / 5;
      (i ? cairo_line_to : cairo_move_to)(cr, c + r * std::cos(a), c + 0.5 + r * std::sin(a));
    }
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    if (solid) {
      cairo_fill(cr);
    } else {
      cairo_set_line_width(cr, 2);
      cairo_stroke(cr);
    }
  });
}

ov::kit::Bitmap::Ptr lockPicture(float side) {
  return ov::kit::Bitmap::draw({side, side}, 2, [side](cairo_t* cr) {
    const double u = side / 30.0;
    // The shape is laid out on a 30 x 30 grid and scaled to the side, line width included: at side
    // 60 the 2.5 line is drawn 5 wide.
    cairo_scale(cr, u, u);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_set_line_width(cr, 2.5);
    // The arc runs over the top from (9.5, 12) to (20.5, 12). Both legs then go down to y = 15,
    // where the filled body begins.
    cairo_arc(cr, 15, 12, 5.5, M_PI, 2 * M_PI);
    cairo_line_to(cr, 20.5, 15);
    cairo_move_to(cr, 9.5, 15);
    cairo_line_to(cr, 9.5, 12);
    cairo_stroke(cr);
    ov::kit::roundedRectPath(cr, {7, 15, 16, 11}, 2);
    cairo_fill(cr);
  });
}

std::optional<std::string> text(const ObjectRecord& record, const char* key) {  // offered
  return skyTextOf(record, key);
}

std::string textOrNA(const ObjectRecord& record, const char* key) {  // offered
  auto t = text(record, key);
  return t && !t->empty() ? *t : ov::localized("n/a");
}

}  // namespace OVInfoStyle
