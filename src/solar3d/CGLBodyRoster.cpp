#include "solar3d/CGLBodyRoster.h"

#include <cstring>
#include <memory>

#include "astro/OVAstroLib.h"
#include "core/OVPrefs.h"
#include "gfx/CGLDebugGroup.h"
#include "solar3d/CGLBodyMatrices.h"
#include "solar3d/CGLMoonVR.h"
#include "solar3d/CGLSceneFrame.h"
#include "solar3d/CGLViewState.h"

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
  drawPlanetAndMoons(*this, visual, eyeFrame, [&] { drawPlanet(visual, eyeFrame); });
}

void CGLPlanetWithMoonsVR::drawPlanet(const Visual& visual, int eyeFrame) {
  CGLRockyPlanetVR::draw(visual, eyeFrame, 2);
}

CGLMarsVR::CGLMarsVR() : CGLPlanetWithMoonsVR("marsVR", {}, false) {
  addChild(std::make_unique<CGLMarsMoonVR>("phobosVR"));
  addChild(std::make_unique<CGLMarsMoonVR>("deimosVR"));
}

void CGLSaturnVR::draw(const Visual& visual, int eyeFrame, int flags) {
  if (flags & 1) {
    drawGlobeGeometry(visual);
    return;
  }
  CGLPlanetWithMoonsVR::draw(visual, eyeFrame, flags);
}

void CGLSaturnVR::drawPlanet(const Visual& visual, int eyeFrame) {
  CGLPlanetWithMoonsVR::drawPlanet(visual, eyeFrame);
  if (!getCurrentModel()) return;
  // The rings after the globe: the globe hides the ring behind it, the ring
  // in front shows over the globe.
  MATRIXD placed;
  CGLBodyMatrices::product(placed, CGLSceneFrame::projectionView(visual, CGLViewState::current().spaceflight),
                           m_ModelMatrixD);
  drawRingPass(visual, placed, 0);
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
