/*
 * Places a flare element level with the source and shifts it sideways with the source's distance
 * from the middle, dimming it towards the sides.
 */
#include "layers/CGLDashFlare.h"

#include <algorithm>
#include <cmath>

#include "core/OVState.h"

CGLFlareSprite CGLDashFlare::place(CGLPoint point, CGLPoint source, float scale, float alpha) const {
  float width = 0, height = 0;
  getViewportSize(width, height);
  const double x = (source.x - width / 2.0) * scale - point.x;
  // With width 400 this gives 0.2 * alpha at x = 0, 0.1 * alpha at x = 100 and 0 from x = 200
  // outwards.
  const double fade = std::max(0.0, (width / 2.0 - std::abs(x)) * 0.2 / (width / 2.0) * alpha);
  return sprite({x, height / 2.0 - source.y}, scale, static_cast<float>(fade), 0);
}
