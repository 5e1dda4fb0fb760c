#include "solar3d/CGLAtmoPasses.h"

#include <GLES3/gl3.h>

#include <cmath>

#include "core/OVPrefs.h"
#include "gfx/CGLSphereVR.h"
#include "gfx/MATRIX.h"

namespace CGLAtmoPasses {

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

}  // namespace CGLAtmoPasses
