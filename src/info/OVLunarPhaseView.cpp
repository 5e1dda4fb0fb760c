#include "info/OVLunarPhaseView.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "astro/OVAstroLib.h"
#include "astro/OVSunMoon.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVState.h"
#include "core/OVUtilsUI.h"
#include "platform/foundation/Singleton.h"

namespace {

// The texts' colour: sky blue by day, full red in night vision.
constexpr int kTextColour = 22;

}  // namespace

std::shared_ptr<OVLunarPhaseView> OVLunarPhaseView::getObject(ov::kit::Rect frame, double fontSize) {
  return ov::Singleton<OVLunarPhaseView>::getShared(
      [&] { return std::make_shared<OVLunarPhaseView>(frame, fontSize); });
}

void OVLunarPhaseView::resetForTesting() {
  if (std::shared_ptr<OVLunarPhaseView> old = ov::Singleton<OVLunarPhaseView>::take()) old->removeFromSuperview();
}

OVLunarPhaseView::OVLunarPhaseView(ov::kit::Rect frame, double fontSize) : ov::kit::ImageView(nullptr, frame) {
  namespace N = OVNotificationName;
  m_Observer.observe({N::timeChanged, N::doneLaunching, N::timeToNow, N::locationChanged},
                     [this](const ov::Notification& n) {
                       if (n.name == N::timeChanged || n.name == N::locationChanged) setCurrentPhase();
                     });
  const float w = frame.width, h = frame.height;
  const int size = static_cast<int>(fontSize);
  const float d = isIPad() ? 10.0f : (getScreenScale() > 1 ? 15.0f : 10.0f);
  m_CaptionLabel = OVUtilsUI::createLabel({-20, h, w + 40, 15}, std::string("Phase"), size, kTextColour,
                                          ov::kit::TextAlignment::Center, std::nullopt, false);
  // The phase's name in the caption's sky blue (steel blue read at 4.2:1 on the chart).
  // Below the caption's 15 points, never over them.
  m_PhaseLabel = OVUtilsUI::createLabel({-25, h + std::max(d, 15.0f), w + 50, 18}, std::string(), size, kTextColour,
                                        ov::kit::TextAlignment::Center, std::nullopt, false);
  addSubview(m_CaptionLabel);
  addSubview(m_PhaseLabel);
  for (int i = 1; i <= 59; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "moon.%d.8.64x64.png", i);
    if (auto image = ov::kit::Bitmap::named(name)) m_PhaseArray.push_back(std::move(image));
  }
  setClipsToBounds(false);
  setCurrentPhase();
  setUserInteractionEnabled(true);
}

void OVLunarPhaseView::takeColours() {
  if (auto c = OVPrefs::getObject().getColor(kTextColour)) {
    for (ov::kit::Label* l : {m_CaptionLabel.get(), m_PhaseLabel.get()})
      l->setTextColor({c->red, c->green, c->blue, c->alpha});
  }
}

float OVLunarPhaseView::phaseFraction(double moonLongitude, double sunLongitude) {
  float f = static_cast<float>((moonLongitude - sunLongitude) / 6.2831854820251465);
  if (f > 1) {
    f -= 1;
  } else if (f < 0) {
    f += 1;
  }
  // A whole turn is the new Moon again: 0 (a fraction just below 0 rounds
  // to 1 when the turn is added).
  return f >= 1 ? f - 1 : f;
}

int OVLunarPhaseView::phaseIndex(float f) {
  if (!std::isfinite(f)) return -1;  // no Moon or Sun to compare: no picture
  int i = static_cast<int>(f * 59);
  return i >= 59 ? 0 : i;  // a whole turn is the new Moon's picture
}

const char* OVLunarPhaseView::phaseName(float f) {
  struct Row {
    float below;
    const char* name;
  };
  // Each name centred on its phase (new 0, first quarter 0.25, full 0.5,
  // last quarter 0.75), each as wide as it has always been: 1.2 days for the
  // first quarter, 1.5 for the last, 1.8 for the full Moon and 3.5 for the new.
  static constexpr Row kRows[] = {{0.06f, "new-ish"},        {0.23f, "waxing crescent"}, {0.27f, "first quarter"},
                                  {0.47f, "waxing gibbous"}, {0.53f, "full-ish"},        {0.725f, "waning gibbous"},
                                  {0.775f, "last quarter"},  {0.94f, "waning crescent"}};
  if (!(f >= 0 && f <= 1)) return "";
  for (const Row& r : kRows) {
    if (f < r.below) return r.name;
  }
  // Up to the whole turn, the new Moon itself included.
  return "new-sorta";
}

ov::kit::Bitmap::Ptr OVLunarPhaseView::pictureAsSeen(int i, bool south) {
  const auto& northern = m_PhaseArray[static_cast<size_t>(i)];
  if (!south) return northern;
  if (m_SouthernArray.empty()) m_SouthernArray.resize(m_PhaseArray.size());
  auto& turned = m_SouthernArray[static_cast<size_t>(i)];
  if (!turned) turned = turnedHalfway(northern);
  return turned;
}

ov::kit::Bitmap::Ptr OVLunarPhaseView::turnedHalfway(const ov::kit::Bitmap::Ptr& image) {
  return ov::kit::Bitmap::draw(image->size(), image->scale(), [&image](cairo_t* cr) {
    const ov::kit::Size size = image->size();
    cairo_translate(cr, size.width, size.height);
    cairo_rotate(cr, M_PI);
    cairo_scale(cr, 1.0 / image->scale(), 1.0 / image->scale());
    cairo_set_source_surface(cr, image->surface(), 0, 0);
    cairo_paint(cr);
  });
}

bool OVLunarPhaseView::observerInSouth() {
  float lat = 0, lon = 0;
  OVPrefs::getObject().getLatLong(OVLocationCurrent, lat, lon, nullptr);
  return lat < 0;
}

void OVLunarPhaseView::setCurrentPhase() {
  // The elongation in ecliptic longitude, as the quarters are defined (a
  // difference of right ascensions runs up to 0.02 of a turn off it).
  const float f = phaseFraction(moonPhaseAngle(getAstroJulianDate()), 0.0);
  const int i = phaseIndex(f);
  const bool south = observerInSouth();
  // The names' edges do not fall on the pictures' edges: a new name shows
  // even while the picture stays.
  const std::string name = phaseName(f);
  if (i == m_ShownIndex && south == m_ShownSouth && name == m_PhaseLabel->text()) return;
  if (i >= 0 && i < static_cast<int>(m_PhaseArray.size())) {
    setImage(pictureAsSeen(i, south));
    char caption[32];
    std::snprintf(caption, sizeof caption, "phase: %.2f", f);
    m_CaptionLabel->setText(caption);
    m_PhaseLabel->setText(name);
  }
  m_ShownIndex = i;
  m_ShownSouth = south;
}
