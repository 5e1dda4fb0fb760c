/*
 * Collects sprites as triangles in one CPU list per slot, then copies the lists one after another
 * into a single GL buffer and draws each with its slot's texture. Slots stay from frame to frame;
 * a frame runs begin, then add for its sprites, then draw. The first draw with something to show
 * calls prepare, which looks up the shader and records the vertex layout in a vertex array object.
 * Until draw the sprites live only in CPU memory, so begin and add make no GL calls.
 */
#include "layers/CGLDSOGlyphBatch.h"

#include <GLES3/gl3.h>

#include <cstddef>

#include "gfx/CGLShaderManager.h"
#include "gfx/MATRIX.h"

CGLDSOGlyphBatch::~CGLDSOGlyphBatch() {
  // A batch that never got as far as prepare's GL objects has both names at 0 and makes no GL call
  // here. The slots' textures are not deleted: the batch holds only their names.
  if (m_VertexBuffer) glDeleteBuffers(1, &m_VertexBuffer);
  if (m_VertexArray) glDeleteVertexArrays(1, &m_VertexArray);
}

int CGLDSOGlyphBatch::addSlot(uint32_t texture, float aspect, size_t capacity) {
  Slot slot;
  slot.texture = texture;
  // A zero, negative or NaN aspect fails the comparison and becomes 1, a square.
  slot.aspect = aspect > 0 ? aspect : 1;
  slot.capacity = capacity;
  m_Slots.push_back(std::move(slot));
  return static_cast<int>(m_Slots.size()) - 1;
}

void CGLDSOGlyphBatch::begin() {
  for (Slot& slot : m_Slots) slot.vertices.clear();  // their room stays
}

void CGLDSOGlyphBatch::add(int index, float x, float y, float height, float r, float g, float b, float a) {
  if (index < 0 || index >= static_cast<int>(m_Slots.size())) return;
  Slot& slot = m_Slots[static_cast<size_t>(index)];
  if (slot.vertices.size() >= slot.capacity * kVerticesPerSprite) return;
  // Half extents around the centre: height 20 with aspect 1.5 gives hh 10 and hw 15, a sprite 30
  // wide and 20 tall.
  const float hh = height / 2, hw = hh * slot.aspect;
  // The picture's top row (t = 0) at the sprite's top.
  const Vertex topLeft{x - hw, y + hh, 0, 0, r, g, b, a}, bottomLeft{x - hw, y - hh, 0, 1, r, g, b, a},
      bottomRight{x + hw, y - hh, 1, 1, r, g, b, a}, topRight{x + hw, y + hh, 1, 0, r, g, b, a};
  // Two triangles sharing the diagonal from top left to bottom right. Six vertices go in or none,
  // which keeps the divisions in spriteCount exact.
  for (const Vertex& v : {topLeft, bottomLeft, bottomRight, topLeft, bottomRight, topRight}) slot.vertices.push_back(v);
}

size_t CGLDSOGlyphBatch::spriteCount(int index) const {
  if (index < 0 || index >= static_cast<int>(m_Slots.size())) return 0;
  return m_Slots[static_cast<size_t>(index)].vertices.size() / kVerticesPerSprite;
}

size_t CGLDSOGlyphBatch::spriteCount() const {
  size_t n = 0;
  for (const Slot& slot : m_Slots) n += slot.vertices.size();
  return n / kVerticesPerSprite;
}

bool CGLDSOGlyphBatch::prepare() {
  if (m_Prepared) return m_Program != 0;
  // Set before the work, so a failed shader is not tried again on each frame; later calls answer
  // from m_Program alone.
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
  auto attribute = [](int32_t location, int size, size_t offset) {
    // GL answers -1 for an attribute the linked program does not use, and cast to unsigned that
    // would be an invalid index.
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
  // The sprite count is tested first, so empty frames never trigger prepare.
  if (spriteCount() == 0 || width <= 0 || height <= 0 || !prepare()) return 0;
  MATRIX projection;
  matrixOrtho(projection, 0, width, 0, height, -1, 1);
  glUseProgram(m_Program);
  glUniformMatrix4fv(m_ProjectionLocation, 1, GL_FALSE, projection.f);
  glUniform1i(m_TextureLocation, 7);
  glActiveTexture(GL_TEXTURE7);
  glBindVertexArray(m_VertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
  // The buffer grows to this frame's sprites when they outnumber every
  // frame's before (by half again, so a slowly growing count does not
  // reallocate it each frame).
  const size_t vertices = spriteCount() * kVerticesPerSprite;
  if (vertices > m_BufferVertices) {
    // With 600 vertices the buffer gets room for 900, and frames up to 900 then reuse it. The
    // buffer keeps its name, so the layout recorded in prepare still holds.
    m_BufferVertices = vertices + vertices / 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_BufferVertices * sizeof(Vertex)), nullptr, GL_DYNAMIC_DRAW);
  }
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  int calls = 0;
  size_t first = 0;
  for (const Slot& slot : m_Slots) {
    const size_t count = slot.vertices.size();
    if (count == 0) continue;
    // Each slot is written behind the previous one, so no upload overwrites vertices already drawn
    // this frame. `first` counts vertices: glDrawArrays takes it as it is, the upload needs it in
    // bytes.
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(first * sizeof(Vertex)),
                    static_cast<GLsizeiptr>(count * sizeof(Vertex)), slot.vertices.data());
    glBindTexture(GL_TEXTURE_2D, slot.texture);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first), static_cast<GLsizei>(count));
    first += count;
    ++calls;
  }
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return calls;
}
