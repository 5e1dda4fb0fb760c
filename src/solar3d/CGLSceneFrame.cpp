#include "solar3d/CGLSceneFrame.h"

#include "skyview/Visual.h"
#include "solar3d/CGLBodyMatrices.h"

namespace CGLSceneFrame {

const MATRIXD& projectionView(const Visual& visual, bool spaceflight) {
  return spaceflight ? visual.modelviewProjection : visual.eclipticToEquatorMVP;
}

const MATRIXD& viewRotation(const Visual& visual) { return visual.cumulativeRotation; }

const MATRIXD& modelview(const Visual& visual) { return visual.modelview; }

const MATRIXD& projection(const Visual& visual) { return visual.projection; }

const MATRIXD& eclipticTilt(const Visual& visual) { return visual.equatorToEcliptic; }

void skyLightModelview(const Visual& visual, MATRIXD& out) {
  if (visual.latLongDiurnal.f[15] == 0) {
    out = visual.eclipticToEquator;
    return;
  }
  CGLBodyMatrices::product(out, visual.latLongDiurnal, visual.eclipticToEquator);
}

}  // namespace CGLSceneFrame
