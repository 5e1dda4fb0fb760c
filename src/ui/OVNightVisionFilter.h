#pragma once
// Night vision over the whole screen: once the sky and the interface are
// drawn, every pixel becomes red on black, with the brightness it had (the
// greater of its red and its luminance). Theme colours, pictures, the
// full-screen chart and anything drawn in colour reach the eye only as red,
// whatever drew them; turned off, the picture is left as drawn. Main thread,
// with the drawing context current; the GL names go with the object
// (gfx/CGLScreenFilter.h draws it).

#include "gfx/CGLScreenFilter.h"

class OVNightVisionFilter {
 public:
  static OVNightVisionFilter& getObject();
  static void resetForTesting();

  OVNightVisionFilter();
  OVNightVisionFilter(const OVNightVisionFilter&) = delete;
  OVNightVisionFilter& operator=(const OVNightVisionFilter&) = delete;

  // Whether night vision is on (the stored setting, whatever Clear says).
  static bool wanted();
  // Turns the framebuffer's picture of the size red when night vision is on;
  // answers whether it did. GL state it changes is put back.
  bool apply(unsigned framebuffer, int pixelWidth, int pixelHeight);
  // The same in these parts alone (pixels, origin upper left): a frame that
  // changed only them turns only them red, as a whole frame would.
  bool apply(unsigned framebuffer, int pixelWidth, int pixelHeight, const CGLScreenFilter::Part* parts, int count);

 private:
  CGLScreenFilter m_Filter;
};
