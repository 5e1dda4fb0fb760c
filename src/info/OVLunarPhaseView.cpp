#include "info/OVLunarPhaseView.h"

#include <algorithm>
#include <cstdio>

#include "astro/OVAstroLib.h"
#include "core/OVNotificationName.h"
#include "core/OVState.h"
#include "core/OVUtilsUI.h"
#include "platform/foundation/Singleton.h"

std::shared_ptr<OVLunarPhaseView> OVLunarPhaseView::getObject(ov::kit::Rect frame, double fontSize) {
  return ov::Singleton<OVLunarPhaseView>::getShared(
      [&] { return std::make_shared<OVLunarPhaseView>(frame, fontSize); });
}

void OVLunarPhaseView::resetForTesting() {
  if (std::shared_ptr<OVLunarPhaseView> old = ov::Singleton<OVLunarPhaseView>::take()) old->removeFromSuperview();
}

OVLunarPhaseView::OVLunarPhaseView(ov::kit::Rect frame, double fontSize) : ov::kit::ImageView(nullptr, frame) {
  namespace N = OVNotificationName;
  m_Observer.observe({N::timeChanged, N::doneLaunching, N::timeToNow}, [this](const ov::Notification& n) {
    if (n.name == N::timeChanged) setCurrentPhase();
  });
  const float w = frame.width, h = frame.height;
  const int size = static_cast<int>(fontSize);
  const float d = isIPad() ? 10.0f : (getScreenScale() > 1 ? 15.0f : 10.0f);
  m_CaptionLabel = OVUtilsUI::createLabel({-20, h, w + 40, 15}, std::string("Phase"), size, 22,
                                          ov::kit::TextAlignment::Center, std::nullopt, false);
  // The phase's name in the caption's sky blue (steel blue read at 4.2:1 on the chart).
  // Below the caption's 15 points, never over them.
  m_PhaseLabel = OVUtilsUI::createLabel({-25, h + std::max(d, 15.0f), w + 50, 18}, std::string(), size, 22,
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

float OVLunarPhaseView::phaseFraction(double moonRA, double sunRA) {
  float f = static_cast<float>((moonRA - sunRA) / 6.2831854820251465);
  if (f > 1) {
    f -= 1;
  } else if (f < 0) {
    f += 1;
  }
  return f;
}

int OVLunarPhaseView::phaseIndex(float f) {
  int i = static_cast<int>(f * 59);
  return i > 59 ? 0 : i;
}

const char* OVLunarPhaseView::phaseName(float f) {
  struct Row {
    float below;
    const char* name;
  };
  static constexpr Row kRows[] = {{0.1f, "new-ish"},         {0.28f, "waxing crescent"}, {0.32f, "first quarter"},
                                  {0.48f, "waxing gibbous"}, {0.54f, "full-ish"},        {0.7f, "waning gibbous"},
                                  {0.75f, "last quarter"},   {0.98f, "waning crescent"}, {0.999999f, "new-sorta"}};
  if (f < 0) return "";
  for (const Row& r : kRows) {
    if (f < r.below) return r.name;
  }
  return "";
}

void OVLunarPhaseView::setCurrentPhase() {
  double moonRA = 0, moonDec = 0, sunRA = 0, sunDec = 0;
  getEquLocation("moon", "", moonRA, moonDec);
  getEquLocation("sun", "", sunRA, sunDec);
  const float f = phaseFraction(moonRA, sunRA);
  const int i = phaseIndex(f);
  if (i == m_ShownIndex) return;
  if (i >= 0 && i < static_cast<int>(m_PhaseArray.size())) {
    setImage(m_PhaseArray[static_cast<size_t>(i)]);
    char caption[32];
    std::snprintf(caption, sizeof caption, "phase: %.2f", f);
    m_CaptionLabel->setText(caption);
    m_PhaseLabel->setText(phaseName(f));
  }
  m_ShownIndex = i;
}
