/*
 * Declares a label layer that differs from its base class in set-up and scale factors only.
 */
#pragma once

#include "solar3d/CGLSurfaceFeatures.h"

// Spacecraft landing sites (type 2).
class CGLLunarLandingSites : public CGLSurfaceFeatures {
 public:
  explicit CGLLunarLandingSites(int parentObjectID = 101);

 protected:
  double scaleFactorFor(bool tablet, bool landscape) const override;
};
