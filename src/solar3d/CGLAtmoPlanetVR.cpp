#include "solar3d/CGLAtmoPlanetVR.h"

#include <GLES3/gl3.h>

#include <cmath>
#include <memory>

#include "astro/OVAstroLib.h"
#include "astro/Units.h"
#include "core/OVPrefs.h"
#include "gfx/CGLDebugGroup.h"
#include "gfx/CGLSphereVR.h"
#include "gfx/MATRIX.h"
#include "solar3d/CGLBodyMatrices.h"
#include "solar3d/CGLMoonVR.h"
#include "solar3d/CGLSceneFrame.h"
#include "solar3d/CGLShadowManager.h"
#include "solar3d/CGLViewState.h"
#include "skyview/Visual.h"

namespace {

// The sky programs draw with this Mie asymmetry (and g2 as given, not g squared).
constexpr float kSkyG = -0.9999f, kSkyG2 = 0.9998f;

using U = BodyUniform;

Vec3D minus(const Vec3D& a, const Vec3D& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double length(const Vec3D& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

bool nightVision() { return OVPrefs::getObject().isOn(OVPrefFlag::NightVision); }

// The shared part of every sky program's look-up.
void lookUpSky(_UniformHandles& u, uint32_t program) {
  u.reset();
  if (!program) return;
  glUseProgram(program);
  // clang-format off
  u.lookUp(program, {U::Projection, U::Modelview, U::TranslationMatrix, U::RotationMatrix, U::RotatedLightPosition,
                     U::ModelviewTransProjectionMatrix, U::v3CameraPos, U::RotatedCameraPosition, U::v3InvWavelength,
                     U::AtmoRefractedColor, U::fAtmoIntensity, U::fCameraHeight, U::fCameraHeight2, U::fOuterRadius,
                     U::fOuterRadius2, U::fInnerRadius, U::fKrESun, U::fKmESun, U::fKr4PI, U::fKm4PI, U::fScale,
                     U::iMode, U::fScaleDepth, U::fScaleOverScaleDepth, U::fZBias, U::g, U::g2});
  // clang-format on
  // The programs name the atmosphere's intensity "AtmoIntensity".
  u.location[static_cast<size_t>(U::fAtmoIntensity)] = glGetUniformLocation(program, "AtmoIntensity");
}

void sendMatrixD(int32_t location, const MATRIXD& m) {
  MATRIX f;
  matrixFromD(f, m);
  glUniformMatrix4fv(location, 1, GL_FALSE, f.f);
}

void sendVector(int32_t location, const Vec3D& v) {
  glUniform3f(location, static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

// With the sky program current: the camera of the sky pass.
void sendSkyCamera(const _UniformHandles& u, const AtmoCamera& camera, const Vec3D& rotatedCamera) {
  const float h = static_cast<float>(camera.skyHeight);
  glUniform1f(u[U::fCameraHeight], h);
  glUniform1f(u[U::fCameraHeight2], h * h);
  sendVector(u[U::v3CameraPos], camera.sky);
  sendVector(u[U::RotatedCameraPosition], rotatedCamera);
}

// The shell blended over what is drawn: culled front faces (the far side
// seen through the near one), no depth written.
void drawShell(const GlobeLevel& level) {
  glEnable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_FRONT);
  glFrontFace(GL_CW);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glBindVertexArray(level.shellVAO);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, level.shell->getVertexCount());
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glCullFace(GL_BACK);
}

}  // namespace

void ScatteringConstants::send(const _UniformHandles& u) const {
  glUniform3f(u[U::v3InvWavelength], 1 / wavelength4[0], 1 / wavelength4[1], 1 / wavelength4[2]);
  glUniform1f(u[U::fKrESun], static_cast<float>(kr * eSun));
  glUniform1f(u[U::fKmESun], static_cast<float>(km * eSun));
  glUniform1f(u[U::fKr4PI], kr4PI);
  glUniform1f(u[U::fKm4PI], km4PI);
  glUniform1f(u[U::fInnerRadius], inner);
  glUniform1f(u[U::fOuterRadius], outer);
  glUniform1f(u[U::fOuterRadius2], outer * outer);
  glUniform1f(u[U::fScale], scale());
  glUniform1f(u[U::fScaleDepth], scaleDepth);
  glUniform1f(u[U::fScaleOverScaleDepth], scale() / scaleDepth);
}

AtmoCamera AtmoCamera::place(bool hoverOverBody, double eyeDistance, const Vec3D& viewer, const Vec3D& body,
                             double inner) {
  AtmoCamera a;
  if (hoverOverBody) {
    a.mode = 3;
    a.d = eyeDistance;
    a.ground = {0, 0, std::fabs(a.d - inner)};
  } else {
    a.ground = minus(viewer, body);
    a.d = length(a.ground);
  }
  a.skyHeight = std::fabs(a.d) + 1.5 * inner;
  a.sky = a.mode == 3 ? Vec3D{0, 0, a.skyHeight} : a.ground;
  return a;
}

// ---------------------------------------------------------------- planets

CGLAtmoPlanetVR::CGLAtmoPlanetVR(const char* descriptionName) : CGLPlanetVR(descriptionName) {
  m_AtmoText = "Drawing Atmo for " + std::string(getDisplayName());
  m_Constants.inner = static_cast<float>(m_DisplayRadius);
  m_Constants.outer = static_cast<float>(m_DisplayRadius * m_Description.atmomultiplier);
  m_UniformHandles.reset();
  if (m_SurfaceProgram) {
    glUseProgram(m_SurfaceProgram);
    // clang-format off
    m_UniformHandles.lookUp(
        m_SurfaceProgram,
        {U::RotationMatrix, U::ModelviewTransProjectionMatrix, U::DiurnalRotationMatrix, U::AxialTiltAndDiurnalMatrix,
         U::ShadowModelviewTransProjectionMatrix, U::ShadowFBOTexture, U::NoAtmo, U::Projection, U::Modelview,
         U::NormalMatrix, U::v3CameraPos, U::RotatedLightPosition, U::RotatedCameraPosition, U::LightPosition,
         U::fCameraHeight, U::fCameraHeight2, U::EarthDay, U::EarthNight, U::EarthCloud, U::CloudTexture,
         U::UseClouds, U::TopographyTexture, U::ContourMap, U::NightCloudLevel, U::v3InvWavelength, U::fOuterRadius,
         U::fOuterRadius2, U::fInnerRadius, U::fKrESun, U::fKmESun, U::fKr4PI, U::fKm4PI, U::fScale, U::fScaleDepth,
         U::fScaleOverScaleDepth, U::fXBias, U::fYBias, U::fZBias, U::iMode, U::fGroundAtmoIntensity,
         U::fOverallIntensity, U::UseBumpmapping, U::ReflectedColor, U::ReflectedLightSourceVector,
         U::ParentReflectedPhaseIntensity});
    // clang-format on
    // The programs name these two without the type prefix.
    m_UniformHandles.location[static_cast<size_t>(U::fGroundAtmoIntensity)] =
        glGetUniformLocation(m_SurfaceProgram, "GroundAtmoIntensity");
    m_UniformHandles.location[static_cast<size_t>(U::fOverallIntensity)] =
        glGetUniformLocation(m_SurfaceProgram, "OverallIntensity");
  }
  lookUpSky(m_SkyUniforms, m_SkyProgram);
  m_SkyPosition = m_SkyProgram ? glGetAttribLocation(m_SkyProgram, "Position") : -1;
  resetConstants();
  if (m_SurfaceProgram) {
    glUseProgram(m_SurfaceProgram);
    glUniform1f(m_UniformHandles[U::fOverallIntensity], -1.0f);
  }
}

bool CGLAtmoPlanetVR::hasSkyPass() const { return m_SkyProgram && m_Constants.hasShell() && !(m_Flags & kNoUpperAtmo); }

void CGLAtmoPlanetVR::resetConstants() {
  if (m_SurfaceProgram) {
    glUseProgram(m_SurfaceProgram);
    const _UniformHandles& u = m_UniformHandles;
    glUniform1i(u[U::EarthDay], 0);
    glUniform1i(u[U::EarthNight], 1);
    glUniform1i(u[U::EarthCloud], 3);
    glUniform1i(u[U::CloudTexture], 3);
    glUniform1i(u[U::TopographyTexture], 2);
    m_Constants.send(u);
  }
  if (m_SkyProgram) {
    glUseProgram(m_SkyProgram);
    m_Constants.send(m_SkyUniforms);
    glUniform1f(m_SkyUniforms[U::g], kSkyG);
    glUniform1f(m_SkyUniforms[U::g2], kSkyG2);
  }
}

void CGLAtmoPlanetVR::draw(const Visual& visual, int, int flags) {
  CGLDebugGroup group(getDrawingText());
  storeParentPixelSize();
  const double pixels = getPixelSizeForMainViewpoint();
  int pass = 1;
  if (OVPrefs::getObject().isOn(OVPrefFlag::PlanetNames)) {
    pass = flags == 2 ? 0 : 2;
    drawLabelIfVisible(visual, pass);
  }
  drawPointSprite(visual, pass);
  if (!(pixels >= kSmallestGlobe) || !m_CurrentModel || !m_SurfaceProgram) return;
  loadSurfaceMapIfWide(visual, pixels);
  chooseLevelOfDetail();
  resetConstants();
  glUseProgram(m_SurfaceProgram);
  setReflectedLighting(visual);
  beginGlobe();
  if (m_NightTexture) {
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, m_NightTexture);
    glActiveTexture(GL_TEXTURE0);
  }
  const CGLViewState& view = CGLViewState::current();
  MATRIXD bodyMatrix;
  CGLBodyMatrices::product(bodyMatrix, CGLSceneFrame::projectionView(visual, view.spaceflight), m_ModelMatrixD);
  const AtmoCamera camera = AtmoCamera::place(view.hover && isHoverTarget(), std::fabs(visual.hoverDistance),
                                              view.viewer, m_PositionD, m_Constants.inner);
  groundPass(visual, bodyMatrix, camera);
  if (hasSkyPass()) skyPass(visual, bodyMatrix, camera);
  if (hasRingPass()) drawRingPass(visual, bodyMatrix, 0);
  endGlobe();
}

void CGLAtmoPlanetVR::groundPass(const Visual& visual, const MATRIXD& bodyMatrix, const AtmoCamera& camera) {
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glUseProgram(m_SurfaceProgram);
  const _UniformHandles& u = m_UniformHandles;
  glUniform1f(u[U::fXBias], 0.49f);
  glUniform1f(u[U::fYBias], 0.49f);
  glUniform1f(u[U::fZBias], 0.8f);
  const MATRIXD& rotation = CGLSceneFrame::viewRotation(visual);
  MATRIXD diurnal;
  CGLBodyMatrices::tiltAxisDiurnal(diurnal, CGLSceneFrame::eclipticTilt(visual), getAxisRotationOfDate(),
                                   m_HelioRotation);
  sendMatrixD(u[U::RotationMatrix], rotation);
  sendMatrixD(u[U::Modelview], CGLSceneFrame::modelview(visual));
  sendMatrixD(u[U::NormalMatrix], CGLSceneFrame::modelview(visual));
  sendMatrixD(u[U::ModelviewTransProjectionMatrix], bodyMatrix);
  sendMatrixD(u[U::Projection], CGLSceneFrame::projection(visual));
  sendMatrixD(u[U::DiurnalRotationMatrix], diurnal);
  // Only a shadow caster reads the shadow map; a zero matrix tells the
  // program there is none (the program is shared with bodies that cast none).
  static const MATRIX kNoShadow{};
  const CGLShadowManager* shadows = CGLShadowManager::getObject(false);
  glActiveTexture(GL_TEXTURE4);
  glBindTexture(GL_TEXTURE_2D, isShadowCaster() && shadows ? shadows->getShadowFBOName() : 0);
  glActiveTexture(GL_TEXTURE0);
  glUniformMatrix4fv(u[U::ShadowModelviewTransProjectionMatrix], 1, GL_FALSE,
                     isShadowCaster() ? m_ShadowMatrix.f : kNoShadow.f);
  glUniform1i(u[U::ShadowFBOTexture], 4);
  const Vec3D light = minus(CGLSceneFrame::sunPosition(visual), m_PositionD);
  sendVector(u[U::RotatedLightPosition], CGLBodyMatrices::normalised(CGLBodyMatrices::rotate(rotation, light)));
  sendVector(u[U::LightPosition], light);
  glUniform1i(u[U::iMode], camera.mode);
  glUniform1f(u[U::fGroundAtmoIntensity], static_cast<float>(m_Description.groundatmointensity));
  glUniform1f(u[U::fOverallIntensity], static_cast<float>(overallIntensity(nightVision())));
  glUniform1f(u[U::NoAtmo], camera.d / m_Constants.inner > kNoAtmoRadii ? 1.0f : 0.0f);
  glUniform1f(u[U::UseBumpmapping], m_TopographyTexture ? 1.0f : 0.0f);
  if (m_CloudTexture) {
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, m_CloudTexture);
    glActiveTexture(GL_TEXTURE0);
  }
  glUniform1f(u[U::UseClouds], m_CloudTexture ? 1.0f : 0.0f);
  const double height = camera.mode == 3 ? std::fabs(camera.d - m_Constants.inner) : camera.d;
  glUniform1f(u[U::fCameraHeight], static_cast<float>(height));
  glUniform1f(u[U::fCameraHeight2], static_cast<float>(height * height));
  sendVector(u[U::v3CameraPos], camera.ground);
  sendVector(u[U::RotatedCameraPosition], CGLBodyMatrices::rotate(rotation, camera.ground));
  glBindVertexArray(m_CurrentModel->globeVAO);
  setReflectedLighting(visual);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, m_CurrentModel->globe->getVertexCount());
  glBindVertexArray(0);
}

void CGLAtmoPlanetVR::skyPass(const Visual& visual, const MATRIXD& bodyMatrix, const AtmoCamera& camera) {
  CGLDebugGroup group(m_AtmoText.c_str());
  glUseProgram(m_SkyProgram);
  const _UniformHandles& u = m_SkyUniforms;
  const MATRIXD& rotation = CGLSceneFrame::viewRotation(visual);
  sendMatrixD(u[U::RotationMatrix], rotation);
  sendMatrixD(u[U::Modelview], CGLSceneFrame::modelview(visual));
  sendMatrixD(u[U::ModelviewTransProjectionMatrix], bodyMatrix);
  sendMatrixD(u[U::Projection], CGLSceneFrame::projection(visual));
  const Vec3D light = minus(CGLSceneFrame::sunPosition(visual), m_PositionD);
  sendVector(u[U::RotatedLightPosition], CGLBodyMatrices::normalised(CGLBodyMatrices::rotate(rotation, light)));
  glUniform1i(u[U::iMode], camera.mode);
  const auto& tint = m_Description.atmoRefracted;
  glUniform3f(u[U::AtmoRefractedColor], tint[0], tint[1], tint[2]);
  glUniform1f(u[U::fAtmoIntensity], static_cast<float>(m_Description.atmointensity));
  sendSkyCamera(u, camera, CGLBodyMatrices::rotate(rotation, camera.sky));
  drawShell(*m_CurrentModel);
}

// ---------------------------------------------------------------- the Earth

CGLEarthVR::CGLEarthVR() : CGLPlanetVR("earthVR") {
  m_Moon = static_cast<CGLMoonVR*>(addChild(std::make_unique<CGLMoonVR>("moonVR")));
  m_Constants.kr4PI = 0.031415924429893494f;
  m_Constants.km4PI = 0.012566370889544487f;
  m_Constants.g = -0.99f;
  m_Constants.inner = static_cast<float>(m_DisplayRadius);
  m_Constants.outer = static_cast<float>(m_DisplayRadius * m_Description.atmomultiplier);
  m_UniformHandles.reset();
  if (m_SurfaceProgram) {
    glUseProgram(m_SurfaceProgram);
    // clang-format off
    m_UniformHandles.lookUp(
        m_SurfaceProgram,
        {U::RotationMatrix, U::ModelviewTransProjectionMatrix, U::DiurnalRotationMatrix, U::ObliquityMatrix,
         U::Projection, U::Modelview, U::NormalMatrix, U::v3CameraPos, U::RotatedLightPosition,
         U::RotatedCameraPosition, U::LightPosition, U::fCameraHeight, U::fCameraHeight2, U::AtmosphereIntensity,
         U::DayIntensity, U::EarthDay, U::EarthNight, U::EarthCloud, U::TopographyTexture, U::ContourMap,
         U::NightCloudLevel, U::v3InvWavelength, U::fOuterRadius, U::fOuterRadius2, U::fInnerRadius, U::fKrESun,
         U::fKmESun, U::fKr4PI, U::fKm4PI, U::fScale, U::fScaleDepth, U::fScaleOverScaleDepth, U::iMode,
         U::fPlanetIntensity});
    // clang-format on
    m_UniformHandles.location[static_cast<size_t>(U::fPlanetIntensity)] =
        glGetUniformLocation(m_SurfaceProgram, "PlanetIntensity");
    glUniform1f(m_UniformHandles[U::AtmosphereIntensity], 0.5f);
    glUniform1f(m_UniformHandles[U::DayIntensity], 0.9f);
    glUniform1f(m_UniformHandles[U::fPlanetIntensity], static_cast<float>(m_Description.planetintensity));
  }
  lookUpSky(m_SkyUniforms, m_SkyProgram);
  resetConstants();
}

void CGLEarthVR::resetConstants() {
  if (m_SurfaceProgram) {
    glUseProgram(m_SurfaceProgram);
    const _UniformHandles& u = m_UniformHandles;
    glUniform1i(u[U::EarthDay], 0);
    glUniform1i(u[U::EarthNight], 1);
    glUniform1i(u[U::EarthCloud], 3);
    glUniform1i(u[U::TopographyTexture], 2);
    m_Constants.send(u);
  }
  if (m_SkyProgram) {
    glUseProgram(m_SkyProgram);
    m_Constants.send(m_SkyUniforms);
    glUniform1f(m_SkyUniforms[U::g], m_Constants.g);
    glUniform1f(m_SkyUniforms[U::g2], m_Constants.g * m_Constants.g);
  }
}

void CGLEarthVR::draw(const Visual& visual, int eyeFrame, int flags) {
  // Chosen for the place of the last frame, as the other bodies' are, but
  // built only when the globe is drawn: from the Earth's own surface the
  // finest sphere would be built for nothing.
  const int level = levelOfDetailNow();
  if (m_SurfaceProgram) {
    glUseProgram(m_SurfaceProgram);
    glUniform1f(m_UniformHandles[U::AtmosphereIntensity], 0.6f);
    glUniform1f(m_UniformHandles[U::DayIntensity], 0.9f);
  }
  resetConstants();
  updatePosition(visual);
  storeParentPixelSize();
  int pass = 0;
  if (OVPrefs::getObject().isOn(OVPrefFlag::PlanetNames)) {
    pass = flags == 2 ? 0 : 2;
    drawLabelIfVisible(visual, pass);
  }
  drawPointSprite(visual, pass);
  m_Moon->draw(visual, eyeFrame, flags);
  if (m_DrawState == kObserverOnEarth || !m_CurrentModel || !m_SurfaceProgram) return;
  useLevelOfDetail(level);
  CGLDebugGroup group(getDrawingText());
  const CGLViewState& view = CGLViewState::current();
  loadSurfaceMapIfWide(visual, getPixelSizeForMainViewpoint());
  beginGlobe();
  const uint32_t units[][2] = {{1, m_NightTexture}, {2, m_TopographyTexture}, {3, m_CloudTexture}};
  for (const auto& unit : units) {
    glActiveTexture(GL_TEXTURE0 + unit[0]);
    glBindTexture(GL_TEXTURE_2D, unit[1]);
  }
  glActiveTexture(GL_TEXTURE0);
  const MATRIXD& rotation = CGLSceneFrame::viewRotation(visual);
  const Vec3D light = minus(CGLSceneFrame::sunPosition(visual), m_PositionD);
  const Vec3D lightDirection = CGLBodyMatrices::normalised(CGLBodyMatrices::rotate(rotation, light));
  const AtmoCamera camera = AtmoCamera::place(view.hover && isHoverTarget(), std::fabs(visual.hoverDistance),
                                              view.viewer, m_PositionD, m_Constants.inner);
  const Vec3D rotatedCamera = CGLBodyMatrices::rotate(rotation, camera.ground);
  MATRIXD bodyMatrix, diurnal;
  CGLBodyMatrices::product(bodyMatrix, CGLSceneFrame::projectionView(visual, view.spaceflight), m_ModelMatrixD);
  // The Earth turns by minus its diurnal angle under the obliquity.
  MATRIXD turn;
  matrixRotateYD(turn, -(m_HelioRotation - kMapMeridianDegrees) * kRadiansPerDegree);
  CGLBodyMatrices::product(diurnal, CGLSceneFrame::eclipticTilt(visual), turn);

  // Ground.
  glDisable(GL_BLEND);
  glUseProgram(m_SurfaceProgram);
  const _UniformHandles& u = m_UniformHandles;
  glUniform1f(u[U::fPlanetIntensity],
              static_cast<float>(planetIntensity(m_Description.planetintensity, nightVision())));
  sendMatrixD(u[U::ObliquityMatrix], CGLSceneFrame::eclipticTilt(visual));
  sendMatrixD(u[U::RotationMatrix], rotation);
  sendMatrixD(u[U::Modelview], CGLSceneFrame::modelview(visual));
  sendMatrixD(u[U::NormalMatrix], CGLSceneFrame::modelview(visual));
  sendMatrixD(u[U::ModelviewTransProjectionMatrix], bodyMatrix);
  sendMatrixD(u[U::Projection], CGLSceneFrame::projection(visual));
  sendMatrixD(u[U::DiurnalRotationMatrix], diurnal);
  sendVector(u[U::RotatedLightPosition], lightDirection);
  sendVector(u[U::LightPosition], light);
  glUniform1i(u[U::iMode], camera.mode);
  const float height = static_cast<float>(std::fabs(camera.d - m_Constants.inner));
  glUniform1f(u[U::fCameraHeight], height);
  glUniform1f(u[U::fCameraHeight2], height * height);
  sendVector(u[U::v3CameraPos], camera.ground);
  sendVector(u[U::RotatedCameraPosition], rotatedCamera);
  glBindVertexArray(m_CurrentModel->globeVAO);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, m_CurrentModel->globe->getVertexCount());
  glBindVertexArray(0);

  // Sky.
  if (m_SkyProgram && m_Constants.hasShell() && m_CurrentModel->shell) {
    glUseProgram(m_SkyProgram);
    const _UniformHandles& s = m_SkyUniforms;
    sendMatrixD(s[U::RotationMatrix], rotation);
    sendMatrixD(s[U::Modelview], CGLSceneFrame::modelview(visual));
    sendMatrixD(s[U::ModelviewTransProjectionMatrix], bodyMatrix);
    sendMatrixD(s[U::Projection], CGLSceneFrame::projection(visual));
    sendVector(s[U::RotatedLightPosition], lightDirection);
    glUniform1i(s[U::iMode], camera.mode);
    const auto& tint = m_Description.atmoRefracted;
    glUniform3f(s[U::AtmoRefractedColor], tint[0], tint[1], tint[2]);
    glUniform1f(s[U::fAtmoIntensity], static_cast<float>(skyIntensity(m_Description.atmointensity, camera.mode)));
    sendSkyCamera(s, camera, rotatedCamera);
    drawShell(*m_CurrentModel);
  }
  endGlobe();
  glDisable(GL_DEPTH_TEST);
}

// ---------------------------------------------------------------- sky light

CGLLocalAtmosphere::CGLLocalAtmosphere() : CGLPlanetVR("localAtmosphere") {
  m_Constants.kr = 0.001f;
  m_Constants.km = 0.001f;
  m_Constants.kr4PI = m_Constants.km4PI = 0.012566370889544487f;
  m_Constants.scaleDepth = 0.12f;
  m_Constants.g = -0.9999989867210388f;
  m_Constants.inner = static_cast<float>(m_DisplayRadius);
  m_Constants.outer = static_cast<float>(m_DisplayRadius * m_Description.atmomultiplier);
  lookUpSky(m_SkyUniforms, m_SkyProgram);
  resetConstants();
}

void CGLLocalAtmosphere::resetConstants() {
  if (!m_SkyProgram) return;
  glUseProgram(m_SkyProgram);
  m_Constants.send(m_SkyUniforms);
  glUniform1f(m_SkyUniforms[U::g], m_Constants.g);
  glUniform1f(m_SkyUniforms[U::g2], m_Constants.g * m_Constants.g);
}

void CGLLocalAtmosphere::updatePosition(const Visual&) {
  setDistanceToViewer(getDistanceFrom(CGLViewState::current().viewer.x, CGLViewState::current().viewer.y,
                                      CGLViewState::current().viewer.z));
  Vec3D earth;
  double l = 0, b = 0, d = 0, r = 0;
  getHelioLocation("earth", "<none>", earth, l, b, d, r, getAstroJulianDate(), currentObserver());
  setHelioRecord(earth, l, b, d, r);
  setPosition(earth.x * m_SystemScale, earth.y * m_SystemScale, earth.z * m_SystemScale);
}

void CGLLocalAtmosphere::draw(const Visual& visual, int, int) {
  chooseLevelOfDetail();
  const CGLViewState& view = CGLViewState::current();
  if (view.spaceflight || !OVPrefs::getObject().isOn(OVPrefFlag::SkyLight)) return;
  CGLDebugGroup group("Drawing skylight");
  resetConstants();
  updatePosition(visual);
  storeParentPixelSize();
  if (m_DrawState == 2) return;
  // A description without a sky program or a shell larger than the globe draws nothing.
  if (!m_SkyProgram || !m_Constants.hasShell() || !m_CurrentModel || !m_CurrentModel->shell) return;
  const Vec3D c = minus(view.viewer, m_PositionD);
  const double d = length(c);
  const Vec3D light = minus(CGLSceneFrame::sunPosition(visual), m_PositionD);
  const MATRIXD& rotation = CGLSceneFrame::viewRotation(visual);
  MATRIXD modelview, mvp;
  CGLSceneFrame::skyLightModelview(visual, modelview);
  CGLBodyMatrices::product(mvp, CGLSceneFrame::projectionView(visual, false), m_ModelMatrixD);
  glDisable(GL_DEPTH_TEST);
  glUseProgram(m_SkyProgram);
  const _UniformHandles& u = m_SkyUniforms;
  sendMatrixD(u[U::RotationMatrix], rotation);
  sendMatrixD(u[U::Modelview], modelview);
  sendMatrixD(u[U::ModelviewTransProjectionMatrix], mvp);
  sendMatrixD(u[U::Projection], CGLSceneFrame::projection(visual));
  sendVector(u[U::RotatedLightPosition], CGLBodyMatrices::normalised(CGLBodyMatrices::rotate(rotation, light)));
  glUniform1i(u[U::iMode], 1);
  // The intensity is halved in camera mode 1, the only mode here.
  glUniform1f(u[U::fAtmoIntensity], static_cast<float>(kIntensity * 0.5));
  AtmoCamera camera;
  camera.ground = camera.sky = c;
  camera.d = d;
  camera.skyHeight = d + 1.5 * m_Constants.inner;
  sendSkyCamera(u, camera, CGLBodyMatrices::rotate(rotation, c));
  drawShell(*m_CurrentModel);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
}
