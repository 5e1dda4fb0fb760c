/*
 * Draws the Moon and then, unless the observer stands on the Earth, the globe with its maps and
 * the shell of air over it. The constructor creates the Moon and sets the radii and scattering
 * constants, which each draw sends again. A draw updates the position before anything is placed by
 * it, and the globe and the sky then share one light direction, one camera and one combined
 * matrix. Texture units and uniforms have to agree with the sampler numbers sent in
 * resetConstants.
 */
#include "solar3d/CGLEarthVR.h"

#include <GLES3/gl3.h>

#include <cmath>
#include <memory>

#include "astro/OVAstroLib.h"
#include "astro/Units.h"
#include "core/OVPrefs.h"
#include "gfx/CGLDebugGroup.h"
#include "gfx/CGLSphereVR.h"
#include "gfx/MATRIX.h"
#include "skyview/Visual.h"
#include "solar3d/CGLAtmoPasses.h"
#include "solar3d/CGLBodyMatrices.h"
#include "solar3d/CGLMoonVR.h"
#include "solar3d/CGLSceneFrame.h"
#include "solar3d/CGLViewState.h"

using namespace CGLAtmoPasses;
using U = BodyUniform;

CGLEarthVR::CGLEarthVR() : CGLPlanetVR("earthVR") {
  // Ownership passes to addChild; m_Moon is a plain pointer for drawing and must not be deleted
  // here.
  m_Moon = static_cast<CGLMoonVR*>(addChild(std::make_unique<CGLMoonVR>("moonVR")));
  // These replace the defaults of ScatteringConstants and must be set before resetConstants sends
  // them at the end of the constructor.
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
    // These are starting values held by the program. Each draw sets AtmosphereIntensity to 0.6
    // instead, and sends the planet intensity again because night vision can change it.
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
    // g2 is derived from g, so the two cannot drift apart: -0.99 gives 0.9801.
    glUniform1f(m_SkyUniforms[U::g2], m_Constants.g * m_Constants.g);
  }
}

void CGLEarthVR::draw(const Visual& visual, int eyeFrame, int flags) {
  // Chosen for the place of the last frame, as the other bodies' are, but
  // built only when the globe is drawn: from the Earth's own surface the
  // finest sphere would be built for nothing.
  const int level = levelOfDetailNow();
  // The program has to be current before the two intensities are set, and resetConstants below may
  // switch to the sky program.
  if (m_SurfaceProgram) {
    glUseProgram(m_SurfaceProgram);
    glUniform1f(m_UniformHandles[U::AtmosphereIntensity], 0.6f);
    glUniform1f(m_UniformHandles[U::DayIntensity], 0.9f);
  }
  resetConstants();
  // The position comes first because the light vector, and the camera when not hovering, are
  // measured from m_PositionD later in this draw.
  updatePosition(visual);
  storeParentPixelSize();
  int pass = 0;
  if (OVPrefs::getObject().isOn(OVPrefFlag::PlanetNames)) {
    pass = flags == 2 ? 0 : 2;
    drawLabelIfVisible(visual, pass);
  }
  drawPointSprite(visual, pass);
  // The Moon is drawn ahead of the test below, so it still appears when the observer is on the
  // Earth or the globe cannot be drawn.
  m_Moon->draw(visual, eyeFrame, flags);
  if (m_DrawState == kObserverOnEarth || !m_CurrentModel || !m_SurfaceProgram) return;
  useLevelOfDetail(level);
  CGLDebugGroup group(getDrawingText());
  const CGLViewState& view = CGLViewState::current();
  loadSurfaceMapIfWide(visual, getPixelSizeForMainViewpoint());
  beginGlobe();
  // All three units are bound even where a texture is 0, so a missing map clears its unit instead
  // of leaving another body's map there. The numbers match the samplers in resetConstants.
  const uint32_t units[][2] = {{1, m_NightTexture}, {2, m_TopographyTexture}, {3, m_CloudTexture}};
  for (const auto& unit : units) {
    glActiveTexture(GL_TEXTURE0 + unit[0]);
    glBindTexture(GL_TEXTURE_2D, unit[1]);
  }
  glActiveTexture(GL_TEXTURE0);
  const MATRIXD& rotation = CGLSceneFrame::viewRotation(visual);
  const Vec3D light = minus(CGLSceneFrame::sunPosition(visual), m_PositionD);
  // Only the direction is rotated and normalised; the ground program also gets the unrotated
  // vector at full length as LightPosition.
  const Vec3D lightDirection = CGLBodyMatrices::normalised(CGLBodyMatrices::rotate(rotation, light));
  const AtmoCamera camera = AtmoCamera::place(view.hover && isHoverTarget(), std::fabs(visual.hoverDistance),
                                              view.viewer, m_PositionD, m_Constants.inner);
  const Vec3D rotatedCamera = CGLBodyMatrices::rotate(rotation, camera.ground);
  MATRIXD bodyMatrix, diurnal;
  CGLBodyMatrices::product(bodyMatrix, CGLSceneFrame::projectionView(visual, view.spaceflight), m_ModelMatrixD);
  // The Earth turns by minus its diurnal angle under the obliquity.
  MATRIXD turn;
  // With a rotation angle of 98.5 the map offset leaves 90, and the globe turns by -90 degrees. No
  // pole orientation is multiplied in, only the ecliptic tilt, which acts after this turn.
  matrixRotateYD(turn, -(m_HelioRotation - kMapMeridianDegrees) * kRadiansPerDegree);
  CGLBodyMatrices::product(diurnal, CGLSceneFrame::eclipticTilt(visual), turn);

  // Ground.
  glDisable(GL_BLEND);
  glUseProgram(m_SurfaceProgram);
  const _UniformHandles& u = m_UniformHandles;
  // A described intensity of 1 is sent as 0.5 in night vision.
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
  // The height is measured from the surface in both camera modes: with inner 2 and d = 5 it is 3
  // whether hovering or not. In mode 1 camera.ground still runs from the centre and has length 5,
  // so the two differ there.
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
    // A described intensity of 0.8 is sent as 0.8 when hovering and as 0.4 otherwise.
    glUniform1f(s[U::fAtmoIntensity], static_cast<float>(skyIntensity(m_Description.atmointensity, camera.mode)));
    sendSkyCamera(s, camera, rotatedCamera);
    drawShell(*m_CurrentModel);
  }
  endGlobe();
  // Depth testing is left off on this path only; the early return above does not reach this line.
  glDisable(GL_DEPTH_TEST);
}
