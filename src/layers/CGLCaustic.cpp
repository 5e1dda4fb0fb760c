/*
 * Places a flare sprite that grows with g.d / g.D.
 */
#include "layers/CGLCaustic.h"

#include <algorithm>

CGLFlareSprite CGLCaustic::place(CGLPoint point, CGLPoint, float scale, float alpha) const {
  const Geometry g = geometry(point);
  // The floor of 0.4 is reached at g.d / g.D = 0.12.
  const double fade = std::clamp(1 - 5 * g.d / g.D, 0.4, 1.0);
  return sprite(point, static_cast<float>(2.5 * g.d / g.D * scale), static_cast<float>(fade * alpha),
                static_cast<float>(90 - g.t));
}
