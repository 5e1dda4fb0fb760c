#include "solar3d/CGLRockyPlanetVR.h"

#include <GLES3/gl3.h>

#include <cmath>

#include "core/OVPrefs.h"
#include "gfx/CGLDebugGroup.h"
#include "gfx/CGLSphereVR.h"
#include "gfx/MATRIX.h"
#include "solar3d/CGLBodyMatrices.h"
#include "solar3d/CGLSceneFrame.h"
#include "solar3d/CGLViewState.h"

CGLRockyPlanetVR::CGLRockyPlanetVR(const char* descriptionName) : CGLPlanetVR(descriptionName) {
  if (!m_SurfaceProgram) return;
  glUseProgram(m_SurfaceProgram);
  m_UniformHandles.reset();
  using U = BodyUniform;
  // clang-format off
  m_UniformHandles.lookUp(
      m_SurfaceProgram,
      {U::RotationMatrix, U::TranslationMatrix, U::ModelviewTransProjectionMatrix, U::DiurnalRotationMatrix,
       U::AxialTiltAndDiurnalMatrix, U::RotatedSunPositionTestMatrix, U::DiurnalSunPosition, U::Projection,
       U::Modelview, U::NormalMatrix, U::v3CameraPos, U::RotatedLightPosition, U::RotatedCameraPosition,
       U::LightPosition, U::fCameraHeight, U::fCameraHeight2, U::fSurfaceBrightness, U::SurfaceTexture,
       U::TopographyTexture, U::v3InvWavelength, U::ReflectedColor, U::ReflectedLightSourceVector,
       U::ParentReflectedPhaseIntensity, U::Reflectable});
  // clang-format on
  glUniform1f(m_UniformHandles[U::fSurfaceBrightness], static_cast<float>(kSurfaceBrightness));
  glUniform1i(m_UniformHandles[U::SurfaceTexture], 0);
  glUniform1i(m_UniformHandles[U::TopographyTexture], 2);
}

double CGLRockyPlanetVR::surfaceBrightness() {
  return OVPrefs::getObject().isOn(OVPrefFlag::NightVision) ? kSurfaceBrightness * 0.66 : 1.0;
}

void CGLRockyPlanetVR::draw(const Visual& visual, int eyeFrame, int flags) {
  storeParentPixelSize();
  drawBody(visual, flags);
}

void CGLRockyPlanetVR::drawBody(const Visual& visual, int flags) {
  CGLDebugGroup group(getDrawingText());
  int pass = 0;
  if (OVPrefs::getObject().isOn(OVPrefFlag::PlanetNames)) {
    pass = flags == 2 ? 0 : 2;
    drawLabelIfVisible(visual, pass);
  }
  drawPointSprite(visual, pass);
  chooseLevelOfDetail();
  drawGlobe(visual);
}

void CGLRockyPlanetVR::drawGlobe(const Visual& visual) {
  if (!m_CurrentModel || !m_SurfaceProgram) return;
  const CGLViewState& view = CGLViewState::current();
  loadSurfaceMapIfWide(visual, getPixelSizeForMainViewpoint());
  beginGlobe();
  glUseProgram(m_SurfaceProgram);
  const _UniformHandles& u = m_UniformHandles;
  using U = BodyUniform;
  const MATRIXD& rotation = CGLSceneFrame::viewRotation(visual);
  MATRIXD mvp, diurnal, identity, turnBack;
  CGLBodyMatrices::product(mvp, CGLSceneFrame::projectionView(visual, view.spaceflight), m_ModelMatrixD);
  CGLBodyMatrices::tiltAxisDiurnal(diurnal, CGLSceneFrame::eclipticTilt(visual), getAxisRotationOfDate(),
                                   m_HelioRotation);
  matrixIdentityD(identity);
  matrixRotateYD(turnBack, -m_HelioRotation * 0.017453292519943295);
  const Vec3D sun = CGLSceneFrame::sunPosition(visual);
  const Vec3D light{sun.x - m_PositionD.x, sun.y - m_PositionD.y, sun.z - m_PositionD.z};
  sendMatrix(u[U::RotationMatrix], rotation);
  sendMatrix(u[U::Modelview], CGLSceneFrame::modelview(visual));
  sendMatrix(u[U::NormalMatrix], CGLSceneFrame::modelview(visual));
  sendMatrix(u[U::ModelviewTransProjectionMatrix], mvp);
  sendMatrix(u[U::Projection], CGLSceneFrame::projection(visual));
  sendMatrix(u[U::AxialTiltAndDiurnalMatrix], identity);
  sendMatrix(u[U::DiurnalRotationMatrix], diurnal);
  sendVector(u[U::LightPosition], light);
  sendVector(u[U::DiurnalSunPosition], CGLBodyMatrices::rotate(turnBack, light));
  sendVector(u[U::RotatedLightPosition], CGLBodyMatrices::normalised(CGLBodyMatrices::rotate(rotation, light)));
  setReflectedLighting(visual);
  glUniform1f(u[U::fSurfaceBrightness], static_cast<float>(surfaceBrightness()));
  // The camera's height above the surface.
  const double h = std::fabs(m_DistanceToViewer - m_DisplayRadius);
  sendVector(u[U::v3CameraPos], Vec3D{0, 0, h});
  sendVector(u[U::RotatedCameraPosition], CGLBodyMatrices::rotate(rotation, Vec3D{0, 0, h}));
  glUniform1f(u[U::fCameraHeight], static_cast<float>(h));
  glUniformMatrix4fv(u[U::TranslationMatrix], 1, GL_FALSE, m_ModelMatrix.f);
  glBindVertexArray(m_CurrentModel->globeVAO);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, m_CurrentModel->globe->getVertexCount());
  endGlobe();
}
