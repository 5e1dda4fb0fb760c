#pragma once
// Reading a drawn frame at the places an oracle gives: the light of a
// region, the centre of what is lit near a point, and how far a drawn line
// passes from a point. Frames are ov::Image (rows from the top, RGBA); points
// are pixels with the origin at the upper left, a pixel's centre at +0.5.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/media/Image.h"

namespace ovtest {

struct Spot {
  double x = 0, y = 0;  // centre, pixels from the upper left
  double light = 0;     // summed r + g + b over the lit pixels
  int pixels = 0;
};

// r + g + b of a pixel.
inline int lightOf(const ov::Image& image, int x, int y) {
  const uint8_t* p = image.pixel(x, y);
  return p[0] + p[1] + p[2];
}

// The mean of r, g and b of a pixel (0-255).
inline double meanLevelOf(const ov::Image& image, int x, int y) {
  const uint8_t* p = image.pixel(x, y);
  return (p[0] + p[1] + p[2]) / 3.0;
}

// Calls fn(x, y) for each pixel of a rectangle (pixels from the upper left)
// that lies in the image.
template <class Fn>
inline void forEachPixelIn(const ov::Image& image, double x, double y, double width, double height, Fn fn) {
  const int x0 = std::max(0, static_cast<int>(x)), x1 = std::min(image.width, static_cast<int>(x + width));
  const int y0 = std::max(0, static_cast<int>(y)), y1 = std::min(image.height, static_cast<int>(y + height));
  for (int py = y0; py < y1; ++py)
    for (int px = x0; px < x1; ++px) fn(px, py);
}

// The brightest of r, g and b over a rectangle's pixels (0-255).
inline int peakIn(const ov::Image& image, double x, double y, double width, double height) {
  int best = 0;
  forEachPixelIn(image, x, y, width, height, [&](int px, int py) {
    const uint8_t* p = image.pixel(px, py);
    best = std::max({best, static_cast<int>(p[0]), static_cast<int>(p[1]), static_cast<int>(p[2])});
  });
  return best;
}

// The light-weighted centre of the pixels brighter than `threshold`
// (r + g + b) within `radius` pixels of (cx, cy); the whole frame for a
// negative radius. Nothing when no pixel is that bright.
inline std::optional<Spot> litCentre(const ov::Image& image, double cx, double cy, double radius, int threshold = 60) {
  const bool all = radius < 0;
  const int x0 = all ? 0 : std::max(0, static_cast<int>(std::floor(cx - radius)));
  const int x1 = all ? image.width - 1 : std::min(image.width - 1, static_cast<int>(std::ceil(cx + radius)));
  const int y0 = all ? 0 : std::max(0, static_cast<int>(std::floor(cy - radius)));
  const int y1 = all ? image.height - 1 : std::min(image.height - 1, static_cast<int>(std::ceil(cy + radius)));
  Spot s;
  double sx = 0, sy = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      if (!all && std::hypot(x + 0.5 - cx, y + 0.5 - cy) > radius) continue;
      const int l = lightOf(image, x, y);
      if (l <= threshold) continue;
      sx += l * (x + 0.5);
      sy += l * (y + 0.5);
      s.light += l;
      ++s.pixels;
    }
  if (s.pixels == 0) return std::nullopt;
  s.x = sx / s.light;
  s.y = sy / s.light;
  return s;
}

// The brightest pixel within `radius` of (cx, cy), and the light-weighted
// centre of the lit pixels within 3 pixels of it: where a star's sprite is.
inline std::optional<Spot> starNear(const ov::Image& image, double cx, double cy, double radius, int threshold = 60) {
  int best = threshold, bx = -1, by = -1;
  for (int y = std::max(0, static_cast<int>(cy - radius));
       y <= std::min(image.height - 1, static_cast<int>(cy + radius)); ++y)
    for (int x = std::max(0, static_cast<int>(cx - radius));
         x <= std::min(image.width - 1, static_cast<int>(cx + radius)); ++x)
      if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= radius && lightOf(image, x, y) > best) {
        best = lightOf(image, x, y);
        bx = x;
        by = y;
      }
  if (bx < 0) return std::nullopt;
  return litCentre(image, bx + 0.5, by + 0.5, 3, threshold / 2);
}

// A straight line fitted through the pixels whose light (r + g + b, or what
// `lightOfPixel` makes of the RGBA bytes: a colour that sets the line apart
// from labels beside it) is above `threshold`: their light-weighted centre
// and principal direction (a total least-squares fit, any slope). `distanceTo` answers how far a point
// lies from the line, with a sign for its side.
struct FittedLine {
  double cx = 0, cy = 0;  // a point on the line
  double dx = 1, dy = 0;  // unit direction
  int pixels = 0;
  double length = 0;  // the lit pixels' extent along the line
  double distanceTo(double x, double y) const { return (x - cx) * dy - (y - cy) * dx; }
};

inline std::optional<FittedLine> fitLine(const ov::Image& image, int threshold = 60,
                                         const std::function<int(const uint8_t*)>& lightOfPixel = {}) {
  auto lightOf = [&](const ov::Image& im, int x, int y) {
    return lightOfPixel ? lightOfPixel(im.pixel(x, y)) : ovtest::lightOf(im, x, y);
  };
  double w = 0, sx = 0, sy = 0;
  int n = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const int l = lightOf(image, x, y);
      if (l <= threshold) continue;
      w += l;
      sx += l * (x + 0.5);
      sy += l * (y + 0.5);
      ++n;
    }
  if (n < 2) return std::nullopt;
  FittedLine line;
  line.cx = sx / w;
  line.cy = sy / w;
  line.pixels = n;
  double sxx = 0, syy = 0, sxy = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const int l = lightOf(image, x, y);
      if (l <= threshold) continue;
      const double ex = x + 0.5 - line.cx, ey = y + 0.5 - line.cy;
      sxx += l * ex * ex;
      syy += l * ey * ey;
      sxy += l * ex * ey;
    }
  const double angle = 0.5 * std::atan2(2 * sxy, sxx - syy);
  line.dx = std::cos(angle);
  line.dy = std::sin(angle);
  double lo = 0, hi = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      if (lightOf(image, x, y) <= threshold) continue;
      const double t = (x + 0.5 - line.cx) * line.dx + (y + 0.5 - line.cy) * line.dy;
      lo = std::min(lo, t);
      hi = std::max(hi, t);
    }
  line.length = hi - lo;
  return line;
}

}  // namespace ovtest
