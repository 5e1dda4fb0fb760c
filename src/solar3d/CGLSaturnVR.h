#pragma once
// Saturn with its rings and its moons.

#include "solar3d/CGLWithMoonsVR.h"

class CGLSaturnVR : public CGLAtmoPlanetWithMoonsVR {
 public:
  CGLSaturnVR()
      : CGLAtmoPlanetWithMoonsVR("saturnVR",
                                 {"rheaVR", "titanVR", "enceladusVR", "hyperionVR", "dioneVR", "mimasVR", "iapetusVR",
                                  "phoebeVR", "tethysVR"},
                                 false) {}
  // The shadow-map pass (bit 0 of the flags) draws Saturn's globe and rings
  // into the shadow map; other passes draw Saturn, its rings and its moons.
  void draw(const Visual& visual, int eyeFrame, int flags) override;
};
