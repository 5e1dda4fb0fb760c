#pragma once
// A colour of four floats (0..1). A pattern colour carries the name of the
// image it tiles; its components are then the pattern's average hint.

#include <string>

struct OVColor {
  float red = 0, green = 0, blue = 0, alpha = 1;
  std::string pattern;  // image resource tiled as the colour, empty for a plain colour

  static OVColor rgba(float r, float g, float b, float a) { return OVColor{r, g, b, a, {}}; }
  static OVColor grey(float w, float a = 1) { return OVColor{w, w, w, a, {}}; }
  static OVColor patternOf(const std::string& image) { return OVColor{0, 0, 0, 1, image}; }
  bool isPattern() const { return !pattern.empty(); }
  bool operator==(const OVColor&) const = default;
};
