#pragma once
// A lens flare element that grows and fades with the distance from the centre, more slowly than a caustic (type 3).

#include "layers/CGLFlare.h"

class CGLChromaRing : public CGLFlare {
 public:
  using CGLFlare::CGLFlare;
  CGLFlareSprite place(CGLPoint point, CGLPoint source, float scale, float alpha) const override;
};
