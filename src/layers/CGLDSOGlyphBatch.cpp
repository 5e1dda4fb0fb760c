#include "layers/CGLDSOGlyphBatch.h"

#include <GLES3/gl3.h>

#include <cstddef>

#include "gfx/CGLShaderManager.h"
#include "gfx/MATRIX.h"

CGLDSOGlyphBatch::~CGLDSOGlyphBatch() {
  if (m_VertexBuffer) glDeleteBuffers(1, &m_VertexBuffer);
  if (m_VertexArray) glDeleteVertexArrays(1, &m_VertexArray);
}

int CGLDSOGlyphBatch::addSlot(uint32_t texture, float aspect, size_t capacity) {
  Slot slot;
  slot.texture = texture;
  slot.aspect = aspect > 0 ? aspect : 1;
  slot.first = m_Slots.empty() ? 0 : m_Slots.back().first + m_Slots.back().capacity;
  slot.capacity = capacity;
  m_Slots.push_back(slot);
  m_Vertices.resize((slot.first + capacity) * kVerticesPerSprite);
  m_Prepared = false;
  return static_cast<int>(m_Slots.size()) - 1;
}

void CGLDSOGlyphBatch::begin() {
  for (Slot& slot : m_Slots) slot.count = 0;
}

void CGLDSOGlyphBatch::add(int index, float x, float y, float height, float r, float g, float b, float a) {
  if (index < 0 || index >= static_cast<int>(m_Slots.size())) return;
  Slot& slot = m_Slots[static_cast<size_t>(index)];
  if (slot.count >= slot.capacity) return;
  const float hh = height / 2, hw = hh * slot.aspect;
  // The picture's top row (t = 0) at the sprite's top.
  const Vertex topLeft{x - hw, y + hh, 0, 0, r, g, b, a}, bottomLeft{x - hw, y - hh, 0, 1, r, g, b, a},
      bottomRight{x + hw, y - hh, 1, 1, r, g, b, a}, topRight{x + hw, y + hh, 1, 0, r, g, b, a};
  Vertex* v = &m_Vertices[(slot.first + slot.count) * kVerticesPerSprite];
  v[0] = topLeft;
  v[1] = bottomLeft;
  v[2] = bottomRight;
  v[3] = topLeft;
  v[4] = bottomRight;
  v[5] = topRight;
  ++slot.count;
}

size_t CGLDSOGlyphBatch::spriteCount(int index) const {
  if (index < 0 || index >= static_cast<int>(m_Slots.size())) return 0;
  return m_Slots[static_cast<size_t>(index)].count;
}

size_t CGLDSOGlyphBatch::spriteCount() const {
  size_t n = 0;
  for (const Slot& slot : m_Slots) n += slot.count;
  return n;
}

bool CGLDSOGlyphBatch::prepare() {
  if (m_Prepared) return m_Program != 0;
  m_Prepared = true;
  CGLShaderManager* registry = CGLShaderManager::getObject(true);
  if (!registry->hasKey(kShaderKey)) registry->createNewShaderInstance(kShaderKey, kShaderKey, kShaderAttributes);
  m_Shader = registry->getShader(kShaderKey, false);
  m_Program = m_Shader ? m_Shader->getProgramHandle() : 0;
  if (!m_Program) return false;
  m_ProjectionLocation = glGetUniformLocation(m_Program, "Projection");
  m_TextureLocation = glGetUniformLocation(m_Program, "uTexture");
  m_PositionLocation = glGetAttribLocation(m_Program, "Position");
  m_TextureCoordLocation = glGetAttribLocation(m_Program, "TextureCoord");
  m_ColorLocation = glGetAttribLocation(m_Program, "Color");

  if (!m_VertexArray) glGenVertexArrays(1, &m_VertexArray);
  if (!m_VertexBuffer) glGenBuffers(1, &m_VertexBuffer);
  glBindVertexArray(m_VertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_Vertices.size() * sizeof(Vertex)), nullptr,
               GL_DYNAMIC_DRAW);
  auto attribute = [](int32_t location, int size, size_t offset) {
    if (location < 0) return;
    glEnableVertexAttribArray(static_cast<GLuint>(location));
    glVertexAttribPointer(static_cast<GLuint>(location), size, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offset));
  };
  attribute(m_PositionLocation, 2, offsetof(Vertex, x));
  attribute(m_TextureCoordLocation, 2, offsetof(Vertex, u));
  attribute(m_ColorLocation, 4, offsetof(Vertex, r));
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return true;
}

int CGLDSOGlyphBatch::draw(float width, float height) {
  if (spriteCount() == 0 || width <= 0 || height <= 0 || !prepare()) return 0;
  MATRIX projection;
  matrixOrtho(projection, 0, width, 0, height, -1, 1);
  glUseProgram(m_Program);
  glUniformMatrix4fv(m_ProjectionLocation, 1, GL_FALSE, projection.f);
  glUniform1i(m_TextureLocation, 7);
  glActiveTexture(GL_TEXTURE7);
  glBindVertexArray(m_VertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  int calls = 0;
  for (const Slot& slot : m_Slots) {
    if (slot.count == 0) continue;
    const size_t first = slot.first * kVerticesPerSprite, count = slot.count * kVerticesPerSprite;
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(first * sizeof(Vertex)),
                    static_cast<GLsizeiptr>(count * sizeof(Vertex)), &m_Vertices[first]);
    glBindTexture(GL_TEXTURE_2D, slot.texture);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first), static_cast<GLsizei>(count));
    ++calls;
  }
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return calls;
}
