/*
 * Loads a 3DS mesh, brings it to the body's size and hands its first array to GL. The constructor
 * works in memory only; initializeVAOs() makes the GL objects and must run before anything is
 * drawn. The vertex count is still answered from the mesh in memory after the upload.
 */
#include "solar3d/CGLMeshVR.h"

#include <GLES3/gl3.h>

#include "platform/foundation/Log.h"
#include "solar3d/Mesh3DSReader.h"

namespace {

// GL errors of the upload are read and cleared, not reported.
void clearErrors() {
  // Bounded at 16 reads, so that a context which keeps reporting errors cannot loop here forever.
  for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
  }
}

}  // namespace

CGLMeshVR::CGLMeshVR(const std::string& path, float scale) : m_Scale(scale) {
  const bool filename = !path.empty();
  OV_ASSERT(filename);
  std::unique_ptr<Scene3DS> scene = Mesh3DSReader::read(path);
  if (!scene) return;
  m_Mesh = std::make_unique<Mesh3DS>(*scene);
  // Normalised first, so that the scale gives the same size whatever units the file uses.
  m_Mesh->normalize();
  m_Mesh->scale(scale);
}

CGLMeshVR::~CGLMeshVR() {
  if (m_VAO) glDeleteVertexArrays(1, &m_VAO);
  if (m_Buffer) glDeleteBuffers(1, &m_Buffer);
}

uint32_t CGLMeshVR::getVertexCount() const {
  const MeshVertexArray* first = m_Mesh ? m_Mesh->array(0) : nullptr;
  return first ? first->vertexCount() : 0;
}

uint32_t CGLMeshVR::initializeVAOs(uint32_t shaderHandle, int32_t position, int32_t normal, int32_t tangent,
                                   int32_t textureCoord) {
  OV_ASSERT(shaderHandle);
  glUseProgram(shaderHandle);
  // Only the first array is drawn (a file of several meshes shows its first).
  const MeshVertexArray* first = m_Mesh ? m_Mesh->array(0) : nullptr;
  // Read before glGenBuffers: afterwards m_Buffer is non-zero on the first call too, and the
  // upload would be skipped.
  const bool uploaded = m_Buffer != 0;
  if (!m_Buffer) glGenBuffers(1, &m_Buffer);
  glBindBuffer(GL_ARRAY_BUFFER, m_Buffer);
  if (!uploaded) {
    glBufferData(GL_ARRAY_BUFFER, first && first->data() ? static_cast<GLsizeiptr>(first->dataSize()) : 0,
                 first ? first->data() : nullptr, GL_STATIC_DRAW);
    // Drawn from the buffer from now on.
    if (m_Mesh) m_Mesh->releaseVertexData();
  }
  clearErrors();
  if (!m_VAO) glGenVertexArrays(1, &m_VAO);
  glBindVertexArray(m_VAO);
  const int format = first ? first->format() : 0;
  // Without a mesh the stride is that of a bare position, three floats of four bytes.
  const GLsizei stride = first ? first->getLayout().stride : 12;
  // The pointer argument is a byte offset into the bound buffer, not an address, so the buffer
  // must stay bound until the last of these calls.
  auto point = [&](int32_t location, GLint size, int offset, bool present) {
    if (location < 0) return;
    glVertexAttribPointer(static_cast<GLuint>(location), size, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(static_cast<uintptr_t>(offset)));
    if (present) glEnableVertexAttribArray(static_cast<GLuint>(location));
  };
  point(position, 3, 0, true);
  point(normal, 3, MeshLayout::kNormalOffset, (format & kMeshNormal) != 0);
  point(tangent, 3, MeshLayout::kTangentOffset, (format & kMeshTangent) != 0);
  point(textureCoord, 2, MeshLayout::kTexCoordOffset, (format & kMeshTexCoord) != 0);
  clearErrors();
  // Unbinding is harmless here, because each attribute pointer has already recorded the buffer in
  // the vertex-array object.
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindVertexArray(0);
  return m_VAO;
}
