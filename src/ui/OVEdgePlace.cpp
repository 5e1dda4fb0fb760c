/*
 * Moves a remembered origin to another screen size: each axis keeps its distance to the side it
 * was on, then is clamped to the screen.
 */
#include "ui/OVEdgePlace.h"

#include <algorithm>

#include "core/OVState.h"

ov::kit::Point OVEdgePlace::placeIn(ov::kit::Size to, ov::kit::Size element) const {
  if (!valid()) return origin;
  const float w = screen.width, h = screen.height, x = origin.x, y = origin.y;
  // An origin on a middle line counts as top left (as for rotations).
  const bool right = x > w / 2 && !(y == h / 2);
  const bool bottom = y > h / 2 && !(x == w / 2);
  // An x of 300 on a width of 400 is 100 from the right edge, so a width of 800 gives 700.
  float nx = right ? to.width - (w - x) : x;
  float ny = bottom ? to.height - (h - y) : y;
  // The outer max wins, so an element larger than the screen starts at 0.
  nx = std::max(0.0f, std::min(nx, to.width - element.width));
  ny = std::max(0.0f, std::min(ny, to.height - element.height));
  return {nx, ny};
}

OVEdgePlace OVEdgePlace::current(ov::kit::Point origin) {
  float w = 0, h = 0;
  getScreenSize(w, h);
  return {origin, {w, h}};
}
