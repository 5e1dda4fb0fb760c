/*
 * Draws the Sun as a globe whose only placement is a scaled projection-view matrix. The
 * constructor looks up the shader's locations once; each draw then picks a model, builds the
 * matrix and draws the strip between beginGlobe and endGlobe.
 */
#include "solar3d/CGLSunVR.h"

#include <GLES3/gl3.h>

#include "core/OVPrefs.h"
#include "gfx/CGLDebugGroup.h"
#include "gfx/CGLSphereVR.h"
#include "gfx/MATRIX.h"
#include "solar3d/CGLBodyMatrices.h"
#include "solar3d/CGLSceneFrame.h"
#include "solar3d/CGLViewState.h"

CGLSunVR::CGLSunVR() : CGLPlanetVR("sunVR") {
  if (!m_SurfaceProgram) return;
  glUseProgram(m_SurfaceProgram);
  m_AttributeHandles.Position = glGetAttribLocation(m_SurfaceProgram, "Position");
  m_AttributeHandles.TextureCoord = glGetAttribLocation(m_SurfaceProgram, "TextureCoord");
  m_MVPLocation = glGetUniformLocation(m_SurfaceProgram, "ModelviewTransProjectionMatrix");
}

void CGLSunVR::sunMatrix(MATRIXD& out, const MATRIXD& pv, double k) {
  MATRIXD scale;
  matrixScaleD(scale, k, k, k);
  // No translation is needed because the Sun's centre is the scene origin, so scaling leaves it in
  // place.
  CGLBodyMatrices::product(out, pv, scale);
}

void CGLSunVR::draw(const Visual& visual, int, int) {
  CGLDebugGroup group(getDrawingText());
  chooseLevelOfDetail();
  if (!m_CurrentModel || !m_SurfaceProgram) return;
  loadSurfaceMapIfWide(visual, getPixelSizeForMainViewpoint());
  const bool large = OVPrefs::getObject().isOn(OVPrefFlag::LargeSunAndMoon);
  MATRIXD m;
  sunMatrix(m, CGLSceneFrame::projectionView(visual, CGLViewState::current().spaceflight),
            large ? m_SuperSizeScale : 1);
  beginGlobe();
  // The program must be in use before its matrix is sent, since a uniform is set on the current
  // program.
  glUseProgram(m_SurfaceProgram);
  sendMatrix(m_MVPLocation, m);
  glBindVertexArray(m_CurrentModel->globeVAO);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, m_CurrentModel->globe->getVertexCount());
  endGlobe();
}
