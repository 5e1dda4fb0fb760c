/*
 * Draws a wheel of twelve spokes and spins it by animating the view's rotation, so turning needs
 * no new drawing. Starting shows the view and sets off a keyframe run without end; stopping puts
 * the rotation back and may hide the view. m_Animating makes a second start or stop do nothing.
 */
#include "platform/kit/ActivityIndicator.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/kit/Animator.h"

namespace ov::kit {

ActivityIndicator::ActivityIndicator(Rect frame) : View(frame) {
  setUserInteractionEnabled(false);
  setHidden(true);
}

void ActivityIndicator::startAnimating() {
  if (m_Animating) return;
  m_Animating = true;
  setHidden(false);
  // Twelve steps of a twelfth of a turn a second, without end.
  std::vector<float> keys;
  // Thirteen keys, from 0 to 2π: the last looks like the first, so the repeat shows no jump.
  // Values between keys are interpolated, so the turn is smooth.
  for (int i = 0; i <= 12; ++i) keys.push_back(static_cast<float>(i * 2 * std::numbers::pi / 12));
  animateKeyframes(*this, KeyframeProperty::Rotation, std::move(keys), kTurnSeconds, 0);
}

void ActivityIndicator::stopAnimating() {
  if (!m_Animating) return;
  m_Animating = false;
  // The model rotation stands at the last key, 2π; setting it anew is what ends the endless run.
  setRotation(0);
  if (m_HidesWhenStopped) setHidden(true);
}

void ActivityIndicator::setHidesWhenStopped(bool on) {
  m_HidesWhenStopped = on;
  if (!m_Animating) setHidden(on);
}

void ActivityIndicator::setColor(Color c) {
  if (c == m_Color) return;
  m_Color = c;
  setNeedsDisplay();
}

void ActivityIndicator::draw(cairo_t* cr) const {
  const double side = std::min(width(), height());
  const double cx = width() / 2, cy = height() / 2;
  const double outer = side / 2, inner = side / 4;
  // For a side of 20 the line is 2 wide and a spoke runs from radius 5 to 9; its round cap adds 1
  // and just reaches the edge at 10.
  cairo_set_line_width(cr, std::max(1.5, side / 10));
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // Opacity climbs from 0.25 of the colour's alpha at spoke 0 to all of it at spoke 11.
  for (int i = 0; i < 12; ++i) {
    const double a = i * 2 * std::numbers::pi / 12;
    // The spoke ahead of the turn is brightest; the ones behind fade.
    cairo_set_source_rgba(cr, m_Color.red, m_Color.green, m_Color.blue, m_Color.alpha * (0.25 + 0.75 * i / 11.0));
    cairo_move_to(cr, cx + inner * std::cos(a), cy + inner * std::sin(a));
    cairo_line_to(cr, cx + (outer - 1) * std::cos(a), cy + (outer - 1) * std::sin(a));
    cairo_stroke(cr);
  }
}

}  // namespace ov::kit
