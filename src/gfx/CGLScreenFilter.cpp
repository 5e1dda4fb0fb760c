/*
 * Filters a framebuffer by copying its pixels into a texture and drawing them back through the
 * caller's fragment shader. apply() saves the GL state, builds the program and quad on first use,
 * sizes the texture, copies the parts and then draws them. The program, quad and texture are kept
 * between calls, and a failed build is remembered so that later calls return false at once.
 */
#include "gfx/CGLScreenFilter.h"

#include <GLES3/gl3.h>

#include <algorithm>

#include "gfx/CGLSavedState.h"
#include "gfx/CGLShader.h"
#include "platform/foundation/Log.h"

namespace {

// Maps the quad's corners from -1..1 to texture coordinates 0..1, so corner (-1, 1) reads the
// picture at (0, 1).
const char* kVertex = R"(#version 100
attribute vec2 aPos;
varying vec2 vTex;
void main() {
  vTex = aPos * 0.5 + 0.5;
  gl_Position = vec4(aPos, 0.0, 1.0);
}
)";

}  // namespace

CGLScreenFilter::CGLScreenFilter(const char* name, const char* fragmentSource)
    : m_Name(name), m_Fragment(fragmentSource) {}

CGLScreenFilter::~CGLScreenFilter() {
  if (m_Program) glDeleteProgram(m_Program);
  if (m_Texture) glDeleteTextures(1, &m_Texture);
  if (m_Buffer) glDeleteBuffers(1, &m_Buffer);
  if (m_Array) glDeleteVertexArrays(1, &m_Array);
}

// Leaves m_Program at 0 on failure, which build() and the destructor rely on. The shader objects
// are deleted either way; GL keeps attached ones alive as long as the program needs them.
bool CGLScreenFilter::link() {
  GLuint vs = CGLShader::buildShader(m_Name, kVertex, GL_VERTEX_SHADER),
         fs = CGLShader::buildShader(m_Name, m_Fragment, GL_FRAGMENT_SHADER);
  if (vs && fs) {
    m_Program = glCreateProgram();
    glAttachShader(m_Program, vs);
    glAttachShader(m_Program, fs);
    // Has to come before linking to take effect; location 0 is the one build() feeds with the
    // quad.
    glBindAttribLocation(m_Program, 0, "aPos");
    glLinkProgram(m_Program);
    GLint ok = 0;
    glGetProgramiv(m_Program, GL_LINK_STATUS, &ok);
    if (!ok) {
      OV_LOG_ERROR("%s: the filter does not link", m_Name);
      glDeleteProgram(m_Program);
      m_Program = 0;
    }
  }
  if (vs) glDeleteShader(vs);
  if (fs) glDeleteShader(fs);
  return m_Program != 0;
}

bool CGLScreenFilter::build() {
  if (m_Program) return true;
  if (m_Failed) return false;
  if (!link()) {
    m_Failed = true;  // said once; the picture stays as drawn
    return false;
  }
  // The quad over the whole framebuffer, and the texture the picture is
  // copied into (the caller's bindings are put back).
  static constexpr float kQuad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
  glGenVertexArrays(1, &m_Array);
  glGenBuffers(1, &m_Buffer);
  glGenTextures(1, &m_Texture);
  // CGLSavedState does not cover the array buffer binding, so it is saved and restored by hand
  // here.
  GLint buffer = 0;
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer);
  glBindVertexArray(m_Array);
  glBindBuffer(GL_ARRAY_BUFFER, m_Buffer);
  glBufferData(GL_ARRAY_BUFFER, sizeof kQuad, kQuad, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  // The vertex array records the buffer bound at this moment, so the caller's buffer can be bound
  // again below without losing the quad.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindTexture(GL_TEXTURE_2D, m_Texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(buffer));
  glUseProgram(m_Program);
  // The sampler's unit is stored in the program, so setting it once is enough; the picture is
  // bound to unit 0, which CGLSavedState leaves active.
  glUniform1i(glGetUniformLocation(m_Program, "uPicture"), 0);
  return true;
}

bool CGLScreenFilter::apply(unsigned framebuffer, int w, int h) {
  const Part whole{0, 0, w, h};
  return apply(framebuffer, w, h, &whole, 1);
}

bool CGLScreenFilter::apply(unsigned framebuffer, int w, int h, const Part* parts, int count) {
  if (w <= 0 || h <= 0) return false;
  const CGLSavedState saved;  // the vertex array, texture and program bound by build() too
  if (!build()) return false;
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glBindTexture(GL_TEXTURE_2D, m_Texture);
  // The size starts at 0 x 0, so the first application also allocates the storage.
  if (w != m_Width || h != m_Height) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    m_Width = w;
    m_Height = h;
  }
  // Each part in GL's pixels (origin lower left), cut to the framebuffer.
  auto glRect = [&](const Part& p, int& x0, int& y0, int& pw, int& ph) {
    x0 = std::max(0, p.x);
    const int x1 = std::min(w, p.x + p.width);
    const int top = std::max(0, p.y), bottom = std::min(h, p.y + p.height);
    y0 = h - bottom;
    pw = x1 - x0;
    ph = bottom - top;
    return pw > 0 && ph > 0;
  };
  // Every part is copied before any is drawn: a copy after a draw into the
  // framebuffer would have the renderer finish that draw first.
  int x0 = 0, y0 = 0, pw = 0, ph = 0;
  // Each part goes to the same position in the texture as in the framebuffer, so the coordinates
  // of the full-size quad fit it without adjustment.
  for (int i = 0; i < count; ++i)
    if (glRect(parts[i], x0, y0, pw, ph)) glCopyTexSubImage2D(GL_TEXTURE_2D, 0, x0, y0, x0, y0, pw, ph);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_SCISSOR_TEST);
  glViewport(0, 0, w, h);
  glUseProgram(m_Program);
  glBindVertexArray(m_Array);
  for (int i = 0; i < count; ++i) {
    if (!glRect(parts[i], x0, y0, pw, ph)) continue;
    // The quad always covers the whole viewport and the scissor box cuts it to the part, which
    // keeps vTex the same as for a full-picture pass. Overlapping parts do no harm, as both read
    // the copy and not the drawn result.
    glScissor(x0, y0, pw, ph);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  }
  return true;
}
