/*
 * Draws only a shell of air, with no ground, as the sky light seen from the viewer's place. Each
 * draw that is not switched off sends the constants, moves the body to the Earth's current
 * heliocentric position and then measures the camera and the Sun from there. The position must
 * therefore be updated before the vectors are taken.
 */
#include "solar3d/CGLLocalAtmosphere.h"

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
#include "solar3d/CGLSceneFrame.h"
#include "solar3d/CGLViewState.h"

using namespace CGLAtmoPasses;
using U = BodyUniform;

CGLLocalAtmosphere::CGLLocalAtmosphere() : CGLPlanetVR("localAtmosphere") {
  // This shell has its own scattering constants; eSun and the wavelengths keep their defaults.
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
  // The distance is taken before setPosition below moves the body.
  setDistanceToViewer(getDistanceFrom(CGLViewState::current().viewer.x, CGLViewState::current().viewer.y,
                                      CGLViewState::current().viewer.z));
  Vec3D earth;
  double l = 0, b = 0, d = 0, r = 0;
  getHelioLocation("earth", "<none>", earth, l, b, d, r, getAstroJulianDate(), currentObserver());
  setHelioRecord(earth, l, b, d, r);
  // The heliocentric coordinates are stored unscaled in the record above; only the scene position
  // is multiplied by m_SystemScale.
  setPosition(earth.x * m_SystemScale, earth.y * m_SystemScale, earth.z * m_SystemScale);
}

void CGLLocalAtmosphere::draw(const Visual& visual, int, int) {
  chooseLevelOfDetail();
  const CGLViewState& view = CGLViewState::current();
  // There is no sky light in spaceflight or with the preference off, and the position is not
  // updated then either.
  if (view.spaceflight || !OVPrefs::getObject().isOn(OVPrefFlag::SkyLight)) return;
  CGLDebugGroup group("Drawing skylight");
  resetConstants();
  updatePosition(visual);
  storeParentPixelSize();
  // This test comes after the update, so the position and pixel size stay current even when
  // nothing is drawn.
  if (m_DrawState == 2) return;
  // A description without a sky program or a shell larger than the globe draws nothing.
  if (!m_SkyProgram || !m_Constants.hasShell() || !m_CurrentModel || !m_CurrentModel->shell) return;
  const Vec3D c = minus(view.viewer, m_PositionD);
  const double d = length(c);
  const Vec3D light = minus(CGLSceneFrame::sunPosition(visual), m_PositionD);
  const MATRIXD& rotation = CGLSceneFrame::viewRotation(visual);
  MATRIXD modelview, mvp;
  CGLSceneFrame::skyLightModelview(visual, modelview);
  // Spaceflight has already returned above, so false is the only value possible here.
  CGLBodyMatrices::product(mvp, CGLSceneFrame::projectionView(visual, false), m_ModelMatrixD);
  // Without the depth test, depths already in the buffer cannot hide the shell.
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
  // Filled by hand with what AtmoCamera::place gives when not hovering: with d = 5 and inner 2,
  // skyHeight is 8. The mode keeps its default of 1, matching the iMode sent above.
  AtmoCamera camera;
  camera.ground = camera.sky = c;
  camera.d = d;
  camera.skyHeight = d + 1.5 * m_Constants.inner;
  sendSkyCamera(u, camera, CGLBodyMatrices::rotate(rotation, c));
  drawShell(*m_CurrentModel);
  // Culling and depth testing are both left off for whatever is drawn next.
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
}
