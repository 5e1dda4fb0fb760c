#pragma once
// Where a floating element was put, kept as its distances to the screen's
// nearest edges, so that it lands at the matching place on a screen of any
// other size: on the same side, as far from that side's edges, and inside
// the screen. A true rotation (width and height swapped) gives the place the
// rotated screen's origin rules give (OVUtilsUI::generateOrientatedPositions).

#include "platform/kit/Geometry.h"

struct OVEdgePlace {
  ov::kit::Point origin;
  ov::kit::Size screen;  // the screen it was put on; empty: no place kept
  bool valid() const { return screen.width > 0 && screen.height > 0; }

  // The origin for an element of this size on a screen of that size.
  ov::kit::Point placeIn(ov::kit::Size newScreen, ov::kit::Size element) const;
  // The element's place now, on the current screen.
  static OVEdgePlace current(ov::kit::Point origin);
};
