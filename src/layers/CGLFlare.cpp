/*
 * Creates flare elements by type number and holds the placement and fading arithmetic they share.
 * To draw, drawFlareAt asks place for a sprite, which carries position, size, colour, alpha and
 * rotation, and passes it either to a sprite sink or to the element's own texture. Kinds with
 * their own place method build on the helpers geometry, sprite and edgeFade. Points are measured
 * from the centre of the view.
 */
#include "layers/CGLFlare.h"

#include <algorithm>
#include <cmath>

#include "astro/Units.h"
#include "core/OVState.h"
#include "gfx/CGLTexture2D.h"
#include "layers/CGLCaustic.h"
#include "layers/CGLCenterFlare.h"
#include "layers/CGLChromaRing.h"
#include "layers/CGLDashFlare.h"
#include "layers/CGLEdgeFlare.h"
#include "layers/CGLLensFlare.h"
#include "layers/CGLRotationFlare.h"

namespace {

void viewport(float& width, float& height) { getViewportSize(width, height); }

}  // namespace

// The colour is multiplied by alpha once, here: red 0.8 with alpha 0.5 is stored as 0.4. The alpha
// a sprite carries is a separate value, chosen at placement.
CGLFlare::CGLFlare(  // offered
    std::shared_ptr<CGLTexture2D> texture, float size, float vectorPosition, float red, float green, float blue,
    float alpha)
    : m_Size(size),
      m_Red(red * alpha),
      m_Green(green * alpha),
      m_Blue(blue * alpha),
      m_Alpha(alpha),
      m_VectorPosition(vectorPosition),
      m_Texture(std::move(texture)) {}

// Types 1 and 7 share the plain element. An unknown type gives null, so callers have to check the
// result.
std::unique_ptr<CGLFlare> CGLFlare::make(int type, std::shared_ptr<CGLTexture2D> texture, float size,
                                         float vectorPosition, float red, float green, float blue, float alpha) {
  auto t = std::move(texture);
  switch (type) {
    case 1:
    case 7: return std::make_unique<CGLFlare>(t, size, vectorPosition, red, green, blue, alpha);
    case 2: return std::make_unique<CGLCaustic>(t, size, vectorPosition, red, green, blue, alpha);
    case 3: return std::make_unique<CGLChromaRing>(t, size, vectorPosition, red, green, blue, alpha);
    case 4: return std::make_unique<CGLRotationFlare>(t, size, vectorPosition, red, green, blue, alpha);
    case 5: return std::make_unique<CGLEdgeFlare>(t, size, vectorPosition, red, green, blue, alpha);
    case 6: return std::make_unique<CGLCenterFlare>(t, size, vectorPosition, red, green, blue, alpha);
    case 8: return std::make_unique<CGLDashFlare>(t, size, vectorPosition, red, green, blue, alpha);
    default: return nullptr;
  }
}

CGLFlare::Geometry CGLFlare::geometry(CGLPoint point) {
  float width = 0, height = 0;
  viewport(width, height);
  // Keeps the distance from being zero: at the exact centre it is 0.001 and the angle is 0.
  const double px = point.x == 0 ? 0.001 : point.x;
  return {std::hypot(px, point.y), std::hypot(width / 2.0, height / 2.0), std::atan2(point.y, px) * kDegreesPerRadian};
}

CGLFlareSprite CGLFlare::sprite(CGLPoint point, float sizeFactor, float alpha, float rotation) const {
  CGLFlareSprite s;
  // A plain pointer, so a sprite must not be used after its flare is gone.
  s.flare = this;
  s.point = {point.x + m_OffsetX, point.y + m_OffsetY};
  s.size = m_Size * sizeFactor;
  s.red = m_Red;
  s.green = m_Green;
  s.blue = m_Blue;
  s.alpha = alpha;
  s.rotation = rotation;
  return s;
}

CGLFlareSprite CGLFlare::place(CGLPoint point, CGLPoint, float scale, float alpha) const {
  // The offset is a fraction of the whole screen (not halved in the split view).
  float width = 0, height = 0;
  getScreenSize(width, height);
  CGLFlareSprite s = sprite(point, scale, alpha, m_Rotation);
  // Replaces the point set by sprite, which adds the offsets as they are. Here an offset of 0.1 on
  // a screen 400 wide, with m_ScaleX 1, moves the element by 40.
  s.point = {point.x + m_OffsetX * width * m_ScaleX, point.y + m_OffsetY * height * m_ScaleY};
  return s;
}

// Peaks at 1 on an edge, falling to 0 over 20 inwards and over 80 outwards. With width 400, and y
// away from the top and bottom, x = -190 gives L = 10 and 0.5; x = -240 gives L = -40 and also
// 0.5.
float CGLFlare::edgeFade(CGLPoint point, float width, float height) {
  const double L = point.x + width / 2.0, M = point.y + height / 2.0;
  double inside = 0;
  if (L > 0 && L < 20)
    inside = 1 - L / 20;
  else if (L > width - 20 && L < width)
    inside = 1 - (width - L) / 20;
  else if (M > 0 && M < 20)
    inside = 1 - M / 20;
  else if (M > height - 20 && M < height)
    inside = 1 - (height - M) / 20;
  double e = inside;
  // A point in an outer band takes that band's value in place of the inner one. Left and right are
  // tested before bottom and top, so near a corner the horizontal distance decides.
  if (L > -80 && L <= 0)
    e = 1 - std::abs(L) / 80;
  else if (L >= width && L < width + 80)
    e = 1 - (L - width) / 80;
  else if (M > -80 && M <= 0)
    e = 1 - std::abs(M) / 80;
  else if (M >= height && M < height + 80)
    e = 1 - (M - height) / 80;
  return static_cast<float>(std::max(0.0, e));
}

float CGLFlare::centreFade(CGLPoint point) {
  // The weaker axis decides: (50, 20) gives min(0.5, 0.8) = 0.5. The value reaches 0 at 100 on
  // either axis, so there is no jump at the border.
  if (std::abs(point.x) < 100 && std::abs(point.y) < 100)
    return static_cast<float>(std::min(1 - std::abs(point.x) / 100, 1 - std::abs(point.y) / 100));
  return 0;
}

void CGLFlare::drawFlareAt(CGLPoint point, CGLPoint source, float scale, float alpha) const {
  const CGLFlareSprite s = place(point, source, scale, alpha);
  // A sink takes the sprite instead of the texture, so the element is not drawn here as well.
  if (CGLLensFlare::spriteSink()) {
    CGLLensFlare::spriteSink()(s);
    return;
  }
  if (m_Texture) m_Texture->drawFlareAt(s.point, s.size, s.red, s.green, s.blue, s.alpha, s.rotation);
}
