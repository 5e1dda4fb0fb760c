#pragma once
// Legibility of text: the contrast ratio of two colours as the accessibility
// guidelines define it ((L1 + 0.05) / (L2 + 0.05) of the relative
// luminances), and a colour laid over another with its alpha.

#include <algorithm>
#include <cmath>

#include "platform/kit/Geometry.h"

namespace ovtest {

inline double relativeLuminance(const ov::kit::Color& c) {
  auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * lin(c.red) + 0.7152 * lin(c.green) + 0.0722 * lin(c.blue);
}

inline double contrastRatio(const ov::kit::Color& a, const ov::kit::Color& b) {
  const double la = relativeLuminance(a), lb = relativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// `top` drawn over the opaque `under`.
inline ov::kit::Color over(const ov::kit::Color& top, const ov::kit::Color& under) {
  const float a = std::clamp(top.alpha, 0.0f, 1.0f);
  return {top.red * a + under.red * (1 - a), top.green * a + under.green * (1 - a), top.blue * a + under.blue * (1 - a),
          1};
}

}  // namespace ovtest
