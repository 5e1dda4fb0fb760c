#pragma once
// The stereo renderer of a VR split, which the 3-D solar system provides and
// registers with the sky layers (OVSkyLayers::registerStereoRenderer).

#include "astro/MATRIXD.h"
#include "skyview/OVViewMatrixBuilder.h"

// Draws the eyes of a VR split: each eye is drawn into a target of its own,
// then both are shown side by side on the screen. Its OVStereoEyes side gives
// each eye's translation, projection and viewport to the matrix builder.
class OVStereoRenderer : public OVStereoEyes {
 public:
  // Binds the eye's target before the layers draw (frame 1 right, 2 left).
  virtual void setFrameToUpdate(int vrFrameToUpdate) = 0;
  // Shows the eye on the bound screen: `modelview` places it (translated by
  // the eye offset), `projection` is the orthographic one of the screen.
  virtual void draw(const MATRIXD& modelview, int vrFrameToUpdate, const MATRIXD& projection) = 0;
};
