#include "layers/CGLAirGlow.h"

#include <GLES3/gl3.h>

#include <cmath>

#include "astro/Units.h"
#include "gfx/CGLDebugGroup.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Singleton.h"
#include "platform/gl/TextureLoader.h"
#include "skyview/Visual.h"

CGLAirGlow& CGLAirGlow::getObject() { return ov::Singleton<CGLAirGlow>::get(); }

void CGLAirGlow::resetForTesting() { ov::Singleton<CGLAirGlow>::reset(); }

int64_t CGLAirGlow::loadTexture(const std::string& imageName, int textureUnit) {
  glActiveTexture(GL_TEXTURE0 + textureUnit);
  const std::string path = ov::Paths::resourcePath(imageName);
  auto info = path.empty() ? std::nullopt : ov::TextureLoader::textureWithContentsOfFile(path);
  if (!info) return -1;
  glBindTexture(GL_TEXTURE_2D, info->name);
  return info->name;
}

CGLAirGlow::CGLAirGlow() {
  m_Bowl = std::make_unique<CGLSphereLayer>(std::make_unique<CGLSphereVR>(1, 45 * kRadiansPerDegree), "airglowShader",
                                            "airglow");
  m_AirGlowTextureName = loadTexture(kImage, kTextureUnit);
  if (m_Bowl->program()) glUniform1i(m_Bowl->uniforms().Texture, kTextureUnit);
  glActiveTexture(GL_TEXTURE0);
}

CGLAirGlow::~CGLAirGlow() {
  if (m_AirGlowTextureName > 0) {
    const GLuint name = static_cast<GLuint>(m_AirGlowTextureName);
    glDeleteTextures(1, &name);
  }
}

void CGLAirGlow::draw(const Visual* visual) {
  if (!visual) return;
  CGLDebugGroup group("Drawing airglow");
  m_Bowl->bind(visual->azElRotation, visual->projection);
  glActiveTexture(GL_TEXTURE0 + kTextureUnit);
  // Without its picture the sphere still draws, sampling no texture.
  glBindTexture(GL_TEXTURE_2D, m_AirGlowTextureName > 0 ? static_cast<GLuint>(m_AirGlowTextureName) : 0);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  m_Bowl->drawStrip();
  glActiveTexture(GL_TEXTURE0);
}
