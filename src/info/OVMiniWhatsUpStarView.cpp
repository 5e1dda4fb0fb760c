/*
 * Draws the sky gradient, the constellation names and the stars, and decides when that picture is
 * out of date. A clock notification projects the whole table into m_Scratch and compares it with
 * m_Drawn, the points of the last picture; one large enough difference asks for a redraw. Drawing
 * projects again, straight into m_Drawn, and then reads the points back in the same order. That
 * order, all names first and then the stars of each constellation, is shared by project and draw
 * and must change in both together.
 */
#include "info/OVMiniWhatsUpStarView.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>

#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "info/OVWhatsUpObjectsBridge.h"
#include "info/OVWhatsUpProjection.h"
#include "platform/kit/Font.h"

namespace {
// Asked again for every projected point, so a new location takes effect at the next check without
// a cached copy to refresh.
float currentLatitude() {
  float lat = 0, longt = 0;
  OVPrefs::getObject().getLatLong(OVLocationCurrent, lat, longt, nullptr);
  return lat;
}
}  // namespace

OVMiniWhatsUpStarView::OVMiniWhatsUpStarView(ov::kit::Rect frame) : ov::kit::View(frame) {
  OVWhatsUpObjectsBridge::getObject();
  // Read once here, so the gradient keeps this choice for the life of the view.
  m_NightVisionGradient = OVPrefs::getObject().isOn(OVPrefFlag::NightVision);
  namespace N = OVNotificationName;
  m_Observer.observe({N::timeChangedManually, N::timeChanged, N::timeToNow},
                     [this](const ov::Notification& n) { handleNotifications(n); });
}

void OVMiniWhatsUpStarView::convertAzElToScreenCoords(double az, double el, double& x, double& y) const {
  whatsup::miniPoint(az, el, currentLatitude(), width(), height(), x, y);
}

void OVMiniWhatsUpStarView::convertRADecToScreenCoords(double ra, double dec, double& x, double& y) const {
  double az = 0, el = 0;
  OVWhatsUpObjectsBridge::getObject().getEquLocation(ra, dec, az, el);
  convertAzElToScreenCoords(az, el, x, y);
}

void OVMiniWhatsUpStarView::setFrame(ov::kit::Rect frame) {
  // A move alone keeps the picture, because the points depend on the view's size and not on its
  // origin.
  const bool resized = frame.width != width() || frame.height != height();
  View::setFrame(frame);
  if (resized) {
    m_Drawn.clear();
    setNeedsDisplay();
  }
}

bool OVMiniWhatsUpStarView::project(std::vector<float>& out) const {
  OVWhatsUpConstellations* table = OVWhatsUpObjectsBridge::getObject().getConstellations();
  if (!table) return false;
  size_t n = 0;
  auto put = [&](double ra, double dec) {
    double x = 0, y = 0;
    convertRADecToScreenCoords(ra, dec, x, y);
    if (n + 2 > out.size()) out.resize(n + 2);  // grows on the first pass only
    out[n++] = static_cast<float>(x);
    out[n++] = static_cast<float>(y);
  };
  // A constellation without a name still gets a point here, which lets draw step through the list
  // two floats at a time without gaps.
  for (const OVWhatsUpConstellation& c : table->entries()) put(c.nameRADate, c.nameDecDate);
  for (const OVWhatsUpConstellation& c : table->entries()) {
    for (const OVWhatsUpStar& s : c.stars) put(s.raDate, s.decDate);
  }
  // Cuts off values left from a longer earlier pass, so that the size comparison in
  // checkForMovement is exact.
  out.resize(n);
  return true;
}

// Compares with the last drawn points rather than the last checked ones, so slow drift adds up:
// three steps of 0.1 point in one direction reach 0.3 and trigger a redraw.
void OVMiniWhatsUpStarView::checkForMovement() {
  m_LastCheckMoved = false;
  if (!project(m_Scratch)) {
    m_LastCheckMoved = !m_Drawn.empty();
  } else if (m_Scratch.size() != m_Drawn.size()) {
    m_LastCheckMoved = true;
  } else {
    for (size_t i = 0; i < m_Scratch.size(); ++i) {
      if (std::fabs(m_Scratch[i] - m_Drawn[i]) >= kMoveThreshold) {
        m_LastCheckMoved = true;
        break;
      }
    }
  }
  if (m_LastCheckMoved) setNeedsDisplay();
}

void OVMiniWhatsUpStarView::handleNotifications(const ov::Notification& note) {
  namespace N = OVNotificationName;
  if (note.name == N::timeChanged || note.name == N::timeChangedManually || note.name == N::timeToNow) {
    checkForMovement();
  }
}

void OVMiniWhatsUpStarView::drawBackground(cairo_t* cr) const {
  const double w = width(), h = height();
  cairo_pattern_t* p = cairo_pattern_create_linear(w / 2, 0, w / 2, 0.75 * h);
  if (m_NightVisionGradient) {
    cairo_pattern_add_color_stop_rgba(p, 0, 0.1, 0, 0.05, 1);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.5, 0, 0.1, 1);
  } else {
    cairo_pattern_add_color_stop_rgba(p, 0, 0, 0.03, 0.1, 1);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.1, 0.3, 0.5, 1);
  }
  cairo_set_source(cr, p);
  cairo_rectangle(cr, 0, 0, w, 0.75 * h);  // not extended: below the horizon the background shows
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void OVMiniWhatsUpStarView::draw(cairo_t* cr) const {
  drawBackground(cr);
  auto* self = const_cast<OVMiniWhatsUpStarView*>(this);
  // Records the points being drawn as the new reference for checkForMovement. The const_cast is
  // needed because draw is const.
  if (!project(self->m_Drawn)) return;
  OVWhatsUpConstellations* table = OVWhatsUpObjectsBridge::getObject().getConstellations();
  const ov::kit::Font font = ov::kit::Font::named("GillSans-Italic", 12);
  size_t n = 0;
  cairo_set_source_rgba(cr, 0, 0.5, 0.85, 1);
  for (const OVWhatsUpConstellation& c : table->entries()) {
    const float x = m_Drawn[n++], y = m_Drawn[n++];
    // Skips only after both coordinates are taken; otherwise every later name and star would read
    // the wrong pair.
    if (!c.hasName) continue;
    PangoLayout* layout = ov::kit::makeLayout(cr, c.name, font, 0, 1, ov::kit::TextAlignment::Left, false);
    cairo_move_to(cr, x + 4, y + 4.5);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
  }
  for (const OVWhatsUpConstellation& c : table->entries()) {
    for (const OVWhatsUpStar& s : c.stars) {
      const float x = m_Drawn[n++], y = m_Drawn[n++];
      // Fades with magnitude: 2.5 gives an alpha of 0.5, and 5 or fainter gives 0 or less and is
      // skipped. Negative magnitudes would pass 1 and are capped.
      const double alpha = std::fmin(1.0, 1 - s.mag / 5.0);
      if (alpha <= 0) continue;
      cairo_set_source_rgba(cr, 1, 1, 1, alpha);
      // The 0.75 offset equals the radius, so the projected point is the top left corner of the
      // dot's 1.5 point box.
      cairo_arc(cr, x + 0.75, y + 0.75, 0.75, 0, 2 * M_PI);
      cairo_fill(cr);
    }
  }
}
