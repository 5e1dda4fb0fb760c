#pragma once

#include "solar3d/CGLSurfaceFeatures.h"

// Craters (type 1), from 5 miles across; shown by the Moon only while it
// fills more than 55 % of the viewport's height.
class CGLLunarCraters : public CGLSurfaceFeatures {
 public:
  explicit CGLLunarCraters(int parentObjectID = 101);

 protected:
  double scaleFactorFor(bool tablet, bool landscape) const override;
};
