#pragma once
// The horizon circle of the local-horizon frame (92 points at elevation 0,
// the last closing it) with the eight compass labels 5 degrees above it.
// In that frame longitude is minus the azimuth: north 0, west 90, south 180,
// east 270 degrees. Drawn by the reference-line owner while flag 64 is on in
// the local-horizon frame of reference; in Clear mode only the labels show,
// at half strength.

#include <memory>

#include "gfx/CGLSkyLabels.h"
#include "layers/CGLOutlineMarker.h"
#include "layers/CGLReferenceLayer.h"

class CGLLocalHorizon : public CGLOutlineMarker, public CGLReferenceLayer {
 public:
  static constexpr int kTotalPoints = 92;

  CGLLocalHorizon();

  void draw(const MATRIXD& modelview, const MATRIXD& projection) override;
  const CGLSkyLabels& cardinalPoints() const { return *m_CardinalPoints; }

 private:
  void initialize();
  void generateCardinalPoints();

  std::unique_ptr<CGLSkyLabels> m_CardinalPoints;
};
