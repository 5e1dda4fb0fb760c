#pragma once
// A body's mesh in GL: the 3DS file read, its meshes built (Mesh3DS),
// centred and scaled so the longest side spans two radii, and the first
// array uploaded into a static vertex buffer behind a vertex-array object.
// Once uploaded, the vertices are in the buffer alone: the arrays keep their
// counts, formats and boxes. Main thread, GL context current.

#include <cstdint>
#include <memory>
#include <string>

#include "solar3d/Mesh3DS.h"

class CGLMeshVR {
 public:
  // Reads the file at `path` (a missing path stops the program); `scale` is
  // the radius the mesh spans each side of its centre. A file that does not
  // read leaves no mesh.
  CGLMeshVR(const std::string& path, float scale);
  ~CGLMeshVR();
  CGLMeshVR(const CGLMeshVR&) = delete;
  CGLMeshVR& operator=(const CGLMeshVR&) = delete;

  // The buffer and the vertex-array object over `shaderHandle`'s attributes
  // (a location of -1: the program lacks it); answers the vertex-array
  // object. Each attribute but the position is enabled only where the
  // program has it and the mesh's format holds it. The first call uploads
  // the vertices and gives back their copy in memory; a later one (another
  // program) points the attributes into the same buffer.
  uint32_t initializeVAOs(uint32_t shaderHandle, int32_t position, int32_t normal, int32_t tangent,
                          int32_t textureCoord);
  // The vertices to draw (three a triangle), 0 without a mesh.
  uint32_t getVertexCount() const;

  const Mesh3DS* mesh() const { return m_Mesh.get(); }
  float scale() const { return m_Scale; }

 private:
  std::unique_ptr<Mesh3DS> m_Mesh;
  float m_Scale;
  uint32_t m_VAO = 0, m_Buffer = 0;
};
