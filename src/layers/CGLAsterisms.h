#pragma once
// Line figures read from a property-list table (each entry a list of
// "coordinates" with "ra" in hours and "dec" in degrees, and an optional
// name that is not drawn) on the sphere of radius 22936, drawn in one colour
// with a width and intensity the owner sets; and the asterisms, one such set
// from "asterisms_geometry" drawn with flag 42. J2000: drawn with the
// catalogue model-view. Main thread, GL context current.

#include <memory>
#include <string>
#include <vector>

#include "layers/CGLOutlinesWithLabels.h"

struct Visual;

class CGLAsterisms {
 public:
  static CGLAsterisms& getObject();
  static void resetForTesting();

  CGLAsterisms();
  // With flag 42: width 18 x 10 degrees / F within 4..18, strength 1 from 20
  // degrees to 0 at 5, times 0.6 (0.2 in Clear).
  void draw(const Visual* visual);
  CGLOutlinesWithLabels& lines() { return *m_LinesLabels; }

 private:
  std::unique_ptr<CGLOutlinesWithLabels> m_LinesLabels;
};
