#pragma once
// Points, sizes, rectangles and colours of the interface layer. Lengths are
// points (device-independent); y grows downward from the upper left corner.

#include <algorithm>

namespace ov::kit {

struct Point {
  float x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  float width = 0, height = 0;
  bool operator==(const Size&) const = default;
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  Point origin() const { return {x, y}; }
  Size size() const { return {width, height}; }
  float minX() const { return x; }
  float minY() const { return y; }
  float maxX() const { return x + width; }
  float maxY() const { return y + height; }
  float midX() const { return x + width / 2; }
  float midY() const { return y + height / 2; }
  bool isEmpty() const { return width <= 0 || height <= 0; }
  // Half-open: the right and bottom edges are outside.
  bool contains(Point p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
  Rect insetBy(float dx, float dy) const { return {x + dx, y + dy, width - 2 * dx, height - 2 * dy}; }
  Rect intersection(const Rect& o) const {
    float l = std::max(x, o.x), t = std::max(y, o.y);
    float r = std::min(maxX(), o.maxX()), b = std::min(maxY(), o.maxY());
    if (r <= l || b <= t) return {l, t, 0, 0};
    return {l, t, r - l, b - t};
  }
  bool operator==(const Rect&) const = default;
};

struct EdgeInsets {
  float top = 0, left = 0, bottom = 0, right = 0;
  bool operator==(const EdgeInsets&) const = default;
};

// Straight (not premultiplied) RGBA, each 0..1.
struct Color {
  float red = 0, green = 0, blue = 0, alpha = 0;

  static Color rgba(float r, float g, float b, float a = 1) { return {r, g, b, a}; }
  static Color white(float w, float a = 1) { return {w, w, w, a}; }
  static Color clear() { return {0, 0, 0, 0}; }
  static Color black() { return {0, 0, 0, 1}; }
  bool isClear() const { return alpha <= 0; }
  bool operator==(const Color&) const = default;
};

}  // namespace ov::kit
