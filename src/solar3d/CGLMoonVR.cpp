/*
 * Places the Moon from the Earth's position, draws it as a lit globe and lays three label layers
 * over it. The constructor looks up the uniforms and sets those that stay fixed, and draw() sends
 * the rest each time. draw() works from the position and rotation angle left by the last
 * updatePosition(), so that call has to come first. The label layers are made together when first
 * wanted and are kept afterwards.
 */
#include "solar3d/CGLMoonVR.h"

#include <GLES3/gl3.h>

#include <cmath>

#include "astro/OVAstroLib.h"
#include "astro/Units.h"
#include "core/OVPrefs.h"
#include "gfx/CGLDebugGroup.h"
#include "gfx/CGLSphereVR.h"
#include "gfx/MATRIX.h"
#include "solar3d/CGLBodyMatrices.h"
#include "solar3d/CGLLunarCraters.h"
#include "solar3d/CGLLunarLandingSites.h"
#include "solar3d/CGLLunarWaterFeatures.h"
#include "solar3d/CGLSceneFrame.h"
#include "solar3d/CGLViewState.h"

namespace {

// Radians, about 23.44 degrees; held constant, not computed for the date.
constexpr double kObliquity = 0.40913805867057845;
constexpr int kMoonObjectID = 101;

}  // namespace

CGLMoonVR::CGLMoonVR(const char* descriptionName) : CGLPlanetVR(descriptionName) {
  m_UniformHandles.reset();
  if (!m_SurfaceProgram) return;
  glUseProgram(m_SurfaceProgram);
  using U = BodyUniform;
  // clang-format off
  m_UniformHandles.lookUp(
      m_SurfaceProgram,
      {U::RotationMatrix, U::ModelviewTransProjectionMatrix, U::DiurnalRotationMatrix, U::RotatedSunPositionTestMatrix,
       U::DiurnalSunPosition, U::Projection, U::Modelview, U::NormalMatrix, U::v3CameraPos, U::RotatedLightPosition,
       U::RotatedCameraPosition, U::LightPosition, U::fCameraHeight, U::fCameraHeight2, U::fSurfaceBrightness,
       U::ReflectedColor, U::ReflectedLightSourceVector, U::ParentReflectedPhaseIntensity, U::Reflectable,
       U::SurfaceTexture, U::TopographyTexture, U::v3InvWavelength});
  // clang-format on
  glUniform1f(m_UniformHandles[U::fSurfaceBrightness], static_cast<float>(kSurfaceBrightness));
  // Texture units: the surface map is read from unit 0 and the topography from unit 2. A program
  // keeps its sampler values, so they are set once.
  glUniform1i(m_UniformHandles[U::SurfaceTexture], 0);
  glUniform1i(m_UniformHandles[U::TopographyTexture], 2);
}

// Defined here, where the layer classes are complete; the header only declares them, and
// unique_ptr needs the full types to delete them.
CGLMoonVR::~CGLMoonVR() = default;

void CGLMoonVR::createFeatureLayers() {
  // One pointer stands for all three layers, since they are only ever made together.
  if (m_Craters) return;
  m_Craters = std::make_unique<CGLLunarCraters>(kMoonObjectID);
  m_WaterFeatures = std::make_unique<CGLLunarWaterFeatures>(kMoonObjectID);
  m_LandingSites = std::make_unique<CGLLunarLandingSites>(kMoonObjectID);
}

void CGLMoonVR::makeFeatureLayersAhead() {
  if (OVPrefs::getObject().isOn(OVPrefFlag::LunarFeatureLabels)) createFeatureLayers();
}

int CGLMoonVR::drawSurfaceFeatures(const Visual& visual, double a, double drawnRadius) {
  createFeatureLayers();
  const CGLViewState& view = CGLViewState::current();
  const double p = getPixelSizeForMainViewpoint();
  // The share of the viewport's height that the Moon fills, or 0 while the viewport has no height,
  // which avoids dividing by zero. At 600 of 1000 pixels it is 0.6 and the craters are drawn; at
  // 500 it is 0.5 and they are cleared instead.
  const double f = view.viewportHeight > 0 ? p / view.viewportHeight : 0;
  const ScreenLocation s = getScreenLocation(CGLSceneFrame::projectionView(visual, view.spaceflight),
                                             view.viewportWidth, view.viewportHeight);
  int drawn = 0;
  auto drawLayer = [&](CGLSurfaceFeatures& layer, double heightFraction) {
    layer.setParentScreenCoordinates(s.x, s.y, s.depth);
    drawn += layer.draw(visual, a, m_PositionD, drawnRadius, heightFraction, p);
  };
  if (f > kCraterHeightFraction)
    drawLayer(*m_Craters, f);
  else
    m_Craters->clearDrawn();
  drawLayer(*m_WaterFeatures, f);
  // Landing sites are given a larger fraction than the true one, as if the Moon were bigger: 0.5
  // is passed as 0.65.
  drawLayer(*m_LandingSites, 1.3 * f);
  return drawn;
}

// The night factor applies to either base value: 1.4 becomes 0.42, and the enhanced 2.2 becomes
// 0.66.
double CGLMoonVR::surfaceBrightness(bool enhancedMoon, bool nightVision) {
  const double b = enhancedMoon ? kEnhancedSurfaceBrightness : kSurfaceBrightness;
  return nightVision ? b * 0.3 : b;
}

// Only the geocentric vector is turned; the Earth's position is added as it stands. The tilt is
// about the x axis, so a vector along x keeps its direction.
Vec3D CGLMoonVR::placeFromEarth(const Vec3D& earth, const Vec3D& g) {
  MATRIXD tilt;
  matrixRotateXD(tilt, kObliquity);
  const Vec3D turned = CGLBodyMatrices::rotate(tilt, g);
  return {earth.x + turned.x, earth.y + turned.y, earth.z + turned.z};
}

void CGLMoonVR::updatePosition(const Visual&) {
  Vec3D earth, g;
  double l = 0, b = 0, d = 0, r = 0;
  getHelioLocation("earth", "", earth, l, b, d, r, getAstroJulianDate(), currentObserver());
  getHelioLocation("moon", "earth", g, l, b, d, r, getAstroJulianDate(), currentObserver());
  // Both lookups share l, b, d and r, so the Moon's must come second for the record to hold its
  // values and not the Earth's.
  setHelioRecord(g, l, b, d, r);
  setPosition(placeFromEarth(earth, g));
}

void CGLMoonVR::draw(const Visual& visual, int, int flags) {
  CGLDebugGroup group("Drawing moon");
  chooseLevelOfDetail();
  // The diurnal angle: minus the rotation angle of the last position update.
  const double a = -m_HelioRotation * kRadiansPerDegree;
  drawPointSprite(visual, flags == 2 ? 0 : 2);
  // Tested after the sprite, so that a Moon without a globe model or program still gets its sprite
  // drawn.
  if (!m_CurrentModel || !m_SurfaceProgram) return;
  const CGLViewState& view = CGLViewState::current();
  loadSurfaceMapIfWide(visual, getPixelSizeForMainViewpoint());
  OVPrefs& prefs = OVPrefs::getObject();
  const double k = prefs.isOn(OVPrefFlag::LargeSunAndMoon) ? m_SuperSizeScale : 1;
  beginGlobe();
  const double b = surfaceBrightness(prefs.isOn(OVPrefFlag::EnhancedMoon), prefs.isOn(OVPrefFlag::NightVision));
  glUseProgram(m_SurfaceProgram);
  const _UniformHandles& u = m_UniformHandles;
  using U = BodyUniform;
  const MATRIXD& rotation = CGLSceneFrame::viewRotation(visual);
  MATRIXD test, diurnal, scale, mvp;
  // Opposite turns about y: diurnal is sent for the globe, and test takes the light into the
  // globe's unturned frame. For a rotation of 90 degrees a is -pi/2, so diurnal gets +pi/2 and
  // test -pi/2.
  matrixRotateYD(test, a);
  matrixRotateYD(diurnal, -a);
  matrixScaleD(scale, k, k, k);
  CGLBodyMatrices::product(mvp, CGLSceneFrame::projectionView(visual, view.spaceflight), m_ModelMatrixD);
  // The scale goes on the right, so it acts on the globe's own vertices; on the left it would
  // stretch the Moon's position as well.
  CGLBodyMatrices::product(mvp, mvp, scale);
  const Vec3D sun = CGLSceneFrame::sunPosition(visual);
  const Vec3D light{sun.x - m_PositionD.x, sun.y - m_PositionD.y, sun.z - m_PositionD.z};
  const Vec3D rotatedLight = CGLBodyMatrices::normalised(CGLBodyMatrices::rotate(rotation, light));
  sendMatrix(u[U::RotatedSunPositionTestMatrix], test);
  sendMatrix(u[U::DiurnalRotationMatrix], diurnal);
  sendVector(u[U::DiurnalSunPosition], CGLBodyMatrices::rotate(test, light));
  sendMatrix(u[U::RotationMatrix], rotation);
  sendMatrix(u[U::Modelview], CGLSceneFrame::modelview(visual));
  sendMatrix(u[U::NormalMatrix], CGLSceneFrame::modelview(visual));
  sendMatrix(u[U::ModelviewTransProjectionMatrix], mvp);
  sendMatrix(u[U::Projection], CGLSceneFrame::projection(visual));
  sendVector(u[U::RotatedLightPosition], rotatedLight);
  sendVector(u[U::LightPosition], rotatedLight);
  glUniform1f(u[U::fSurfaceBrightness], static_cast<float>(b));
  // Height above the surface; the absolute value keeps it from going negative when the viewer is
  // inside the radius.
  const double h = std::fabs(m_DistanceToViewer - m_DisplayRadius);
  glUniform1f(u[U::fCameraHeight], static_cast<float>(h));
  sendVector(u[U::v3CameraPos], Vec3D{0, 0, h});
  sendVector(u[U::RotatedCameraPosition], CGLBodyMatrices::rotate(rotation, Vec3D{0, 0, h}));
  glBindVertexArray(m_CurrentModel->globeVAO);
  setReflectedLighting(visual);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, m_CurrentModel->globe->getVertexCount());
  endGlobe();
  // The labels sit on the globe as drawn: its radius times k.
  if (prefs.isOn(OVPrefFlag::LunarFeatureLabels)) {
    // The angle is turned back into degrees, which drawSurfaceFeatures() takes.
    drawSurfaceFeatures(visual, a / kRadiansPerDegree, m_DisplayRadius * k);
  } else if (m_Craters) {
    // The layers' lists of drawn labels are emptied, so none from an earlier frame outlives
    // switching the labels off.
    m_Craters->clearDrawn();
    m_WaterFeatures->clearDrawn();
    m_LandingSites->clearDrawn();
  }
}
