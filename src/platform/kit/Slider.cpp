/*
 * Maps between a value in a range and the x of a thumb, in both directions: thumbCenter turns the
 * value into a place, track turns a touch into a value. A touch that begins on an enabled slider
 * sets m_Tracking, and the later touch methods do nothing without it. For each position, track
 * stores the value and refreshes the pop-up before it sends ValueChanged, so a handler finds both
 * up to date.
 */
#include "platform/kit/Slider.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/kit/Label.h"

namespace ov::kit {

namespace {
constexpr float kPopUpHeight = 28, kPopUpWidth = 64, kTrackHeight = 4;
}

Slider::Slider(Rect frame) : Control(frame) {}

void Slider::setValue(float v) {
  // NaN would pass through std::clamp unchanged, so it is refused here along with the infinities.
  if (!std::isfinite(v)) return;
  v = std::clamp(v, m_Min, m_Max);
  if (v == m_Value) return;
  m_Value = v;
  setNeedsDisplay();
  if (isPopUpShown()) updatePopUp();
}

void Slider::setRange(float minimum, float maximum) {
  m_Min = minimum;
  // The maximum is raised first because std::clamp needs its bounds in order: setRange(5, 2) gives
  // [5, 5] and a value of 5.
  m_Max = std::max(minimum, maximum);
  m_Value = std::clamp(m_Value, m_Min, m_Max);
  setNeedsDisplay();
}

void Slider::setThumbColor(Color c) {
  m_Thumb = c;
  setNeedsDisplay();
}
void Slider::setMinimumTrackColor(Color c) {
  m_MinTrack = c;
  setNeedsDisplay();
}
void Slider::setMaximumTrackColor(Color c) {
  m_MaxTrack = c;
  setNeedsDisplay();
}
void Slider::setPopUpColor(Color c) {
  m_PopUpColor = c;
  if (m_PopUp) m_PopUp->setBackgroundColor(c);
}
void Slider::setPopUpTextColor(Color c) {
  m_PopUpTextColor = c;
  if (m_PopUp) m_PopUp->setTextColor(c);
}

bool Slider::isPopUpShown() const { return m_PopUp && !m_PopUp->isHidden(); }

Point Slider::thumbCenter() const {
  // The centre stays one radius inside either end. At a width of 122 the span is 100, so a value
  // of 2.5 in 0..10 gives f = 0.25 and x = 11 + 25 = 36.
  const float span = std::max(0.f, width() - 2 * kThumbRadius);
  const float f = m_Max > m_Min ? (m_Value - m_Min) / (m_Max - m_Min) : 0;
  return {kThumbRadius + f * span, height() / 2};
}

void Slider::track(const Touch& t) {
  const Point p = convertFromWindow(t.window);
  const float span = width() - 2 * kThumbRadius;
  // The inverse of thumbCenter: x = 36 gives 0.25 again. A finger past an end counts as at that
  // end, and a slider too narrow for a span yields the minimum.
  const float f = span > 0 ? std::clamp((p.x - kThumbRadius) / span, 0.f, 1.f) : 0;
  const float v = m_Min + f * (m_Max - m_Min);
  if (v != m_Value) {
    m_Value = v;
    setNeedsDisplay();
  }
  // The source may change what it shows for every position, so ask each time.
  updatePopUp();
  sendActions(ControlEvent::ValueChanged);
}

void Slider::touchesBegan(const Touch& t) {
  if (!isEnabled()) return;
  m_Tracking = true;
  Control::touchesBegan(t);
  // Comes before track, whose updatePopUp can only place a label that exists.
  showPopUp(true);
  track(t);
}

void Slider::touchesMoved(const Touch& t) {
  if (!m_Tracking) return;
  Control::touchesMoved(t);
  track(t);
}

void Slider::touchesEnded(const Touch& t) {
  if (!m_Tracking) return;
  m_Tracking = false;
  showPopUp(false);
  Control::touchesEnded(t);
}

void Slider::touchesCancelled(const Touch& t) {
  if (!m_Tracking) return;
  m_Tracking = false;
  showPopUp(false);
  Control::touchesCancelled(t);
}

void Slider::showPopUp(bool on) {
  if (on && !m_PopUp) {
    m_PopUp = View::make<Label>();
    m_PopUp->setAlignment(TextAlignment::Center);
    m_PopUp->setFont(Font::boldSystem(15));
    m_PopUp->setCornerRadius(6);
    m_PopUp->setBackgroundColor(m_PopUpColor);
    m_PopUp->setTextColor(m_PopUpTextColor);
    m_PopUp->setUserInteractionEnabled(false);
    m_PopUp->setAdjustsFontSizeToFitWidth(true, 0.5f);
    addSubview(m_PopUp);
  }
  if (m_PopUp) m_PopUp->setHidden(!on);
}

void Slider::updatePopUp() {
  std::optional<std::string> text;
  if (m_Source) text = m_Source(*this, m_Value);
  if (text) {
    m_PopUpText = *text;
  } else {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*f", m_Digits, static_cast<double>(m_Value));
    m_PopUpText = buf;
  }
  if (!m_PopUp) return;
  m_PopUp->setText(m_PopUpText);
  const float h = kPopUpHeight * m_PopUpFactor;
  const float w = std::max(kPopUpWidth, measureText(m_PopUpText, m_PopUp->font()).width + 16);
  const Point c = thumbCenter();
  // Centred on the thumb, 6 points above its top. With a slider 30 high and the default height, y
  // = 15 - 11 - 6 - 28 = -30, outside the slider's own bounds.
  m_PopUp->setFrame({c.x - w / 2, c.y - kThumbRadius - 6 - h, w, h});
}

void Slider::draw(cairo_t* cr) const {
  const Point c = thumbCenter();
  const float y = height() / 2 - kTrackHeight / 2;
  const float alpha = isEnabled() ? 1.f : 0.4f;
  auto faded = [alpha](Color col) {
    col.alpha *= alpha;
    return col;
  };
  setSourceColor(cr, faded(m_MaxTrack));
  roundedRectPath(cr, {kThumbRadius, y, std::max(0.f, width() - 2 * kThumbRadius), kTrackHeight}, kTrackHeight / 2);
  cairo_fill(cr);
  setSourceColor(cr, faded(m_MinTrack));
  roundedRectPath(cr, {kThumbRadius, y, std::max(0.f, c.x - kThumbRadius), kTrackHeight}, kTrackHeight / 2);
  cairo_fill(cr);
  cairo_arc(cr, c.x, c.y, kThumbRadius, 0, 2 * M_PI);
  setSourceColor(cr, faded(m_Thumb));
  cairo_fill_preserve(cr);
  setSourceColor(cr, Color::white(0, 0.25f * alpha));
  cairo_set_line_width(cr, 0.5);
  cairo_stroke(cr);
}

}  // namespace ov::kit
