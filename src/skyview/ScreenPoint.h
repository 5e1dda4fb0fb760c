#pragma once
// Points on the sky view in view points, in the two origins the way from a
// finger to a picked object meets: the kit's, which touches and views use
// (from the left and the TOP edge), and the sky projection's, which the pick
// sources answer in (from the left and the BOTTOM edge, as GL window
// coordinates run). They are two types, made only by naming one, so a point
// of one origin handed where the other is meant does not compile; the flip
// between them is the pair of functions below, given the view's height.

struct TopLeftPoint {
  double x = 0, y = 0;  // points from the left and from the top edge
  constexpr TopLeftPoint() = default;
  explicit constexpr TopLeftPoint(double x, double y) : x(x), y(y) {}
  friend constexpr bool operator==(const TopLeftPoint&, const TopLeftPoint&) = default;
};

struct BottomLeftPoint {
  double x = 0, y = 0;  // points from the left and from the bottom edge
  constexpr BottomLeftPoint() = default;
  explicit constexpr BottomLeftPoint(double x, double y) : x(x), y(y) {}
  friend constexpr bool operator==(const BottomLeftPoint&, const BottomLeftPoint&) = default;
};

constexpr BottomLeftPoint toBottomLeft(TopLeftPoint p, double viewHeight) {
  return BottomLeftPoint(p.x, viewHeight - p.y);
}
constexpr TopLeftPoint toTopLeft(BottomLeftPoint p, double viewHeight) { return TopLeftPoint(p.x, viewHeight - p.y); }
