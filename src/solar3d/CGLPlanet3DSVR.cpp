/*
 * Draws a body whose shape comes from a 3DS mesh instead of a globe. Construction looks up the
 * program's attributes and uniforms, loads the mesh and then builds its vertex-array object, in
 * that order because the object is laid out by the attribute locations. A draw goes through the
 * label, the point sprite and the mesh. The light and the matrices come from the body's current
 * position, so it must be placed before draw().
 */
#include "solar3d/CGLPlanet3DSVR.h"

#include <GLES3/gl3.h>

#include <cmath>

#include "astro/OVAstroLib.h"
#include "core/OVPrefs.h"
#include "gfx/CGLDebugGroup.h"
#include "gfx/MATRIX.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "solar3d/CGLBodyMatrices.h"
#include "solar3d/CGLMeshVR.h"
#include "solar3d/CGLSceneFrame.h"
#include "solar3d/CGLViewState.h"

namespace {

// The diurnal angle of the orientation matrix is fixed, so it does not change with time; it is the
// same half turn that drawMesh() makes with M_PI, in degrees.
constexpr double kHalfTurnDegrees = 180;

}  // namespace

CGLPlanet3DSVR::CGLPlanet3DSVR(const char* descriptionName) : CGLPlanetVR(descriptionName) { initializeAll(); }

CGLPlanet3DSVR::~CGLPlanet3DSVR() = default;

void CGLPlanet3DSVR::initializeAll() {
  m_UniformHandles.reset();
  const uint32_t shaderHandle = m_SurfaceProgram;
  // The base constructor must already have made the surface program, because the lookups and the
  // vertex-array object depend on it.
  OV_ASSERT(shaderHandle);
  glUseProgram(m_SurfaceProgram);
  lookUpAttributes();
  const _AttributeHandles& a = m_AttributeHandles;
  using U = BodyUniform;
  // clang-format off
  m_UniformHandles.lookUp(
      m_SurfaceProgram,
      {U::RotationMatrix, U::ModelviewTransProjectionMatrix, U::DiurnalRotationMatrix, U::AxialTiltAndDiurnalMatrix,
       U::RotatedSunPositionTestMatrix, U::DiurnalSunPosition, U::NormalMatrix, U::v3CameraPos,
       U::RotatedLightPosition, U::RotatedCameraPosition, U::LightPosition, U::fCameraHeight, U::fOverallIntensity,
       U::fCameraHeight2, U::fSurfaceBrightness, U::ReflectedColor, U::ReflectedLightSourceVector,
       U::ParentReflectedPhaseIntensity, U::Reflectable, U::SurfaceTexture, U::TopographyTexture,
       U::v3InvWavelength, U::UseBumpmapping});
  // clang-format on
  glUniform1f(m_UniformHandles[U::fSurfaceBrightness], static_cast<float>(kSurfaceBrightness));
  glUniform1i(m_UniformHandles[U::SurfaceTexture], 0);
  glUniform1i(m_UniformHandles[U::TopographyTexture], 2);
  m_Mesh = load3DSFile();
  OV_ASSERT(m_Mesh);
  m_MeshVAO = m_Mesh->initializeVAOs(m_SurfaceProgram, a.Position, a.Normal, a.Tangent, a.TextureCoord);
}

std::unique_ptr<CGLMeshVR> CGLPlanet3DSVR::load3DSFile() {
  const std::string thePath = ov::Paths::resourcePath(m_Description.modelfile);
  // A missing file is reported here with the body's name, before CGLMeshVR, which asserts that its
  // path is not empty.
  if (thePath.empty())
    ov::builtInResourceFailed(m_Description.modelfile, "the mesh of " + m_Description.name + " is missing");
  return std::make_unique<CGLMeshVR>(thePath, static_cast<float>(m_DisplayRadius));
}

void CGLPlanet3DSVR::useMeshForTesting(const std::string& path) {
  // Replacing the mesh deletes the old one's vertex-array object and buffer, so m_MeshVAO has to
  // be taken anew below. The GL context must be current.
  m_Mesh = std::make_unique<CGLMeshVR>(path, static_cast<float>(m_DisplayRadius));
  const _AttributeHandles& a = m_AttributeHandles;
  m_MeshVAO = m_Mesh->initializeVAOs(m_SurfaceProgram, a.Position, a.Normal, a.Tangent, a.TextureCoord);
}

// Night vision dims a mesh body through this separate factor, while its surface brightness stays
// the same; the Moon lowers the surface brightness itself.
double CGLPlanet3DSVR::overallIntensity() {
  return OVPrefs::getObject().isOn(OVPrefFlag::NightVision) ? kNightVisionIntensity : 1.0;
}

// While hovering, the camera is taken to be straight out along z at the given height. Otherwise
// the vector runs from the body to the viewer: a viewer at (5, 0, 0) and a body at (2, 0, 0) give
// (3, 0, 0).
Vec3D CGLPlanet3DSVR::cameraVector(bool hoveringOverThis, double cameraHeight, const Vec3D& viewer, const Vec3D& body) {
  if (hoveringOverThis) return {0, 0, cameraHeight};
  return {viewer.x - body.x, viewer.y - body.y, viewer.z - body.z};
}

void CGLPlanet3DSVR::draw(const Visual& visual, int, int) {
  storeParentPixelSize();
  drawMeshBody(visual);
}

void CGLPlanet3DSVR::drawMeshBody(const Visual& visual) {
  CGLDebugGroup group(getDrawingText());
  if (OVPrefs::getObject().isOn(OVPrefFlag::PlanetNames)) drawLabelIfVisible(visual, 0);
  // The sprite and the mesh both: a mesh a few pixels wide is drawn over its sprite.
  drawPointSprite(visual, 0);
  drawMesh(visual);
}

void CGLPlanet3DSVR::drawMesh(const Visual& visual) {
  // A count of 0 covers both a missing mesh and a file that could not be read.
  const uint32_t count = m_Mesh ? m_Mesh->getVertexCount() : 0;
  if (!count || !m_SurfaceProgram) return;
  const CGLViewState& view = CGLViewState::current();
  loadSurfaceMapIfWide(visual, getPixelSizeForMainViewpoint());

  // The mesh is drawn opaque. Culling is off, so both sides of a triangle show and the winding
  // order in the file does not matter.
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, m_SurfaceTexture);
  // Wrap modes belong to the texture object, so they are set once, after the map has loaded and
  // while it is bound to unit 0.
  if (m_SurfaceMapLoaded && !m_MapRepeats) {
    // The mesh's texture coordinates run half a turn and a whole height
    // beyond the map.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    m_MapRepeats = true;
  }
  loadGlobeMaps();
  if (m_TopographyTexture) {
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, m_TopographyTexture);
    // Unit 0 is made active again so that later texture calls do not land on the topography's
    // unit.
    glActiveTexture(GL_TEXTURE0);
  }

  glUseProgram(m_SurfaceProgram);
  const _UniformHandles& u = m_UniformHandles;
  using U = BodyUniform;
  const MATRIXD& rotation = CGLSceneFrame::viewRotation(visual);
  MATRIXD mvp, halfTurn, orientation;
  CGLBodyMatrices::product(mvp, CGLSceneFrame::projectionView(visual, view.spaceflight), m_ModelMatrixD);
  matrixRotateYD(halfTurn, M_PI);
  CGLBodyMatrices::tiltAxisDiurnal(orientation, CGLSceneFrame::eclipticTilt(visual), getAxisRotationOfDate(),
                                   kHalfTurnDegrees);
  const Vec3D sun = CGLSceneFrame::sunPosition(visual);
  const Vec3D light{sun.x - m_PositionD.x, sun.y - m_PositionD.y, sun.z - m_PositionD.z};
  const float height = static_cast<float>(std::fabs(m_DistanceToViewer - m_DisplayRadius));
  const Vec3D camera = cameraVector(view.hover && m_HoverTarget, height, view.viewer, m_PositionD);

  // A half turn is its own inverse, so one matrix serves both the mesh and the light, where the
  // Moon needs two opposite ones.
  sendVector(u[U::DiurnalSunPosition], CGLBodyMatrices::rotate(halfTurn, light));
  sendMatrix(u[U::RotationMatrix], rotation);
  sendMatrix(u[U::ModelviewTransProjectionMatrix], mvp);
  sendMatrix(u[U::NormalMatrix], CGLSceneFrame::modelview(visual));
  sendMatrix(u[U::DiurnalRotationMatrix], halfTurn);
  sendMatrix(u[U::AxialTiltAndDiurnalMatrix], orientation);
  sendVector(u[U::RotatedLightPosition], CGLBodyMatrices::normalised(CGLBodyMatrices::rotate(rotation, light)));
  // Sent unrotated and at full length, whereas the Moon's draw puts the rotated unit vector in the
  // uniform of this name; the two uploads cannot be merged as they stand.
  sendVector(u[U::LightPosition], light);
  glUniform1f(u[U::fSurfaceBrightness], static_cast<float>(kSurfaceBrightness));
  glUniform1f(u[U::fOverallIntensity], static_cast<float>(overallIntensity()));
  glUniform1f(u[U::fCameraHeight], height);
  sendVector(u[U::RotatedCameraPosition], CGLBodyMatrices::rotate(rotation, camera));
  // Bump mapping is on only when there is a topography map to read from unit 2.
  glUniform1i(u[U::UseBumpmapping], m_TopographyTexture ? 1 : 0);

  glBindVertexArray(m_MeshVAO);
  setReflectedLighting(visual);
  // Every three vertices are a triangle of their own.
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count));
  glBindVertexArray(0);
  // Blending is left on and culling off for whatever is drawn next; the depth test stays as set
  // above.
  glEnable(GL_BLEND);
  glDisable(GL_CULL_FACE);
}
