#pragma once
// A lens flare element that glows only near a screen edge (type 5).

#include "layers/CGLFlare.h"

class CGLEdgeFlare : public CGLFlare {
 public:
  using CGLFlare::CGLFlare;
  CGLFlareSprite place(CGLPoint point, CGLPoint source, float scale, float alpha) const override;
};
