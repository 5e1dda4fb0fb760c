#pragma once
// Small geometry for the 3-D scene.

#include "astro/Vec3D.h"

class OVUtilsMath {
 public:
  // Distance of `point` from the infinite line through LP0 and LP1 (from LP0
  // when the two line points coincide).
  static double distPointToLine(const Vec3D& point, const Vec3D& LP0, const Vec3D& LP1);
};
