#include "ui/OVNightVisionFilter.h"

#include <GLES3/gl3.h>

#include "core/OVPrefs.h"
#include "gfx/CGLShader.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"

namespace {

const char* kVertex = R"(#version 100
attribute vec2 aPos;
varying vec2 vTex;
void main() {
  vTex = aPos * 0.5 + 0.5;
  gl_Position = vec4(aPos, 0.0, 1.0);
}
)";

// Red keeps its strength; green and blue count by their share of the
// brightness, so a blue bar or a white title shows as red of its brightness.
const char* kFragment = R"(#version 100
precision mediump float;
varying vec2 vTex;
uniform sampler2D uPicture;
void main() {
  vec3 c = texture2D(uPicture, vTex).rgb;
  float red = max(c.r, dot(c, vec3(0.299, 0.587, 0.114)));
  gl_FragColor = vec4(red, 0.0, 0.0, 1.0);
}
)";

}  // namespace

OVNightVisionFilter& OVNightVisionFilter::getObject() { return ov::Singleton<OVNightVisionFilter>::get(); }

void OVNightVisionFilter::resetForTesting() { ov::Singleton<OVNightVisionFilter>::reset(); }

OVNightVisionFilter::~OVNightVisionFilter() {
  if (m_Program) glDeleteProgram(m_Program);
  if (m_Texture) glDeleteTextures(1, &m_Texture);
  if (m_Buffer) glDeleteBuffers(1, &m_Buffer);
  if (m_Array) glDeleteVertexArrays(1, &m_Array);
}

bool OVNightVisionFilter::wanted() { return OVPrefs::getObject().isOn(OVPrefFlag::NightVision); }

bool OVNightVisionFilter::build() {
  if (m_Program) return true;
  if (m_Failed) return false;
  GLuint vs = CGLShader::buildShader("nightVision", kVertex, GL_VERTEX_SHADER),
         fs = CGLShader::buildShader("nightVision", kFragment, GL_FRAGMENT_SHADER);
  if (vs && fs) {
    m_Program = glCreateProgram();
    glAttachShader(m_Program, vs);
    glAttachShader(m_Program, fs);
    glBindAttribLocation(m_Program, 0, "aPos");
    glLinkProgram(m_Program);
    GLint ok = 0;
    glGetProgramiv(m_Program, GL_LINK_STATUS, &ok);
    if (!ok) {
      OV_LOG_ERROR("night vision: the filter does not link");
      glDeleteProgram(m_Program);
      m_Program = 0;
    }
  }
  if (vs) glDeleteShader(vs);
  if (fs) glDeleteShader(fs);
  if (!m_Program) {
    m_Failed = true;  // said once; the picture stays as drawn
    return false;
  }
  static constexpr float kQuad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
  glGenVertexArrays(1, &m_Array);
  glGenBuffers(1, &m_Buffer);
  glGenTextures(1, &m_Texture);
  GLint array = 0, buffer = 0, texture = 0;
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &array);
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
  glBindVertexArray(m_Array);
  glBindBuffer(GL_ARRAY_BUFFER, m_Buffer);
  glBufferData(GL_ARRAY_BUFFER, sizeof kQuad, kQuad, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindTexture(GL_TEXTURE_2D, m_Texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
  glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(buffer));
  glBindVertexArray(static_cast<GLuint>(array));
  glUseProgram(m_Program);
  glUniform1i(glGetUniformLocation(m_Program, "uPicture"), 0);
  return true;
}

bool OVNightVisionFilter::apply(unsigned framebuffer, int w, int h) {
  if (!wanted() || w <= 0 || h <= 0) return false;
  GLint program = 0, array = 0, activeTexture = 0, texture = 0, drawFramebuffer = 0, readFramebuffer = 0;
  GLint viewport[4] = {};
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &array);
  glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
  glGetIntegerv(GL_VIEWPORT, viewport);
  const GLboolean blend = glIsEnabled(GL_BLEND), depth = glIsEnabled(GL_DEPTH_TEST),
                  scissor = glIsEnabled(GL_SCISSOR_TEST), cull = glIsEnabled(GL_CULL_FACE);
  if (!build()) {
    glUseProgram(static_cast<GLuint>(program));
    return false;
  }
  glActiveTexture(GL_TEXTURE0);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glBindTexture(GL_TEXTURE_2D, m_Texture);
  if (w != m_Width || h != m_Height) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    m_Width = w;
    m_Height = h;
  }
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, w, h);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_CULL_FACE);
  glViewport(0, 0, w, h);
  glUseProgram(m_Program);
  glBindVertexArray(m_Array);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

  glBindVertexArray(static_cast<GLuint>(array));
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
  glActiveTexture(static_cast<GLenum>(activeTexture));
  glUseProgram(static_cast<GLuint>(program));
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFramebuffer));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
  if (blend) glEnable(GL_BLEND);
  if (depth) glEnable(GL_DEPTH_TEST);
  if (scissor) glEnable(GL_SCISSOR_TEST);
  if (cull) glEnable(GL_CULL_FACE);
  return true;
}
