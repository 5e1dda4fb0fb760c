#include "solar3d/CGLSaturnVR.h"

void CGLSaturnVR::draw(const Visual& visual, int eyeFrame, int flags) {
  if (flags & 1) {
    drawGlobeGeometry(visual);
    return;
  }
  CGLAtmoPlanetWithMoonsVR::draw(visual, eyeFrame, flags);
}
