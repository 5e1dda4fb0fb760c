/*
 * Places a flare sprite that shrinks as g.d / g.D grows, with centreFade replacing the alpha
 * argument.
 */
#include "layers/CGLCenterFlare.h"

CGLFlareSprite CGLCenterFlare::place(CGLPoint point, CGLPoint, float scale, float) const {
  const Geometry g = geometry(point);
  return sprite(point, static_cast<float>(5 * (1 - g.d / g.D) * scale), centreFade(point),
                static_cast<float>(g.t - 90));
}
