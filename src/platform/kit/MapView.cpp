/*
 * Draws a world map at one scale in points a degree, with pins, a user dot and a callout laid over
 * it. The requested region is kept apart from the centre and scale derived from it, so every new
 * size or picture refits from the request and not from an earlier, narrowed result. Drawing,
 * callout placement and hit testing all go through the same conversion from coordinate to point,
 * which keeps them in step. A scale of 0 means the view has no area yet, and a later layout pass
 * fits it.
 */
#include "platform/kit/MapView.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/kit/ImageView.h"
#include "platform/kit/Label.h"

namespace ov::kit {

namespace {

constexpr double kMaxPointsPerMapPixel = 4;
constexpr double kDefaultMapWidth = 2048;  // pixels, before a picture is given
constexpr float kPinHead = 5, kPinStem = 14;
constexpr float kCalloutWidth = 200, kCalloutHeight = 40;

// The longitude difference in [-180, 180).
double wrap(double degrees) {
  // fmod keeps the sign of its input, so negatives are lifted by a turn: 190 gives 10 and then
  // -170, while -190 gives -10, 350 and then 170.
  double d = std::fmod(degrees + 180, 360);
  if (d < 0) d += 360;
  return d - 180;
}

}  // namespace

MapView::MapView(Rect frame) : View(frame) {
  setBackgroundColor(Color::rgba(0.05f, 0.09f, 0.16f));
  setClipsToBounds(true);
  m_Callout = std::make_shared<View>(Rect{0, 0, kCalloutWidth, kCalloutHeight});
  m_Callout->setBackgroundColor(Color::white(1, 0.95f));
  m_Callout->setCornerRadius(6);
  m_Callout->setBorderWidth(1);
  m_Callout->setBorderColor(Color::white(0.6f));
  m_Callout->setUserInteractionEnabled(false);
  m_CalloutTitle = std::make_shared<Label>(Rect{8, 3, kCalloutWidth - 16, 18});
  m_CalloutTitle->setFont(Font::boldSystem(13));
  m_CalloutSubtitle = std::make_shared<Label>(Rect{8, 20, kCalloutWidth - 16, 16});
  m_CalloutSubtitle->setFont(Font::system(11));
  m_CalloutSubtitle->setTextColor(Color::white(0.35f));
  m_Callout->addSubview(m_CalloutTitle);
  m_Callout->addSubview(m_CalloutSubtitle);
  m_Callout->setHidden(true);
  addSubview(m_Callout);
  // Comes last because fitting also places the callout, which must exist by then.
  fitRegion();
}

MapView::~MapView() = default;

void MapView::setMapImage(Bitmap::Ptr map) {
  m_Map = std::move(map);
  // The picture's pixel width sets how far the map may be enlarged, so the scale has to be worked
  // out again.
  fitRegion();
}

double MapView::scale() const { return m_Scale; }

void MapView::fitRegion() {
  const double w = width(), h = height();
  if (w <= 0 || h <= 0) {
    m_Center = m_Asked.center;
    m_Scale = 0;
    return;
  }
  const double mapPixels = m_Map ? m_Map->size().width * m_Map->scale() : kDefaultMapWidth;
  // The lower bound fits the whole Earth in the view; the upper one limits enlargement. The 2048
  // pixel default allows about 22.8 points a degree.
  const double most = kMaxPointsPerMapPixel * mapPixels / 360, least = std::min(w / 360, h / 180);
  const double lonSpan = std::max(m_Asked.longitudeSpan, 1e-9), latSpan = std::max(m_Asked.latitudeSpan, 1e-9);
  // The tighter axis wins, so the whole requested region stays visible and the other axis shows
  // more. A 360 by 180 view asked for 10 by 10 degrees gets min(36, 18) = 18 points a degree and
  // shows 20 degrees of longitude.
  m_Scale = std::clamp(std::min(w / lonSpan, h / latSpan), least, most);
  // North and south stay on the map while the map is taller than the view.
  const double halfHeight = h / 2 / m_Scale;
  double lat = std::clamp(m_Asked.center.latitude, -90.0, 90.0);
  // With 5 degrees showing either side of the middle, a requested latitude of 88 becomes 85. Once
  // half the view covers 90 degrees or more, the equator is centred.
  lat = halfHeight >= 90 ? 0 : std::clamp(lat, -90 + halfHeight, 90 - halfHeight);
  m_Center = {lat, wrap(m_Asked.center.longitude)};
  placeCallout();
  setNeedsDisplay();
}

void MapView::setRegion(const MapRegion& region) {
  m_Asked = region;
  fitRegion();
}

MapRegion MapView::region() const {
  if (m_Scale <= 0) return m_Asked;
  return {m_Center, std::min(180.0, height() / m_Scale), width() / m_Scale};
}

void MapView::layoutSubviews() { fitRegion(); }

void MapView::addAnnotation(MapAnnotation annotation) {
  m_Annotations.push_back(std::move(annotation));
  setNeedsDisplay();
}

void MapView::removeAllAnnotations() {
  m_Annotations.clear();
  m_Selected.reset();
  placeCallout();
  setNeedsDisplay();
}

void MapView::selectAnnotation(size_t index) {
  // An index out of range leaves the current selection as it was.
  if (index >= m_Annotations.size()) return;
  m_Selected = index;
  m_CalloutTitle->setText(m_Annotations[index].title);
  m_CalloutSubtitle->setText(m_Annotations[index].subtitle);
  placeCallout();
  setNeedsDisplay();
}

void MapView::deselectAnnotation() {
  m_Selected.reset();
  placeCallout();
  setNeedsDisplay();
}

const Label* MapView::calloutTitle() const { return m_Selected ? m_CalloutTitle.get() : nullptr; }

void MapView::setShowsUserLocation(bool on) {
  m_ShowsUser = on;
  setNeedsDisplay();
}

void MapView::setUserLocation(Coordinate place) {
  m_User = place;
  setNeedsDisplay();
}

Point MapView::pointForCoordinate(Coordinate place) const {
  const double s = m_Scale;
  // Wrapping the difference takes the short way round: with the middle at 170, a place at -175
  // lies 15 degrees to the right. Latitude is subtracted because y grows downwards.
  return {static_cast<float>(width() / 2 + wrap(place.longitude - m_Center.longitude) * s),
          static_cast<float>(height() / 2 - (place.latitude - m_Center.latitude) * s)};
}

void MapView::placeCallout() {
  if (!m_Callout) return;
  if (!m_Selected || *m_Selected >= m_Annotations.size()) {
    m_Callout->setHidden(true);
    return;
  }
  const Point tip = pointForCoordinate(m_Annotations[*m_Selected].coordinate);
  // Keeps the callout 4 points inside the sides: in a 320 point view, a tip at x 300 gives 200,
  // held to 116. The inner max keeps the upper bound from falling below 4 in a narrow view, as
  // clamp requires.
  const float x = std::clamp(tip.x - kCalloutWidth / 2, 4.0f, std::max(4.0f, width() - kCalloutWidth - 4));
  m_Callout->setFrame({x, tip.y - kPinStem - kPinHead * 2 - kCalloutHeight - 4, kCalloutWidth, kCalloutHeight});
  m_Callout->setHidden(false);
}

void MapView::draw(cairo_t* cr) const {
  if (m_Scale <= 0) return;
  const double s = m_Scale;
  if (m_Map) {
    // The map, and its copies east and west where they show.
    const double mapWidth = 360 * s;
    // The map's top left corner, longitude -180 and latitude 90, which may lie well outside the
    // view.
    const double x0 = width() / 2 - (m_Center.longitude + 180) * s, y0 = height() / 2 - (90 - m_Center.latitude) * s;
    for (int k = -1; k <= 1; ++k) {
      const double x = x0 + k * mapWidth;
      // At one point a degree in a 360 point view centred on 170, the map spans -170 to 190, so
      // the eastern copy fills the rest and the western one is skipped.
      if (x >= width() || x + mapWidth <= 0) continue;
      drawBitmap(
          cr, *m_Map,
          {static_cast<float>(x), static_cast<float>(y0), static_cast<float>(mapWidth), static_cast<float>(180 * s)});
    }
  }
  if (m_ShowsUser) {
    const Point p = pointForCoordinate(m_User);
    cairo_arc(cr, p.x, p.y, 7, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    // The smaller blue disc leaves a white rim 2 points wide.
    cairo_arc(cr, p.x, p.y, 5, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 0.15, 0.45, 0.95);
    cairo_fill(cr);
  }
  for (size_t i = 0; i < m_Annotations.size(); ++i) {
    const Point tip = pointForCoordinate(m_Annotations[i].coordinate);
    const double headY = tip.y - kPinStem - kPinHead;
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgb(cr, 0.25, 0.25, 0.25);
    cairo_move_to(cr, tip.x, tip.y);
    cairo_line_to(cr, tip.x, headY);
    cairo_stroke(cr);
    cairo_arc(cr, tip.x, headY, kPinHead, 0, 2 * M_PI);
    const bool selected = m_Selected && *m_Selected == i;
    cairo_set_source_rgb(cr, selected ? 1.0 : 0.85, 0.1, 0.1);
    // Keeps the circle as the current path so the outline below can stroke it.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgb(cr, 0.4, 0, 0);
    cairo_stroke(cr);
    cairo_arc(cr, tip.x - 1.5, headY - 1.5, 1.5, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
    cairo_fill(cr);
  }
}

void MapView::touchesBegan(const Touch& t) { m_TouchStart = convertFromWindow(t.window); }

void MapView::touchesEnded(const Touch& t) {
  const Point p = convertFromWindow(t.window);
  if (std::hypot(p.x - m_TouchStart.x, p.y - m_TouchStart.y) > 10) return;  // not a tap
  // The topmost pin whose head or stem is under the finger.
  for (size_t i = m_Annotations.size(); i-- > 0;) {
    const Point tip = pointForCoordinate(m_Annotations[i].coordinate);
    // The target is larger than the pin: 12 points to each side, 4 below the tip and 32 above it.
    if (std::abs(p.x - tip.x) <= 12 && p.y <= tip.y + 4 && p.y >= tip.y - kPinStem - 2 * kPinHead - 8) {
      selectAnnotation(i);
      return;
    }
  }
  deselectAnnotation();
}

}  // namespace ov::kit
