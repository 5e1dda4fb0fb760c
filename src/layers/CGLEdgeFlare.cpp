/*
 * Places an element at the given point with the edge fade as its alpha, so it vanishes away from
 * the edges.
 */
#include "layers/CGLEdgeFlare.h"

#include "core/OVState.h"

CGLFlareSprite CGLEdgeFlare::place(CGLPoint point, CGLPoint, float scale, float) const {
  float width = 0, height = 0;
  getViewportSize(width, height);
  const Geometry g = geometry(point);
  const float e = edgeFade(point, width, height);
  // The fade also sets the size: e = 1 gives full scale, e = 0.5 gives 0.75.
  return sprite(point, scale * (0.5f + 0.5f * e), e, static_cast<float>(180 - g.t));
}
