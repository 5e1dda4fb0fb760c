/*
 * Draws the mini window's upper layer and limits how often it is redrawn. A change of the
 * look-angle model refreshes the bodies, flattens everything that can move into a list of floats
 * (snapshot) and compares it with the list saved by the last draw. Only a difference of
 * kMoveThreshold or more, or a different length, asks for a new picture. The window's size comes
 * from m_UserData, which the drawing, the layout and the snapshot all read, so a new size has to
 * go through setUserData.
 */
#include "info/OVMiniWhatsUpView.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>

#include "core/OVNotificationName.h"
#include "info/OVMiniWhatsUpModels.h"
#include "info/OVViewpointManagerBridge.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Singleton.h"
#include "platform/kit/Font.h"
#include "platform/kit/ImageView.h"

namespace {

using ov::kit::Color;
using ov::kit::Font;
using ov::kit::Point;

const Color kMarkerText = Color::rgba(0.25f, 0.5f, 0.76f, 1);

// Text centred on a point, over a soft offset shadow (the marker text style).
void centredText(cairo_t* cr, const std::string& text, const Font& font, Point centre, Point shadowOffset,
                 double shadowAlpha) {
  PangoLayout* layout = ov::kit::makeLayout(cr, ov::localized(text), font, 0, 1, ov::kit::TextAlignment::Left, false);
  int w = 0, h = 0;
  pango_layout_get_pixel_size(layout, &w, &h);
  // The measured size is in whole pixels; halving it as a double keeps odd sizes centred, so a
  // width of 15 moves the text left by 7.5.
  const double x = centre.x - w / 2.0, y = centre.y - h / 2.0;
  // A soft shadow: the text spread over a small square at a low opacity
  // each (the drawing has no blur).
  cairo_set_source_rgba(cr, 0, 0, 0, shadowAlpha / 9);
  // Nine copies on a 3 by 3 grid, 2.5 points apart. With a shadowAlpha of 0.6 each has about
  // 0.067, and where all nine overlap they build up to about 0.46.
  for (int i = -1; i <= 1; ++i) {
    for (int j = -1; j <= 1; ++j) {
      cairo_move_to(cr, x + shadowOffset.x + 2.5 * i, y + shadowOffset.y + 2.5 * j);
      pango_cairo_show_layout(cr, layout);
    }
  }
  ov::kit::setSourceColor(cr, kMarkerText);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
}

}  // namespace

// All measures follow the side: for 14 points the arms start 2.8 from the edges and the line is
// 1.96 thick. The opacity multiplies the colour's own alpha.
ov::kit::Bitmap::Ptr makeCloseCross(float side, Color colour, float opacity) {
  return ov::kit::Bitmap::draw({side, side}, 2, [&](cairo_t* cr) {
    const double inset = side * 0.2;
    cairo_set_line_width(cr, side * 0.14);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_source_rgba(cr, colour.red, colour.green, colour.blue, colour.alpha * opacity);
    cairo_move_to(cr, inset, inset);
    cairo_line_to(cr, side - inset, side - inset);
    cairo_move_to(cr, side - inset, inset);
    cairo_line_to(cr, inset, side - inset);
    cairo_stroke(cr);
  });
}

std::shared_ptr<OVMiniWhatsUpView> OVMiniWhatsUpView::shared() { return ov::Singleton<OVMiniWhatsUpView>::getShared(); }

// Takes the instance out of the singleton first and then detaches it, so that no parent view goes
// on showing the old one.
void OVMiniWhatsUpView::resetForTesting() {
  if (std::shared_ptr<OVMiniWhatsUpView> old = ov::Singleton<OVMiniWhatsUpView>::take()) old->removeFromSuperview();
}

// The frame and the UserData start with the same 400 by 200, and setUserData later replaces both
// together.
OVMiniWhatsUpView::OVMiniWhatsUpView()
    : ov::kit::View({0, 0, 400, 200}),
      m_LookAngle(std::make_shared<LookAngleModel>()),
      m_SolarSystem(std::make_unique<SolarSystem>()),
      m_UserData(std::make_shared<UserData>(400, 200)) {
  setBackgroundColor(Color::clear());
  m_CloseButton = std::make_shared<ov::kit::Button>(ov::kit::Rect{13, 13, 14, 14});
  m_CloseButton->setImage(makeCloseCross(14, accentBlue(), 0.6f));
  m_CloseButton->addTarget(ov::kit::ControlEvent::TouchUpInside, [this](ov::kit::Control&) { closeWindow(); });
  addSubview(m_CloseButton);
  m_LegendButton = std::make_shared<ov::kit::Button>(ov::kit::Rect{325, 0, 75, 25});
  m_LegendButton->setTitle(ov::localized("Legend"));
  m_LegendButton->setFont(Font::named("Futura", 15));
  m_LegendButton->setTitleColor(kMarkerText);
  m_LegendButton->addTarget(ov::kit::ControlEvent::TouchUpInside, [this](ov::kit::Control&) { showLegend(); });
  addSubview(m_LegendButton);
  // Subscribed last, because lookAngleChanged uses the solar system and the user data, which must
  // exist by then.
  m_LookAngleSubscription = m_LookAngle->subscribe([this] { lookAngleChanged(); });
}

// The argument must not be null, as it is read at once. The frame's origin is kept and only its
// size changes.
void OVMiniWhatsUpView::setUserData(std::shared_ptr<UserData> userData) {
  m_UserData = std::move(userData);
  setFrame({frame().x, frame().y, static_cast<float>(m_UserData->windowWidth),
            static_cast<float>(m_UserData->windowHeight)});
  // An empty list differs in length from any snapshot, so a look-angle change that comes before
  // the next draw also counts as a change.
  m_Drawn.clear();
  setNeedsLayout();
  setNeedsDisplay();
}

void OVMiniWhatsUpView::layoutSubviews() {
  const float w = static_cast<float>(m_UserData->windowWidth);
  // Centres the 14 point button on (20, 20), the same place the constructor gives it.
  m_CloseButton->setFrame({20 - 7, 20 - 7, 14, 14});
  m_LegendButton->setFrame({w - 75, 0, 75, 25});
}

void OVMiniWhatsUpView::closeWindow() {
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::overviewOff);
  m_LookAngle->stop();
}

void OVMiniWhatsUpView::showLegend() {
  ov::NotificationCenter::defaultCenter().post(OVNotificationName::overviewLegendOn);
}

// The model's offsets count from the middle of the window: in a 400 by 200 window, offsets of 50
// and -20 put the centre at (250, 80).
Point OVMiniWhatsUpView::circleCentre() const {
  return {static_cast<float>(0.5 * m_UserData->windowWidth + m_LookAngle->AZScaledToWindow),
          static_cast<float>(0.5 * m_UserData->windowHeight + m_LookAngle->ElScaledToWindow)};
}

// Writes five values for the circle and the hemisphere, then two for each body, so nine bodies
// make 23. The vector is overwritten in place, which avoids a new allocation on each clock tick.
void OVMiniWhatsUpView::snapshot(std::vector<float>& out) const {
  const Point c = circleCentre();
  size_t n = 0;
  auto put = [&](float v) {
    if (n < out.size()) {
      out[n] = v;
    } else {
      out.push_back(v);  // the first snapshot only
    }
    ++n;
  };
  put(c.x);
  put(c.y);
  put(static_cast<float>(circleDiameter()));
  // The two flags are stored as 0 or 1000, so that a flip is far above the movement threshold and
  // needs no comparison of its own.
  put(isSouthernView() ? 1000.0f : 0.0f);
  put(OVViewpointManagerBridge::getObject().isLatitudeNorth() ? 1000.0f : 0.0f);
  for (const solarSystemObject& o : m_SolarSystem->solarSystemObjects()) {
    const Point p = m_UserData->windowPoint(o.az, o.el, 0);
    put(p.x);
    put(p.y);
  }
  out.resize(n);
}

void OVMiniWhatsUpView::lookAngleChanged() {
  // Must come before the snapshot, which would otherwise compare the bodies' previous places.
  m_SolarSystem->refresh();
  snapshot(m_Now);
  m_LastChangeRedrew = m_Now.size() != m_Drawn.size();
  // Runs only when the lengths match, which keeps the index inside m_Drawn, and ends at the first
  // value that moved enough.
  for (size_t i = 0; !m_LastChangeRedrew && i < m_Now.size(); ++i) {
    if (std::fabs(m_Now[i] - m_Drawn[i]) >= kMoveThreshold) m_LastChangeRedrew = true;
  }
  if (m_LastChangeRedrew) setNeedsDisplay();
}

void OVMiniWhatsUpView::draw(cairo_t* cr) const {
  // Saves what this picture shows as the reference for lookAngleChanged. Leaving it out would make
  // later changes compare with an old picture.
  snapshot(const_cast<OVMiniWhatsUpView*>(this)->m_Drawn);
  const UserData& u = *m_UserData;
  const double w = u.windowWidth, h = u.windowHeight;
  if (solidBackground) {
    // The gradient starts at the bottom edge, so the brighter blue lies there and darkens upwards.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, h, 0, 0);
    cairo_pattern_add_color_stop_rgb(p, 0, 0, 0.35, 0.7);
    cairo_pattern_add_color_stop_rgb(p, 1, 0, 0.1, 0.15);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
  }
  // The field-of-view circle.
  const Point c = circleCentre();
  cairo_set_line_width(cr, 1.5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo_set_miter_limit(cr, 10);
  cairo_set_source_rgba(cr, 0.5, 0.5, 0.2, 0.9);
  // Clears any current point; cairo_arc would otherwise join it to the circle with a straight
  // line.
  cairo_new_path(cr);
  cairo_arc(cr, c.x, c.y, circleDiameter() / 2, 0, 2 * M_PI);
  cairo_stroke(cr);
  // Elevation lines at 0, 30 and 60 degrees, with a faint shadow.
  for (int pass = 0; pass < 2; ++pass) {
    for (double el : {0.0, 0.52, 1.04}) {
      // The first pass is the shadow, one point lower and two to the right; the second draws the
      // lines over it. In degrees, 0.52 and 1.04 radians are about 29.8 and 59.6.
      const double y = u.windowPoint(0, el, 0).y + (pass == 0 ? 1 : 0);
      cairo_move_to(cr, pass == 0 ? 2 : 0, y);
      cairo_line_to(cr, w + (pass == 0 ? 2 : 0), y);
    }
    if (pass == 0) {
      cairo_set_source_rgba(cr, 0, 0, 0, 0.1);
    } else {
      cairo_set_source_rgba(cr, 0, 0.5, 0.76, 0.5);
    }
    cairo_stroke(cr);
  }
  // Compass letters on the horizon.
  const Font large = Font::named("Futura", 24);
  const Point shadowLarge{10, 10};  // the marker text style's shadow
  // Azimuth 0 is north, 1.57 east, 3.141 south and 4.719 west. Only one of S and N is drawn,
  // chosen by the observer's latitude, which is why snapshot records that flag too.
  if (OVViewpointManagerBridge::getObject().isLatitudeNorth()) {
    centredText(cr, "S", large, u.windowPoint(3.141, 0, 0), shadowLarge, 0.6);
  } else {
    centredText(cr, "N", large, u.windowPoint(0, 0, 0), shadowLarge, 0.6);
  }
  centredText(cr, "E", large, u.windowPoint(1.57, 0, 0), shadowLarge, 0.6);
  centredText(cr, "W", large, u.windowPoint(4.719, 0, 0), shadowLarge, 0.6);
  // Elevation labels at the right edge.
  const Font small = Font::named("Futura", 15);
  centredText(cr, "0°", small, u.sidePoint(WindowSide::right, -17, 0), shadowLarge, 0.6);
  centredText(cr, "30°", small, u.sidePoint(WindowSide::right, -17, 0.524), shadowLarge, 0.6);
  centredText(cr, "60°", small, u.sidePoint(WindowSide::right, -17, 1.05), shadowLarge, 0.6);
  // The bodies.
  for (const solarSystemObject& o : m_SolarSystem->solarSystemObjects()) {
    if (!o.image) continue;
    const Point p = u.windowPoint(o.az, o.el, 0);
    // Half the image's size times the body's scale: an image 40 points wide with scale 0.5 is
    // drawn 10 points wide.
    const double side = o.image->size().width * o.scale * 0.5;
    const double sideH = o.image->size().height * o.scale * 0.5;
    // A width of zero would give cairo_scale a matrix that cannot be inverted and put the context
    // into an error state, which stops all later drawing.
    if (side <= 0) continue;
    const int pw = cairo_image_surface_get_width(o.image->surface());
    const int ph = cairo_image_surface_get_height(o.image->surface());
    cairo_save(cr);
    cairo_translate(cr, p.x - side / 2 + 2, p.y - sideH / 2 + 1);
    // The mask is measured in surface pixels, so it is scaled down to the icon's size in points:
    // 80 pixels into 10 points gives 0.125. Black through the icon's alpha makes a shadow of the
    // same shape, two points right and one down.
    cairo_scale(cr, side / pw, sideH / ph);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.2);
    cairo_mask_surface(cr, o.image->surface(), 0, 0);
    cairo_restore(cr);
    ov::kit::drawBitmap(cr, *o.image,
                        {static_cast<float>(p.x - side / 2), static_cast<float>(p.y - sideH / 2),
                         static_cast<float>(side), static_cast<float>(sideH)});
  }
}
