/*
 * Places a flare sprite that grows with g.d / g.D.
 */
#include "layers/CGLChromaRing.h"

#include <algorithm>

CGLFlareSprite CGLChromaRing::place(CGLPoint point, CGLPoint, float scale, float alpha) const {
  const Geometry g = geometry(point);
  // The floor of 0.4 is reached at g.d / g.D = 0.3.
  const double fade = std::clamp(1 - 2 * g.d / g.D, 0.4, 1.0);
  return sprite(point, static_cast<float>(5 * g.d / g.D * scale), static_cast<float>(fade * alpha),
                static_cast<float>(g.t - 90));
}
