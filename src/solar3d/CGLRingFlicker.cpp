#include "solar3d/CGLRingFlicker.h"

#include <GLES3/gl3.h>

#include "gfx/CGLShaderManager.h"
#include "platform/foundation/Log.h"

bool CGLRingFlicker::init(float width, float height) {
  if (!initialize("", -1, "ringFlicker", 0)) return false;
  if (!CGLFrameBufferObject::init(0, width, height)) {
    OV_LOG_ERROR("ring flicker: framebuffer %.0f x %.0f is not complete", width, height);
    return false;
  }
  m_FlickerTestShaderID = CGLShaderManager::getObject(true)->getShaderHandle("ringFlickerTest", true);
  m_Uniforms.reset();
  if (!m_FlickerTestShaderID) return false;
  glUseProgram(m_FlickerTestShaderID);
  m_Attributes.Position = glGetAttribLocation(m_FlickerTestShaderID, "Position");
  m_Uniforms.lookUp(m_FlickerTestShaderID, {BodyUniform::ModelviewTransProjectionMatrix});
  m_TextureUniform = glGetUniformLocation(m_FlickerTestShaderID, "uTexture");
  return true;
}
