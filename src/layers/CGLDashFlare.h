#pragma once
// A lens flare element that keeps to the Sun's height, spread along it (type 8).

#include "layers/CGLFlare.h"

class CGLDashFlare : public CGLFlare {
 public:
  using CGLFlare::CGLFlare;
  CGLFlareSprite place(CGLPoint point, CGLPoint source, float scale, float alpha) const override;
};
