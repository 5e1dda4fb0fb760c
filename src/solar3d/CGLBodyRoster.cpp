#include "solar3d/CGLBodyRoster.h"

#include <cstring>
#include <memory>

#include "astro/OVAstroLib.h"
#include "core/OVPrefs.h"
#include "gfx/CGLDebugGroup.h"
#include "solar3d/CGLMoonVR.h"

namespace {

constexpr int kNamesFlag = 11;

}  // namespace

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

CGLPlanetWithMoonsVR::CGLPlanetWithMoonsVR(const char* descriptionName, std::initializer_list<const char*> moons,
                                           bool shownOnly)
    : CGLRockyPlanetVR(descriptionName), m_ShownOnly(shownOnly) {
  for (const char* moon : moons) addChild(std::make_unique<CGLRockyMoonVR>(moon));
}

void CGLPlanetWithMoonsVR::draw(const Visual& visual, int eyeFrame, int) {
  if (m_ShownOnly && m_DrawState != kDrawStateShown) return;
  CGLDebugGroup group(getDrawingText());
  drawPlanetAndMoons(*this, visual, eyeFrame, [&] { CGLRockyPlanetVR::draw(visual, eyeFrame, 2); });
}

CGLMarsVR::CGLMarsVR() : CGLPlanetWithMoonsVR("marsVR", {}, false) {
  addChild(std::make_unique<CGLMarsMoonVR>("phobosVR"));
  addChild(std::make_unique<CGLMarsMoonVR>("deimosVR"));
}

void CGLSaturnVR::draw(const Visual& visual, int eyeFrame, int flags) {
  if (flags & 1) return;
  CGLPlanetWithMoonsVR::draw(visual, eyeFrame, flags);
}

CGLEarthVR::CGLEarthVR() : CGLRockyPlanetVR("earthVR") {
  m_Moon = static_cast<CGLMoonVR*>(addChild(std::make_unique<CGLMoonVR>("moonVR")));
}

void CGLEarthVR::draw(const Visual& visual, int eyeFrame, int flags) {
  chooseLevelOfDetail();
  storeParentPixelSize();
  int pass = 0;
  if (OVPrefs::getObject().isOn(kNamesFlag, true)) {
    pass = flags == 2 ? 0 : 2;
    drawLabelIfVisible(visual, pass);
  }
  drawPointSprite(visual, pass);
  m_Moon->draw(visual, eyeFrame, flags);
  if (m_DrawState == kObserverOnEarth) return;
  drawGlobe(visual);
}

void CGLLocalAtmosphere::updatePosition(const Visual&) {
  Vec3D earth;
  double l = 0, b = 0, d = 0, r = 0;
  getHelioLocation("earth", "<none>", earth, l, b, d, r);
  setHelioRecord(earth, l, b, d, r);
  setPosition(earth.x * m_SystemScale, earth.y * m_SystemScale, earth.z * m_SystemScale);
}
