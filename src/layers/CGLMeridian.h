#pragma once
// The meridian of the local-horizon frame: the great circle from the north
// point up through the zenith, down through the south point and the nadir
// and back (91 points every 4 degrees). Drawn in theme colour 35 by the
// reference-line owner while Clear mode is off and flag 63 is on in the
// local-horizon frame of reference.

#include "layers/CGLOutlineMarker.h"
#include "layers/CGLReferenceLayer.h"

class CGLMeridian : public CGLOutlineMarker, public CGLReferenceLayer {
 public:
  static constexpr int kTotalPoints = 91;

  CGLMeridian();
  void draw(const MATRIXD& modelview, const MATRIXD& projection) override;
};
