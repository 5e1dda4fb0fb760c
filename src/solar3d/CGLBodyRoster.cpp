#include "solar3d/CGLBodyRoster.h"

#include <cstring>
#include <memory>

#include "astro/OVAstroLib.h"

void CGLMarsMoonVR::placeAtTrueDistance() {
  Vec3D mars, offset;
  double l = 0, b = 0, d = 0, r = 0;
  getHelioLocation(m_ParentName, "", mars, l, b, d, r);
  getHelioLocation(m_Name, m_ParentName, offset, l, b, d, r);
  offset = turnedByParentPole(offset);
  setPosition(mars.x + offset.x, mars.y + offset.y, mars.z + offset.z);
}

void CGLMarsMoonVR::draw(const Visual& visual, int eyeFrame, int flags) {
  placeAtTrueDistance();
  CGLRockyPlanetVR::draw(visual, eyeFrame, flags);
}

std::unique_ptr<CGLSystem> makeMoonVR(const char* descriptionName) {
  if (std::strcmp(descriptionName, "titanVR") == 0) return std::make_unique<CGLAtmoPlanetVR>(descriptionName);
  return std::make_unique<CGLRockyMoonVR>(descriptionName);
}

CGLMarsVR::CGLMarsVR() : CGLAtmoPlanetWithMoonsVR("marsVR", {}, false) {
  addChild(std::make_unique<CGLMarsMoonVR>("phobosVR"));
  addChild(std::make_unique<CGLMarsMoonVR>("deimosVR"));
}

void CGLSaturnVR::draw(const Visual& visual, int eyeFrame, int flags) {
  if (flags & 1) {
    drawGlobeGeometry(visual);
    return;
  }
  CGLAtmoPlanetWithMoonsVR::draw(visual, eyeFrame, flags);
}
