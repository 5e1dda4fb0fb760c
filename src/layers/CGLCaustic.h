#pragma once
// A lens flare element that grows and fades with the distance from the centre (type 2).

#include "layers/CGLFlare.h"

class CGLCaustic : public CGLFlare {
 public:
  using CGLFlare::CGLFlare;
  CGLFlareSprite place(CGLPoint point, CGLPoint source, float scale, float alpha) const override;
};
