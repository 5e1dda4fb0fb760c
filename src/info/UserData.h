#pragma once
// The mini What's Up window's size and the mapping from azimuth and
// elevation to points of the window, shared by its layers
// (OVMiniWhatsUpModels.h says what the window's models are).
// Angles are radians; window points have their origin at the top left, y
// down; the factors 57.3 and 57.29 are kept as the window has always used
// them. Main thread only.

#include "platform/kit/Geometry.h"
#include "platform/kit/Observable.h"

enum class WindowSide : int { left = 0, right = 1, bottom = 2, top = 3 };

class UserData : public ov::kit::Observable {
 public:
  UserData(double width, double height) : windowWidth(width), windowHeight(height) {}

  // The window point of an azimuth and elevation, moved down by dy points.
  ov::kit::Point windowPoint(double az, double el, double dy) const;
  // A point on a side of the window at the height of an elevation (left and
  // right, moved out by the offset) or at azimuth 0 (bottom and top).
  ov::kit::Point sidePoint(WindowSide side, double offset, double el) const;

  double windowWidth;
  double windowHeight;
};
