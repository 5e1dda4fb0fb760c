#pragma once
// A lens flare element that glows only near the screen centre (type 6).

#include "layers/CGLFlare.h"

class CGLCenterFlare : public CGLFlare {
 public:
  using CGLFlare::CGLFlare;
  CGLFlareSprite place(CGLPoint point, CGLPoint source, float scale, float alpha) const override;

 private:
  bool m_Vertical = false, m_Horizontal = false;
};
