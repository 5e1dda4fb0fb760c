#pragma once
// A catalogue star for the whole-program tests that press on it: ERFA's place
// of date of its ICRS direction, and the centre of what the picture shows
// lit near the point where a frame puts it.

#include <erfa.h>
#include <erfam.h>

#include <algorithm>
#include <cstdint>
#include <optional>

#include "ShellHarness.h"
#include "platform/media/Image.h"

namespace staronscreen {

// ERFA's place of date (precession and nutation of the ICRS direction), radians.
inline void placeOfDate(double icrsRA, double icrsDec, double jd, double& ra, double& dec) {
  double rnpb[3][3], p[3], q[3];
  eraPnm06a(ERFA_DJ00, jd - ERFA_DJ00, rnpb);
  eraS2c(icrsRA, icrsDec, p);
  eraRxp(rnpb, p, q);
  eraC2s(q, &ra, &dec);
  ra = eraAnp(ra);
}

// The centre of the bright pixels (any channel above the threshold) within
// `radius` pixels of a point.
inline std::optional<ShellHarness::Point> brightNear(const ov::Image& picture, ShellHarness::Point at, int radius,
                                                     int threshold = 120) {
  double sx = 0, sy = 0, n = 0;
  for (int y = static_cast<int>(at.y) - radius; y <= static_cast<int>(at.y) + radius; ++y)
    for (int x = static_cast<int>(at.x) - radius; x <= static_cast<int>(at.x) + radius; ++x) {
      if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) continue;
      const uint8_t* px = picture.pixel(x, y);
      const int v = std::max({px[0], px[1], px[2]});
      if (v <= threshold) continue;
      sx += (x + 0.5) * v;
      sy += (y + 0.5) * v;
      n += v;
    }
  if (n == 0) return std::nullopt;
  return ShellHarness::Point{static_cast<float>(sx / n), static_cast<float>(sy / n)};
}

}  // namespace staronscreen
