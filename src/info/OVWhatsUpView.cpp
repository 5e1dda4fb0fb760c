#include "info/OVWhatsUpView.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "astro/OVAstroLib.h"
#include "astro/Units.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/OVThemeManager.h"
#include "core/OVUtilsUI.h"
#include "info/OVLunarPhaseView.h"
#include "info/OVWhatsUpConstellations.h"
#include "info/OVWhatsUpObjectsBridge.h"
#include "info/OVWhatsUpPlanetIcons.h"
#include "info/OVWhatsUpProjection.h"
#include "platform/foundation/Localization.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Font.h"
#include "skyview/OVSensorManager.h"
#include "ui/OVLabelFit.h"
#include "ui/OVStatusManager.h"
#include "ui/OVNewToolbarView.h"
#include "ui/OVTimeWidgetView.h"

namespace {

namespace N = OVNotificationName;
using ov::kit::Font;
using ov::kit::Rect;

constexpr char kToolbarImage[] = "toolbar_background_dark_blue_inverted_alpha3_horiz.png";

float currentLatitude() {
  float lat = 0, longt = 0;
  OVPrefs::getObject().getLatLong(OVLocationCurrent, lat, longt, nullptr);
  return lat;
}

void paintBitmap(cairo_t* cr, const ov::kit::Bitmap& bitmap, Rect into, double alpha, cairo_operator_t op) {
  const int pw = cairo_image_surface_get_width(bitmap.surface());
  const int ph = cairo_image_surface_get_height(bitmap.surface());
  if (pw <= 0 || ph <= 0) return;
  cairo_save(cr);
  cairo_set_operator(cr, op);
  cairo_translate(cr, into.x, into.y);
  cairo_scale(cr, into.width / pw, into.height / ph);
  cairo_set_source_surface(cr, bitmap.surface(), 0, 0);
  cairo_paint_with_alpha(cr, alpha);
  cairo_restore(cr);
}

// Text with its top-left corner at (x, y).
void drawText(cairo_t* cr, const std::string& text, const Font& font, double x, double y) {
  PangoLayout* layout = ov::kit::makeLayout(cr, text, font, 0, 1, ov::kit::TextAlignment::Left, false);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
}

// The box drawText fills with the text's first line.
Rect textBox(const std::string& text, const Font& font, double x, double y) {
  const ov::kit::Size size = ov::kit::measureText(text, font, 0, 1, false);
  return {static_cast<float>(x), static_cast<float>(y), size.width, size.height};
}

bool overlaps(const Rect& a, const Rect& b) {
  return a.x < b.maxX() && b.x < a.maxX() && a.y < b.maxY() && b.y < a.maxY();
}

void setDrawingColour(cairo_t* cr, int id, bool rgbOnly = false, double alpha = 1) {
  float r = 0, g = 0, b = 0, a = 0;
  OVPrefs::getObject().getColor(id, r, g, b, a);
  cairo_set_source_rgba(cr, r, g, b, rgbOnly ? alpha : a);
}

void setUIColour(cairo_t* cr, int id) {
  if (auto c = OVPrefs::getObject().getColor(id)) {
    cairo_set_source_rgba(cr, c->red, c->green, c->blue, c->alpha);
  } else {
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
  }
}

// The names' fonts (points).
Font bodyNameFont(bool tablet) { return Font::named("GillSans", tablet ? 18 : 14); }
Font starNameFont(bool tablet) { return Font::named("GillSans-Italic", 0.75f * (tablet ? 30 : 20)); }
Font constellationNameFont(bool tablet) { return Font::named("GillSans", tablet ? 30 : 20); }

double iconSide(const std::string& key) {
  if (key == "mercury" || key == "pluto") return 15;
  if (key == "mars" || key == "earth" || key == "venus") return 20;
  if (key == "uranus" || key == "neptune") return 24;
  if (key == "saturn") return 35;
  if (key == "comet") return 70;
  return 28;
}

}  // namespace

OVWhatsUpView::OVWhatsUpView(Rect frame) : ov::kit::View(frame) {
  m_ScreenIdiom = getDeviceClass() == OVDeviceClassNone ? OVDeviceClassTablet : getDeviceClass();
  m_Observer.observe({N::timeChangedManually, N::topDisplayBarReady, N::orientationChanged, N::showWUFromObservatory,
                      N::timeToNow, N::statusPacketUpdated, N::doneLaunching, N::locationChanged, N::nightvision},
                     [this](const ov::Notification& n) { handleNotifications(n); });
  OVWhatsUpPlanetIcons::getObject();
  m_ShowConstellations = true;
  m_ShowDSOs = true;
  m_WhatsUpFlags = kInitialFlags;
  // Read the table now, so the first draw does not wait for the file.
  OVWhatsUpObjectsBridge::getObject().getConstellations();
  m_HasShadow = m_ScreenIdiom == OVDeviceClassTablet;
  m_ShowGradient = true;
  setBackgroundColor(ov::kit::Color::black());
  createLunarPhaseView();
  createBottomToolbar();
  takeColours();
  updateUItoScreen();
}

OVWhatsUpView::~OVWhatsUpView() {
  if (m_WhatsUpClockTimer) m_WhatsUpClockTimer->invalidate();
  if (m_DateUpdateTimer) m_DateUpdateTimer->invalidate();
}

// ------------------------------------------------------------------ projection

void OVWhatsUpView::convertAzElToScreenCoords(float az, float el, float& x, float& y) const {
  double px = 0, py = 0;
  whatsup::chartPoint(az, el, currentLatitude(), width(), height(), px, py);
  x = static_cast<float>(px);
  y = static_cast<float>(py);
}

void OVWhatsUpView::convertRADecToScreenCoords(double ra, double dec, float& x, float& y) const {
  double az = 0, el = 0;
  OVWhatsUpObjectsBridge::getObject().getEquLocation(ra, dec, az, el);
  convertAzElToScreenCoords(static_cast<float>(az), static_cast<float>(el), x, y);
}

// ------------------------------------------------------------------ drawing

void OVWhatsUpView::draw(cairo_t* cr) const {
  m_DrawnSkyJD = getAstroJulianDate();
  m_DrawnPlace = currentObserver();
  m_Record.bodies.clear();
  m_Record.namedStars.clear();
  m_Record.outlineSegments = m_Record.seamLifts = m_Record.starDots = m_Record.starNames = m_Record.constellationNames =
      m_Record.namesLeftOut = m_Record.namesGivenWay = 0;
  m_Record.names.clear();
  m_Record.scaleBoxes.clear();
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
  drawBackgroundAndMarkers(cr);
  // Every name finds its place before any is drawn: the bodies' first, then
  // the stars', then the constellations', which are drawn beneath the rest.
  placeBodies();
  if (m_ShowConstellations) {
    placeStarAndConstellationNames();
    drawConstellations(cr);
  }
  // The deep-sky and comet steps draw nothing (the comet is drawn among the bodies).
  drawPlanets(cr);
}

void OVWhatsUpView::drawBackgroundAndMarkers(cairo_t* cr) const {
  const double w = width(), h = height();
  const bool night = OVPrefs::getObject().isOn(OVPrefFlag::NightVision);
  float x = 0, top = 0, horizon = 0, low = 0;
  convertAzElToScreenCoords(static_cast<float>(M_PI), static_cast<float>(M_PI / 2), x, top);
  convertAzElToScreenCoords(static_cast<float>(M_PI), 0, x, horizon);
  convertAzElToScreenCoords(static_cast<float>(M_PI), static_cast<float>(-M_PI / 4), x, low);
  if (m_ShowGradient) {
    struct Stops {
      double a[4], b[4];
    };
    // Night vision's ground (as it is now: the chart may have been made by
    // day) stays dark enough (red 0.15 at most) for its full-red names to
    // read at 4.5:1 down to the horizon.
    const Stops sky =
        night ? Stops{{0.03, 0, 0.015, 1}, {0.15, 0, 0.03, 1}} : Stops{{0, 0.03, 0.1, 1}, {0.1, 0.3, 0.5, 1}};
    const Stops ground =
        night ? Stops{{0.03, 0, 0.015, 1}, {0.15, 0, 0.03, 1}} : Stops{{0, 0.05, 0.05, 1}, {0, 0, 0.35, 1}};
    // Not extended beyond the stops: each band only between its two points.
    auto band = [&](const Stops& s, double y0, double y1) {
      cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
      cairo_pattern_add_color_stop_rgba(p, 0, s.a[0], s.a[1], s.a[2], s.a[3]);
      cairo_pattern_add_color_stop_rgba(p, 1, s.b[0], s.b[1], s.b[2], s.b[3]);
      cairo_set_source(cr, p);
      cairo_rectangle(cr, 0, std::min(y0, y1), w, std::fabs(y1 - y0));
      cairo_fill(cr);
      cairo_pattern_destroy(p);
    };
    band(sky, top - 20, horizon);
    band(ground, horizon, low);
  } else {
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  // Elevation lines, across the whole chart.
  for (int e = 15; e <= 75; e += 15) {
    float lx = 0, y = 0;
    convertAzElToScreenCoords(static_cast<float>(2 * M_PI), static_cast<float>(e / kDegreesPerRadian), lx, y);
    cairo_set_line_width(cr, 1);
    if (night) {
      cairo_set_source_rgba(cr, 0.5, 0, 0, 1);
    } else {
      cairo_set_source_rgba(cr, 0, 0.2, 0.5, 0.3);
    }
    cairo_move_to(cr, 0, y);
    cairo_line_to(cr, w, y);
    cairo_stroke(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.15);
    cairo_move_to(cr, 0, y - 2);
    cairo_line_to(cr, w, y);
    cairo_stroke(cr);
  }
  // Compass letters on the horizon, then the elevation labels at the right.
  const bool tablet = m_ScreenIdiom == OVDeviceClassTablet;
  const Font letters = Font::named("GillSans", tablet ? 25 : 15);
  setUIColour(cr, night ? 10 : 43);  // night vision: full red
  struct Letter {
    const char* text;
    double azimuth;
  };
  static constexpr Letter kNorth[] = {{"N", 5}, {"E", 90}, {"S", 180}, {"W", 270}, {"N", 345}};
  static constexpr Letter kSouth[] = {{"S", 185}, {"W", 270}, {"N", 0}, {"E", 90}, {"S", 172}};
  const bool north = currentLatitude() > 0;
  // Under the horizon, kept inside the chart above the bar.
  const float above = chartBottom();
  for (const Letter& l : north ? kNorth : kSouth) {
    float lx = 0, ly = 0;
    convertAzElToScreenCoords(static_cast<float>(l.azimuth / kDegreesPerRadian), 0, lx, ly);
    const std::string text = ov::localized(l.text);
    Rect box = textBox(text, letters, lx, ly + 4);
    box.x = std::min(box.x, static_cast<float>(w) - box.width);
    box.y = std::min(box.y, above - box.height);
    drawText(cr, text, letters, box.x, box.y);
    m_Record.scaleBoxes.push_back(box);
  }
  const Font small = Font::named("GillSans", tablet ? 16 : 10);
  float screenW = 0, screenH = 0;
  getScreenSize(screenW, screenH);
  if (screenW <= 0) screenW = static_cast<float>(w);
  // The elevations at the right edge; one the Moon's phase would cover is left out.
  const Rect phase = lunarPhaseArea();
  for (int e : {15, 30, 45, 60}) {
    float lx = 0, ly = 0;
    convertAzElToScreenCoords(static_cast<float>(5 / kDegreesPerRadian),
                              static_cast<float>((e + 2) / kDegreesPerRadian), lx, ly);
    const std::string text = std::to_string(e);
    const Rect box = textBox(text, small, screenW - 30, ly + (tablet ? 16 : 10));
    if ((phase.width > 0 && overlaps(box, phase)) || box.maxY() > above) continue;
    drawText(cr, text, small, box.x, box.y);
    m_Record.scaleBoxes.push_back(box);
  }
}

void OVWhatsUpView::placeBodies() const {
  OVPrefs& prefs = OVPrefs::getObject();
  const bool nakedEyeOnly = prefs.isOn(OVPrefFlag::NakedEyePlanetsOnly);
  const bool pluto = prefs.isOn(OVPrefFlag::Pluto);
  const bool names = prefs.isOn(OVPrefFlag::WhatsUpPlanetNames);
  const Font font = bodyNameFont(m_ScreenIdiom == OVDeviceClassTablet);
  m_DrawnBodies.clear();
  for (const OVWhatsUpBody& body : OVWhatsUpPlanetIcons::getObject().getArray()) {
    const std::string& key = body.searchname;
    if (nakedEyeOnly && (key == "uranus" || key == "neptune" || key == "pluto")) continue;
    if (key == "pluto" && !pluto) continue;
    double ra = 0, dec = 0;
    if (!OVWhatsUpObjectsBridge::bodyRADec(key, ra, dec)) continue;
    float x = 0, y = 0;
    convertRADecToScreenCoords(ra, dec, x, y);
    const bool sunOrMoon = key == "sun" || key == "moon";
    BodyMark mark{key, x, y, static_cast<float>(sunOrMoon ? 35 : iconSide(key)), false};
    if (names && !sunOrMoon) {
      // Right of the icon, else left of it, under it or over it: the first
      // place with room.
      const Rect right = textBox(body.name, font, x + mark.side / 2 + 5, y + 5);
      const float w = right.width, h = right.height;
      const Rect places[] = {right,
                             {x - mark.side / 2 - 5 - w, right.y, w, h},
                             {x - w / 2, y + mark.side / 2 + 2, w, h},
                             {x - w / 2, y - mark.side / 2 - 2 - h, w, h}};
      const Rect* chosen =
          std::find_if(std::begin(places), std::end(places), [&](const Rect& r) { return roomFor(r); });
      mark.labelled = placeName(body.name, chosen != std::end(places) ? *chosen : right, NameKind::Body);
    }
    m_Record.bodies.push_back(mark);
    m_DrawnBodies.push_back(&body);
  }
}

void OVWhatsUpView::placeStarAndConstellationNames() const {
  const OVWhatsUpConstellations* table = OVWhatsUpObjectsBridge::getObject().getConstellations();
  if (!table) return;
  const bool tablet = m_ScreenIdiom == OVDeviceClassTablet;
  if ((isLandscape() || tablet) && (m_WhatsUpFlags & 4)) {
    const Font font = starNameFont(tablet);
    for (const OVWhatsUpConstellation& c : table->entries()) {
      if (!c.hasOutline) continue;
      for (const OVWhatsUpStar& star : c.stars) {
        if (star.name.empty()) continue;
        float x = 0, y = 0;
        convertRADecToScreenCoords(star.raDate, star.decDate, x, y);
        if (placeName(star.name, textBox(star.name, font, x + 4, y + 3), NameKind::Star)) ++m_Record.starNames;
      }
    }
  }
  if (m_WhatsUpFlags & 32) {
    const Font font = constellationNameFont(tablet);
    for (const OVWhatsUpConstellation& c : table->entries()) {
      if (c.nameRA == 0 || !c.hasName) continue;
      float x = 0, y = 0;
      convertRADecToScreenCoords(c.nameRADate, c.nameDecDate, x, y);
      if (placeName(c.name, textBox(c.name, font, x + 9, y + 3), NameKind::Constellation))
        ++m_Record.constellationNames;
    }
  }
}

void OVWhatsUpView::drawNames(cairo_t* cr, NameKind kind, int colour, const Font& font) const {
  setDrawingColour(cr, colour);
  for (const DrawnName& n : m_Record.names)
    if (n.kind == kind) drawText(cr, *n.text, font, n.box.x, n.box.y);
}

void OVWhatsUpView::drawConstellations(cairo_t* cr) const {
  // The table turned to the sky date of this draw: the chart is made before
  // the clock's first tick, and the date moves while it shows.
  const OVWhatsUpConstellations* table = OVWhatsUpObjectsBridge::getObject().getConstellations();
  if (!table) return;
  const bool tablet = m_ScreenIdiom == OVDeviceClassTablet;
  // The constellations' names beneath their figures, as watermarks.
  drawNames(cr, NameKind::Constellation, 8, constellationNameFont(tablet));
  const double half = width() / 2;
  const double s = tablet ? 6 : 5;
  cairo_set_line_width(cr, 1);
  for (const OVWhatsUpConstellation& c : table->entries()) {
    if (c.hasOutline && c.outlineValid && c.outline.size() > 1) {
      setDrawingColour(cr, 10);
      bool havePrevious = false;
      float px = 0;
      for (size_t i = 0; i + 1 < c.outline.size(); ++i) {
        const int e = c.outline[i];
        const int next = c.outline[i + 1];
        if (e == OVWhatsUpConstellations::kPenUp) {
          havePrevious = false;
          continue;
        }
        const OVWhatsUpStar& star = c.stars[static_cast<size_t>(e)];
        float x = 0, y = 0;
        convertRADecToScreenCoords(star.raDate, star.decDate, x, y);
        if (!havePrevious) {
          cairo_move_to(cr, x, y);
        } else if (std::fabs(x - px) >= half) {
          // Across the chart's seam: lift the pen and go on from here.
          ++m_Record.seamLifts;
          cairo_move_to(cr, x, y);
        } else {
          cairo_line_to(cr, x, y);
          ++m_Record.outlineSegments;
        }
        if (next == OVWhatsUpConstellations::kPenUp) {
          cairo_stroke(cr);
          havePrevious = false;
        } else {
          px = x;
          havePrevious = true;
        }
      }
      cairo_new_path(cr);
    }
    if (c.hasOutline) {
      for (const OVWhatsUpStar& star : c.stars) {
        float x = 0, y = 0;
        convertRADecToScreenCoords(star.raDate, star.decDate, x, y);
        if (!star.name.empty()) m_Record.namedStars.push_back({star.name, x, y});
        const double diameter = 1.5 * (s - star.mag);
        if ((m_WhatsUpFlags & 1) && diameter > 0) {
          setDrawingColour(cr, 9, true, 1 - star.mag / 5);
          cairo_arc(cr, x, y, diameter / 2, 0, 2 * M_PI);
          cairo_fill(cr);
          ++m_Record.starDots;
        }
      }
    }
  }
  drawNames(cr, NameKind::Star, 14, starNameFont(tablet));
}

void OVWhatsUpView::drawPlanets(cairo_t* cr) const {
  const bool night = OVPrefs::getObject().isOn(OVPrefFlag::NightVision);
  OVWhatsUpPlanetIcons& icons = OVWhatsUpPlanetIcons::getObject();
  m_Glints.clear();
  for (size_t i = 0; i < m_Record.bodies.size() && i < m_DrawnBodies.size(); ++i) {
    const BodyMark& mark = m_Record.bodies[i];
    const OVWhatsUpBody& body = *m_DrawnBodies[i];
    const float x = mark.x, y = mark.y;
    if (mark.searchname == "sun") {
      // Night vision's glow is fainter: the full-red names near the Sun read on it.
      const double glowAlpha = night ? 0.2 : 0.6;
      if (auto glare = icons.getDecorator("glare1"))
        paintBitmap(cr, *glare, {x - 55, y - 55, 110, 110}, glowAlpha, CAIRO_OPERATOR_LIGHTEN);
      if (auto glow = icons.getDecorator("glow"))
        paintBitmap(cr, *glow, {x - 100, y - 100, 200, 200}, glowAlpha, CAIRO_OPERATOR_LIGHTEN);
      if (body.image) paintBitmap(cr, *body.image, {x - 17.5f, y - 17.5f, 35, 35}, 0.35, CAIRO_OPERATOR_OVER);
      m_Glints.push_back({{x - 100, y - 100, 200, 200}, 100});
    } else if (mark.searchname == "moon") {
      const Rect square{x - 17.5f, y - 17.5f, 35, 35};
      if (body.image) paintBitmap(cr, *body.image, square, night ? 0.5 : 1, CAIRO_OPERATOR_OVER);
      m_Glints.push_back({square, 101});
    } else if (body.image) {
      const double side = mark.side;
      const Rect square{static_cast<float>(x - side / 2), static_cast<float>(y - side / 2), static_cast<float>(side),
                        static_cast<float>(side)};
      if (m_HasShadow) {
        // The shadow: the icon's shape in black at 0.2, offset (8, 12).
        cairo_save(cr);
        const int pw = cairo_image_surface_get_width(body.image->surface());
        cairo_translate(cr, square.x + 8, square.y + 12);
        cairo_scale(cr, side / pw, side / pw);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.2);
        cairo_mask_surface(cr, body.image->surface(), 0, 0);
        cairo_restore(cr);
      }
      paintBitmap(cr, *body.image, square, 1, CAIRO_OPERATOR_OVER);
    }
  }
  // The bodies' names over every icon.
  drawNames(cr, NameKind::Body, 13, bodyNameFont(m_ScreenIdiom == OVDeviceClassTablet));
  // The time strip's glints follow after the picture is made (not while the
  // interface is being drawn).
  if (!m_Glints.empty() && OVTimeWidgetView::existing()) {
    std::weak_ptr<const ov::kit::View> self = weak_from_this();
    ov::dispatchMain([self] {
      auto chart = std::static_pointer_cast<const OVWhatsUpView>(self.lock());
      OVTimeWidgetView* strip = OVTimeWidgetView::existing();
      if (!chart || !strip) return;
      for (const Glint& g : chart->m_Glints) strip->showObjectGlint(g.rect, g.which);
    });
  }
}

// ------------------------------------------------------------------ caption, layout

void OVWhatsUpView::setTime() {
  const std::optional<std::string>& town = OVSensorManager::getObject().getClosestMunicipality();
  std::string text = getStatusString();
  if (getOrientation() == OVOrientationLandscape && town && !town->empty()) {
    text = ov::localized("Your sky from") + " " + *town + ", " + getStatusString();
  }
  m_DateTimeLocationDisplay->setText(text);
  // A narrow chart without room for the place in two lines shows the time alone.
  if (!placeDateTimeLocationDisplay() && text != getStatusString()) {
    m_DateTimeLocationDisplay->setText(getStatusString());
    placeDateTimeLocationDisplay();
  }
}

Rect OVWhatsUpView::lunarPhaseArea() const {
  if (!m_LunarPhaseView || m_LunarPhaseView->isHidden() || m_LunarPhaseView->superview() != this) return {};
  const Rect f = m_LunarPhaseView->frame();
  Rect area = f;
  for (const auto& sub : m_LunarPhaseView->subviews()) {
    const Rect s{f.x + sub->frame().x, f.y + sub->frame().y, sub->frame().width, sub->frame().height};
    const float x0 = std::min(area.x, s.x), y0 = std::min(area.y, s.y);
    const float x1 = std::max(area.maxX(), s.maxX()), y1 = std::max(area.maxY(), s.maxY());
    area = {x0, y0, x1 - x0, y1 - y0};
  }
  return area;
}

float OVWhatsUpView::chartBottom() const {
  if (m_BottomToolbar && m_BottomToolbar->superview() == this && !m_BottomToolbar->isHidden())
    return std::min(static_cast<float>(height()), m_BottomToolbar->frame().y);
  return static_cast<float>(height());
}

bool OVWhatsUpView::roomFor(const Rect& box) const {
  const Rect phase = lunarPhaseArea();
  if ((phase.width > 0 && overlaps(box, phase)) || box.x < 0 || box.y < 0 || box.maxX() > width() ||
      box.maxY() > chartBottom())
    return false;
  auto meets = [&](const Rect& other) { return overlaps(box, other); };
  return std::none_of(m_Record.scaleBoxes.begin(), m_Record.scaleBoxes.end(), meets) &&
         std::none_of(m_Record.names.begin(), m_Record.names.end(), [&](const DrawnName& n) { return meets(n.box); });
}

bool OVWhatsUpView::placeName(const std::string& name, const Rect& box, NameKind kind) const {
  if (!roomFor(box)) {
    const Rect phase = lunarPhaseArea();
    ++(phase.width > 0 && overlaps(box, phase) ? m_Record.namesLeftOut : m_Record.namesGivenWay);
    return false;
  }
  m_Record.names.push_back({&name, box, kind});
  return true;
}

void OVWhatsUpView::createLunarPhaseView() {
  const double fontSize = m_ScreenIdiom == OVDeviceClassPhone ? 10.4 : 12.8;
  m_LunarPhaseView = OVLunarPhaseView::getObject({0, 22, 64, 64}, fontSize);
  m_LunarPhaseViewSize = 64;
  addSubview(m_LunarPhaseView);
}

void OVWhatsUpView::createBottomToolbar() {
  float w = 0, h = 0;
  getScreenSize(w, h);
  // A toolbar strip (clipped) with its glint reflections started over the background.
  auto strip = ov::kit::View::make<OVNewToolbarView>(Rect{0, h - 75, w, 75}, "");
  m_BottomToolbar = strip;
  m_ToolbarBackground = std::make_shared<ov::kit::ImageView>(ov::kit::Bitmap::named(kToolbarImage), Rect{0, 0, w, 75});
  m_ToolbarBackground->setAutoresizingMask(ov::kit::FlexibleSize);
  m_BottomToolbar->addSubview(m_ToolbarBackground);
  strip->initAndStartReflections();
  addSubview(m_BottomToolbar);
  createDateTimeLocationDisplay();
  createButtons();
  placeBottomToolBar();
}

void OVWhatsUpView::createDateTimeLocationDisplay() {
  const int size = m_ScreenIdiom == OVDeviceClassPhone ? 20 : 36;
  m_DateTimeLocationDisplay =
      OVUtilsUI::createLabel({0, 0, 10, 10}, std::string(), size, 3, ov::kit::TextAlignment::Left, std::nullopt, false);
  m_DateTimeLocationDisplay->setBackgroundColor(ov::kit::Color::clear());
  m_DateTimeLocationDisplay->setClipsToBounds(false);
  m_BottomToolbar->addSubview(m_DateTimeLocationDisplay);
  setTime();
  placeDateTimeLocationDisplay();
  m_WhatsUpClockTimer = ov::RunLoop::main().scheduleTimer(10, true, [this](ov::Timer&) { setTime(); });
  m_WhatsUpClockTimer->setQuiet(true);  // the caption's new text shows as a view change
}

void OVWhatsUpView::createButtons() {
  float w = 0, h = 0;
  getScreenSize(w, h);
  // The 128-pixel pictures shown 32 points wide (four pixels a point).
  auto button = [](const char* name) -> ov::kit::Bitmap::Ptr {
    auto picture = ov::kit::Bitmap::named(name);
    if (!picture) return nullptr;
    return ov::kit::Bitmap::draw({32, 32}, 4, [&](cairo_t* cr) {
      cairo_scale(cr, 32.0 / picture->size().width, 32.0 / picture->size().height);
      cairo_set_source_surface(cr, picture->surface(), 0, 0);
      cairo_paint(cr);
    });
  };
  m_PlanetariumButton = std::make_shared<OVButton>();
  m_PlanetariumButton->setWithLocation({w - 60, 20}, button("Observatory.128.png"), nullptr, m_BottomToolbar.get(),
                                       0.75f, this, 2);
  m_ClockButton = std::make_shared<OVButton>();
  m_ClockButton->setWithLocation({w - 110, 20}, button("Clock.128.png"), nullptr, m_BottomToolbar.get(), 0.75f, this,
                                 3);
}

void OVWhatsUpView::takeColours() {
  OVPrefs& prefs = OVPrefs::getObject();
  const bool night = prefs.isOn(OVPrefFlag::NightVision);
  // By day the caption takes the status's colour, dimmed a little (still
  // 4.5:1 or more on the bar in every one; at 0.6 it read 3.1:1), and the
  // buttons the theme's violet, a quarter see-through. Night vision's red
  // reads so on the bar only at full strength: the caption, the buttons and
  // the Moon's phase in full red, opaque.
  if (auto c = prefs.getColor(night ? 10 : m_CaptionColour))
    m_DateTimeLocationDisplay->setTextColor({c->red, c->green, c->blue, c->alpha});
  m_DateTimeLocationDisplay->setAlpha(night ? 1.0f : 0.9f);
  const ov::kit::Color tint = night ? ov::kit::Color{1, 0, 0, 1} : OVThemeManager::getObject().getColorForTheme(3);
  for (OVButton* b : {m_PlanetariumButton.get(), m_ClockButton.get()}) {
    b->tintImage(tint);
    b->setAlpha(night ? 1.0f : 0.75f);
  }
  m_LunarPhaseView->takeColours();
}

void OVWhatsUpView::updateUItoScreen() {
  float w = 0, h = 0;
  getScreenSize(w, h);
  if (w > 0 && h > 0) setFrame({0, 0, w, h});
  deployToolBars(true);
  placeLunarPhaseView();
  setTime();
}

void OVWhatsUpView::placeBottomToolBar() {
  float w = 0, h = 0;
  getScreenSize(w, h);
  ov::kit::animate(
      kLayoutDuration,
      [&] {
        m_BottomToolbar->setFrame({0, h - 75, w, 75});
        m_PlanetariumButton->setFrame({w - 60, 20, 32, 32});
        m_ClockButton->setFrame({w - 112, 20, 32, 32});
      },
      [this](bool) { setTime(); });
}

bool OVWhatsUpView::placeDateTimeLocationDisplay() {
  const Rect clock = m_ClockButton ? m_ClockButton->frame() : Rect{0, 20, 32, 32};
  // The caption keeps clear of the clock: it shrinks to half its size to fit
  // before it, and a text still wider takes two lines; a narrow chart gives
  // it the margin as well.
  ov::kit::Label& caption = *m_DateTimeLocationDisplay;
  const float size = m_ScreenIdiom == OVDeviceClassPhone ? 20 : 36, smallest = size / 2;
  const float right = clock.x - kCaptionGap;
  float x = m_ScreenIdiom == OVDeviceClassTablet ? 80 : 40;
  ov::kit::Font font = caption.font();
  font.size = smallest;
  const ov::kit::Size half = ov::kit::measureText(caption.text(), font, 0, 1, false);
  if (x + half.width > right) x = std::min(x, kCaptionGap);
  // As tall as two lines of the smallest size (a label draws nothing outside
  // its box), centred on the clock.
  const float height = std::max(clock.height, std::ceil(2.2f * half.height));
  caption.setFrame({x, clock.midY() - height / 2, std::max(1.0f, right - x), height});
  return OVLabelFit::fitText(caption, size, smallest);
}

void OVWhatsUpView::placeLunarPhaseView() {
  float w = 0, h = 0;
  getScreenSize(w, h);
  const float size = static_cast<float>(m_LunarPhaseViewSize);
  ov::kit::animate(kLayoutDuration, [&] { m_LunarPhaseView->setFrame({w - 1.5f * size, 0.5f * size, size, size}); });
}

void OVWhatsUpView::setWhatsUpFlags(uint64_t flags) {  // offered
  m_WhatsUpFlags = flags;
  setNeedsDisplay();
}

void OVWhatsUpView::setShowGradient(bool on) {  // offered
  m_ShowGradient = on;
  setNeedsDisplay();
}

// ------------------------------------------------------------------ events

void OVWhatsUpView::handleNotifications(const ov::Notification& note) {
  const std::string_view name = note.name;
  if (name == N::timeChanged) {
    // The chart's sky turns by a tenth of a pixel in about ten seconds (the
    // full circle of azimuth across the screen): a tick redraws it once the
    // date has moved that far from the one drawn, or back, not every second
    // for a picture that would not change. The caption follows every tick.
    // (Less a rounding step of a Julian date held in a double.) A new place
    // (a fix, a place chosen) redraws at the first tick that placed its
    // sidereal time.
    constexpr double kRedrawSeconds = 10 - 0.01;
    const OVObserver here = currentObserver();
    if (std::fabs(getAstroJulianDate() - m_DrawnSkyJD) * 86400.0 >= kRedrawSeconds ||
        here.latitude != m_DrawnPlace.latitude || here.longitude != m_DrawnPlace.longitude)
      setNeedsDisplay();
    setTime();
  } else if (name == N::timeChangedManually || name == N::timeToNow) {
    setNeedsDisplay();
    setTime();
  } else if (name == N::orientationChanged) {
    updateUItoScreen();
    setNeedsDisplay();
    placeBottomToolBar();
    placeLunarPhaseView();
  } else if (name == N::statusPacketUpdated) {
    const std::optional<int> state = OVStatusManager::packetOf(note).state;
    if (state && *state != m_CaptionColour) {
      m_CaptionColour = *state;
      takeColours();
    }
  } else if (name == N::nightvision) {
    // Turned on or off while the chart is made: its ground and names at the
    // next draw, its texts and buttons now.
    takeColours();
    setNeedsDisplay();
  } else if (name == N::locationChanged) {
    // The caption names the new place: asked for now, answered on the main
    // loop after this turn.
    OVSensorManager::getObject().getUsersGeolocation();
    setTime();
    std::weak_ptr<ov::kit::View> self = weak_from_this();
    ov::dispatchMain([self] {
      if (auto view = std::static_pointer_cast<OVWhatsUpView>(self.lock())) view->setTime();
    });
  } else if (name == N::doneLaunching && superview()) {
    // Shown at launch, before the clock started at its full rate: slow it now.
    ov::NotificationCenter::defaultCenter().post(ov::Notification{N::slowGLAnimation, std::nullopt, this});
  }
  // "topDisplayBarReady" and "showWUFromObservatory" change nothing.
}

void OVWhatsUpView::clickedOnAnimatedButton(OVButton& button) {
  if (button.getID() == 2) {
    std::weak_ptr<ov::kit::View> self = weak_from_this();
    ov::kit::animate(
        kFadeOutDuration, [this] { setAlpha(0); },
        [self](bool) {
          if (auto view = self.lock()) {
            view->removeFromSuperview();
            ov::NotificationCenter::defaultCenter().post(N::closeWU);
          }
        });
  } else if (button.getID() == 3) {
    ov::NotificationCenter::defaultCenter().post(ov::Notification{N::showPlanetariumClock, std::nullopt, &button});
    placeBottomToolBar();
  }
}

void OVWhatsUpView::touchesBegan(const ov::kit::Touch&) {
  ov::NotificationCenter::defaultCenter().post(ov::Notification{N::undeployDropdowns, std::nullopt, this});
}

void OVWhatsUpView::updateDisplay() { setNeedsDisplay(); }

void OVWhatsUpView::willMoveToSuperview(ov::kit::View* newSuperview) {
  auto& center = ov::NotificationCenter::defaultCenter();
  if (newSuperview) {
    takeColours();
    setNeedsDisplay();
    m_TimeObserver.observe({N::timeChanged}, [this](const ov::Notification& n) { handleNotifications(n); });
    center.post(ov::Notification{N::disableRotation, std::nullopt, this});
    if (m_DateUpdateTimer) m_DateUpdateTimer->invalidate();
    m_DateUpdateTimer = ov::RunLoop::main().scheduleTimer(60, true, [this](ov::Timer&) { updateDisplay(); });
    center.post(ov::Notification{N::slowGLAnimation, std::nullopt, this});
  } else {
    m_TimeObserver.reset();
    if (m_DateUpdateTimer) m_DateUpdateTimer->invalidate();
    m_DateUpdateTimer.reset();
    // Back to the full clock rate: the slow rate was asked for while the chart showed.
    center.post(ov::Notification{N::startOpenGLAnimation, std::nullopt, this});
  }
}
