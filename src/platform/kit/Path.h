#pragma once
// A path of straight segments with an optional dash pattern, in a view's own
// points (ShapeView draws one). Clearing and refilling a path allocates
// nothing once its storage has grown.

#include <array>
#include <cstddef>
#include <vector>

#include "platform/kit/Geometry.h"

namespace ov::kit {

class Path {
 public:
  static constexpr size_t kMaxDashes = 8;
  struct Element {
    Point point;
    bool moveTo = false;  // starts a new subpath
    bool operator==(const Element&) const = default;
  };

  void moveTo(Point p) { m_Elements.push_back({p, true}); }
  // A line from the current point; a line with no point before starts at its end.
  void lineTo(Point p) { m_Elements.push_back({p, m_Elements.empty()}); }
  // Empties the path, keeping its storage and its dash.
  void removeAllPoints() { m_Elements.clear(); }
  void reserve(size_t elements) { m_Elements.reserve(elements); }
  bool isEmpty() const { return m_Elements.empty(); }
  const std::vector<Element>& elements() const { return m_Elements; }

  // On and off lengths (points), at most kMaxDashes of them (the rest are
  // dropped), and how far into the pattern the line starts. No lengths, a
  // negative one or none above zero: solid.
  void setLineDash(const float* lengths, size_t count, float phase);
  size_t dashCount() const { return m_DashCount; }
  const float* dashes() const { return m_Dashes.data(); }
  float dashPhase() const { return m_DashPhase; }

  bool operator==(const Path& other) const;

 private:
  std::vector<Element> m_Elements;
  std::array<float, kMaxDashes> m_Dashes{};
  size_t m_DashCount = 0;
  float m_DashPhase = 0;
};

}  // namespace ov::kit
