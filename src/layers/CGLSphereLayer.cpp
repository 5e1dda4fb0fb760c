/*
 * Builds one shader program and one vertex array over a sphere mesh, then draws the mesh as
 * triangle strips. The constructor looks up the locations before it makes the array, because
 * initVAO places the attributes by them. A caller uses bind first, sets its own uniforms and then
 * calls drawStrip or drawStrips, which rely on the program and array that bind left current.
 */
#include "layers/CGLSphereLayer.h"

#include <GLES3/gl3.h>

#include <cstddef>

#include "gfx/CGLShaderManager.h"
#include "gfx/MATRIX.h"

CGLSphereLayer::CGLSphereLayer(std::unique_ptr<CGLSphereVR> mesh, const char* key, const char* root)
    : m_Mesh(std::move(mesh)) {
  CGLShaderManager* registry = CGLShaderManager::getObject(true);
  // If creation fails, m_Shader stays null and m_Program 0, so the lookups are skipped and both
  // draw methods do nothing.
  if (registry->createNewShaderInstance(key, root, CGLAttribPosition | CGLAttribTexCoord))
    m_Shader = registry->getShader(key, false);
  m_Program = m_Shader ? m_Shader->getProgramHandle() : 0;
  if (m_Program) {
    glUseProgram(m_Program);
    m_Uniforms.Projection = glGetUniformLocation(m_Program, "Projection");
    m_Uniforms.Modelview = glGetUniformLocation(m_Program, "Modelview");
    m_Uniforms.RotationMatrix = glGetUniformLocation(m_Program, "RotationMatrix");
    m_Uniforms.Texture = glGetUniformLocation(m_Program, "uTextureX");
    m_Uniforms.Intensity = glGetUniformLocation(m_Program, "Intensity");
    m_Uniforms.Color = glGetUniformLocation(m_Program, "Color");
    m_Uniforms.TintColor = glGetUniformLocation(m_Program, "TintColor");
    m_Attributes.Position = glGetAttribLocation(m_Program, "Position");
    m_Attributes.TextureCoord = glGetAttribLocation(m_Program, "TextureCoord");
  }
  // The buffer must be bound before initVAO, since glVertexAttribPointer records whichever array
  // buffer is current.
  m_Mesh->bind();
  m_VertexArray = initVAO();
  // Unbinding keeps later attribute calls from altering this array.
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

CGLSphereLayer::~CGLSphereLayer() {
  if (m_VertexArray) glDeleteVertexArrays(1, &m_VertexArray);
}

uint32_t CGLSphereLayer::initVAO() {
  GLuint vao = 0;
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  // The mesh's buffer is the one bound while the array is made.
  const GLuint position = m_Attributes.Position >= 0 ? static_cast<GLuint>(m_Attributes.Position) : 0;
  glEnableVertexAttribArray(position);
  glVertexAttribPointer(position, 3, GL_FLOAT, GL_FALSE, sizeof(PointDesc), nullptr);
  if (m_Attributes.TextureCoord >= 0) {
    glEnableVertexAttribArray(static_cast<GLuint>(m_Attributes.TextureCoord));
    glVertexAttribPointer(static_cast<GLuint>(m_Attributes.TextureCoord), 2, GL_FLOAT, GL_FALSE, sizeof(PointDesc),
                          reinterpret_cast<const void*>(offsetof(PointDesc, uv)));
  }
  return vao;
}

void CGLSphereLayer::bind(const MATRIXD& modelview, const MATRIXD& projection) const {
  glBindVertexArray(m_VertexArray);
  glUseProgram(m_Program);
  MATRIX mv, p;
  matrixFromD(mv, modelview);
  matrixFromD(p, projection);
  glUniformMatrix4fv(m_Uniforms.Modelview, 1, GL_FALSE, mv.f);
  glUniformMatrix4fv(m_Uniforms.Projection, 1, GL_FALSE, p.f);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
}

void CGLSphereLayer::drawStrip() const {
  if (m_Program) glDrawArrays(GL_TRIANGLE_STRIP, 0, m_Mesh->getVertexCount());
}

void CGLSphereLayer::drawStrips(int stripLength) const {
  // A strip length of zero would never advance the loop below.
  if (!m_Program || stripLength <= 0) return;
  // Only whole strips are drawn: 10 vertices in strips of 4 start at 0 and 4, and the last 2 are
  // left out.
  for (int first = 0; first + stripLength <= m_Mesh->getVertexCount(); first += stripLength)
    glDrawArrays(GL_TRIANGLE_STRIP, first, stripLength);
}
