/*
 * Draws a body with an atmosphere in layers: an opaque ground globe, then a larger shell of air,
 * then rings where the body has them. The constructor derives the two radii, looks up uniform
 * locations and sends the constants; each draw that reaches the globe sends the constants again,
 * builds one combined matrix and one AtmoCamera, and hands the same pair to groundPass and
 * skyPass. Both passes rely on the model that draw has checked and chosen beforehand. Uniform
 * calls act on whichever program is current, so glUseProgram has to come before them.
 */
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
#include "solar3d/CGLAtmoPasses.h"
#include "solar3d/CGLBodyMatrices.h"
#include "solar3d/CGLMoonVR.h"
#include "solar3d/CGLSceneFrame.h"
#include "solar3d/CGLShadowManager.h"
#include "solar3d/CGLViewState.h"
#include "skyview/Visual.h"

using namespace CGLAtmoPasses;
using U = BodyUniform;

// With inner 2 and outer 2.5, scale() is 2, so fScale gets 2 and fScaleOverScaleDepth gets 2 /
// 0.35, about 5.71. Without a shell scale() is 0 and both become 0. The three wavelength4 entries
// and scaleDepth are divisors and must not be zero.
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

// With inner 2 and eyeDistance 5, hovering gives ground (0, 0, 3), skyHeight 5 + 3 = 8 and sky (0,
// 0, 8). Without hovering, a viewer at (3, 0, 4) from the body gives d = 5 and the same skyHeight
// 8, but ground and sky both stay (3, 0, 4), so there the sky vector's length is not skyHeight.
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

CGLAtmoPlanetVR::CGLAtmoPlanetVR(const char* descriptionName) : CGLPlanetVR(descriptionName) {
  m_AtmoText = "Drawing Atmo for " + std::string(getDisplayName());
  m_Constants.inner = static_cast<float>(m_DisplayRadius);
  // A multiplier of 1 or less leaves outer no larger than inner, which hasShell() reports as no
  // shell and which turns the sky pass off.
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
  // This has to follow both lookups, because it writes through the locations they store.
  resetConstants();
  if (m_SurfaceProgram) {
    glUseProgram(m_SurfaceProgram);
    // A uniform keeps its value in the program until it is set again; -1 is the "no change" value
    // of overallIntensity, which groundPass replaces at each draw.
    glUniform1f(m_UniformHandles[U::fOverallIntensity], -1.0f);
  }
}

// This does not look at m_CurrentModel, which skyPass dereferences; draw has already returned by
// then if there is none.
bool CGLAtmoPlanetVR::hasSkyPass() const { return m_SkyProgram && m_Constants.hasShell() && !(m_Flags & kNoUpperAtmo); }

// The sampler numbers are texture units: day map 0, night lights 1, topography 2, clouds 3, the
// last under two uniform names. They must match the units that the drawing code binds to. When
// there is a sky program, it is the one left current on return.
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
  // The pass number is 1 with planet names switched off; with names on it is 0 when flags is 2,
  // and 2 otherwise. The label and the point sprite get the same number.
  int pass = 1;
  if (OVPrefs::getObject().isOn(OVPrefFlag::PlanetNames)) {
    pass = flags == 2 ? 0 : 2;
    drawLabelIfVisible(visual, pass);
  }
  drawPointSprite(visual, pass);
  // Written as a negated >= so that a NaN pixel size also stops here. The label and sprite are
  // already drawn, so a small or incomplete body still shows.
  if (!(pixels >= kSmallestGlobe) || !m_CurrentModel || !m_SurfaceProgram) return;
  loadSurfaceMapIfWide(visual, pixels);
  chooseLevelOfDetail();
  resetConstants();
  // resetConstants may have left the sky program current, so the surface program is selected again
  // before the reflected light is set.
  glUseProgram(m_SurfaceProgram);
  setReflectedLighting(visual);
  beginGlobe();
  // The active unit goes back to 0 so that later texture binds do not land on the night map's
  // unit.
  if (m_NightTexture) {
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, m_NightTexture);
    glActiveTexture(GL_TEXTURE0);
  }
  const CGLViewState& view = CGLViewState::current();
  MATRIXD bodyMatrix;
  // The model matrix acts first on a point and the projection-view second; swapping the arguments
  // would swap that order.
  CGLBodyMatrices::product(bodyMatrix, CGLSceneFrame::projectionView(visual, view.spaceflight), m_ModelMatrixD);
  // The hover camera applies only to the body being hovered over; the others in the same frame are
  // seen from the viewer's position. The sign of hoverDistance is dropped.
  const AtmoCamera camera = AtmoCamera::place(view.hover && isHoverTarget(), std::fabs(visual.hoverDistance),
                                              view.viewer, m_PositionD, m_Constants.inner);
  // The ground goes first with blending off, so the shell and the rings are drawn over a finished
  // globe.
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
  // The diurnal turn acts first, then the pole's orientation, then the tilt of the ecliptic.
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
  // A body that casts no shadow binds texture 0, so the shadow map of a body drawn earlier does
  // not stay on this unit.
  glBindTexture(GL_TEXTURE_2D, isShadowCaster() && shadows ? shadows->getShadowFBOName() : 0);
  glActiveTexture(GL_TEXTURE0);
  glUniformMatrix4fv(u[U::ShadowModelviewTransProjectionMatrix], 1, GL_FALSE,
                     isShadowCaster() ? m_ShadowMatrix.f : kNoShadow.f);
  glUniform1i(u[U::ShadowFBOTexture], 4);
  // This vector points from the body to the Sun. The program gets it twice: rotated into the view
  // at unit length, and unrotated at full length.
  const Vec3D light = minus(CGLSceneFrame::sunPosition(visual), m_PositionD);
  sendVector(u[U::RotatedLightPosition], CGLBodyMatrices::normalised(CGLBodyMatrices::rotate(rotation, light)));
  sendVector(u[U::LightPosition], light);
  glUniform1i(u[U::iMode], camera.mode);
  glUniform1f(u[U::fGroundAtmoIntensity], static_cast<float>(m_Description.groundatmointensity));
  glUniform1f(u[U::fOverallIntensity], static_cast<float>(overallIntensity(nightVision())));
  // With inner 2, a distance of 250 is 125 radii and drops the air, while 150 is 75 radii and
  // keeps it.
  glUniform1f(u[U::NoAtmo], camera.d / m_Constants.inner > kNoAtmoRadii ? 1.0f : 0.0f);
  glUniform1f(u[U::UseBumpmapping], m_TopographyTexture ? 1.0f : 0.0f);
  if (m_CloudTexture) {
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, m_CloudTexture);
    glActiveTexture(GL_TEXTURE0);
  }
  // Without clouds nothing is bound to unit 3 above, so this 0 is what tells the program that
  // there is no cloud map.
  glUniform1f(u[U::UseClouds], m_CloudTexture ? 1.0f : 0.0f);
  // In both modes this equals the length of camera.ground. With inner 2 and d = 5 it is 3 in mode
  // 3, the height above the surface, and 5 in mode 1, the distance from the centre.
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
  // The sky camera is rotated here, not the ground one: in mode 3 it stands at skyHeight instead
  // of |d - inner|.
  sendSkyCamera(u, camera, CGLBodyMatrices::rotate(rotation, camera.sky));
  drawShell(*m_CurrentModel);
}
