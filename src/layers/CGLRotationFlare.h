#pragma once
// A lens flare element that fades with the distance from the centre, turned along the line (type 4).

#include "layers/CGLFlare.h"

class CGLRotationFlare : public CGLFlare {
 public:
  using CGLFlare::CGLFlare;
  CGLFlareSprite place(CGLPoint point, CGLPoint source, float scale, float alpha) const override;
};
