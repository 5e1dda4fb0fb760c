/*
 * Places a flare sprite whose alpha falls in a straight line to zero.
 */
#include "layers/CGLRotationFlare.h"

#include <algorithm>

CGLFlareSprite CGLRotationFlare::place(CGLPoint point, CGLPoint, float scale, float alpha) const {
  const Geometry g = geometry(point);
  // A ratio of 0.25 halves the alpha; from 0.5 on it stays 0.
  const double fade = std::clamp(1 - 2 * g.d / g.D, 0.0, 1.0);
  return sprite(point, scale, static_cast<float>(fade * alpha), static_cast<float>(g.t - 90));
}
