/*
 * Reads GL state into members on construction and writes it back on destruction, so the object's
 * scope bounds the changes. The same context must be current at both ends. Bindings outside the
 * saved set, such as the array buffer, are left to the caller.
 */
#include "gfx/CGLSavedState.h"

#include <GLES3/gl3.h>

namespace {

void setCapability(GLenum capability, bool on) { on ? glEnable(capability) : glDisable(capability); }

}  // namespace

CGLSavedState::CGLSavedState() {
  glGetIntegerv(GL_CURRENT_PROGRAM, &m_Program);
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &m_Array);
  glGetIntegerv(GL_ACTIVE_TEXTURE, &m_ActiveTexture);
  // The texture binding belongs to the active unit, so the caller's unit is read first and unit 0
  // then selected. Unit 0 stays active for the code inside the scope.
  glActiveTexture(GL_TEXTURE0);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &m_Texture);
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &m_DrawFramebuffer);
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &m_ReadFramebuffer);
  glGetIntegerv(GL_VIEWPORT, m_Viewport);
  glGetIntegerv(GL_SCISSOR_BOX, m_ScissorBox);
  m_Blend = glIsEnabled(GL_BLEND);
  m_Depth = glIsEnabled(GL_DEPTH_TEST);
  m_Scissor = glIsEnabled(GL_SCISSOR_TEST);
  m_Cull = glIsEnabled(GL_CULL_FACE);
}

CGLSavedState::~CGLSavedState() {
  glBindVertexArray(static_cast<GLuint>(m_Array));
  // The texture goes back while unit 0 is active; only then is the caller's unit selected again,
  // or the binding would land on the wrong unit.
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m_Texture));
  glActiveTexture(static_cast<GLenum>(m_ActiveTexture));
  glUseProgram(static_cast<GLuint>(m_Program));
  glViewport(m_Viewport[0], m_Viewport[1], m_Viewport[2], m_Viewport[3]);
  glScissor(m_ScissorBox[0], m_ScissorBox[1], m_ScissorBox[2], m_ScissorBox[3]);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(m_DrawFramebuffer));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(m_ReadFramebuffer));
  setCapability(GL_BLEND, m_Blend);
  setCapability(GL_DEPTH_TEST, m_Depth);
  setCapability(GL_SCISSOR_TEST, m_Scissor);
  setCapability(GL_CULL_FACE, m_Cull);
}
