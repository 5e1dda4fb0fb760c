#pragma once
// An airless sphere lit by the Sun: Mercury, Pluto and most moons. Its draw
// refreshes the parent's size on screen, draws the label and the point
// sprite, then the textured globe shaded by the Sun and by the light a
// reflector planet sends it.

#include "solar3d/CGLPlanetVR.h"

class CGLRockyPlanetVR : public CGLPlanetVR {
 public:
  static constexpr double kSurfaceBrightness = 0.5;

  explicit CGLRockyPlanetVR(const char* descriptionName);
  void draw(const Visual& visual, int eyeFrame, int flags) override;

  // The surface brightness the globe is drawn with: 1, or 0.5 x 0.66 in
  // night vision.
  static double surfaceBrightness();

 protected:
  // The label, the sprite and the globe (the draw less the parent's size).
  void drawBody(const Visual& visual, int flags);
  void drawGlobe(const Visual& visual);
};
