#pragma once
// The flat horizon charts of What's Up: azimuth runs along x, elevation up
// the chart. Angles in radians (azimuth from north through east), results in
// points of the chart, origin at its top left, y down.
//
// In the northern hemisphere (latitude above 0) north lies at both side
// edges and south in the middle; from latitude 0 southwards the chart turns
// by 180 degrees, so north is in the middle and south at the edges.

#include "astro/Units.h"

namespace whatsup {

// The full chart of width w and height h: elevation +95 degrees on the top
// edge, -40 on the bottom edge (135 degrees over the height).
inline void chartPoint(double azimuth, double elevation, double latitude, double w, double h, double& x, double& y) {
  double a = azimuth * kDegreesPerRadian;
  if (latitude <= 0) {
    a += 180;
    if (a > 360) a -= 360;
  }
  x = a / 360 * w;
  const double e = elevation * kDegreesPerRadian;
  y = h - (h / 135) * e - (h / 135) * 40;
}

// The mini window of width w and height h: elevation -30 degrees on the
// bottom edge, the zenith on the top edge (H/120 a degree), computed in
// single precision.
inline void miniPoint(double azimuth, double elevation, float latitude, double w, double h, double& x, double& y) {
  float a = static_cast<float>(azimuth * kDegreesPerRadian);
  if (latitude <= 0) {
    a += 180;
    if (a > 360) a -= 360;
  }
  x = a / 360 * w;
  const float d = static_cast<float>(h / 120);
  const float e = static_cast<float>(elevation * kDegreesPerRadian);
  y = h - (30 * d + d * e);
}

}  // namespace whatsup
