#pragma once
// The common part of the Milky Way, the ground, the airglow and night
// vision: a sphere mesh (or a band of one) around the viewer, one program
// with its location records, and a vertex array over the mesh's buffer
// (Position at byte 0, TextureCoord at byte 36, 44 bytes a vertex). Main
// thread only, with the GL context current.

#include <cstdint>
#include <memory>

#include "astro/MATRIXD.h"
#include "gfx/CGLShaderLocations.h"
#include "gfx/CGLSphereVR.h"

class CGLShader;

class CGLSphereLayer {
 public:
  // Builds the program under the key from the sources of the root (Position
  // and TextureCoord bound), reads its locations and makes the vertex array
  // over the mesh.
  CGLSphereLayer(std::unique_ptr<CGLSphereVR> mesh, const char* key, const char* root);
  ~CGLSphereLayer();
  CGLSphereLayer(const CGLSphereLayer&) = delete;
  CGLSphereLayer& operator=(const CGLSphereLayer&) = delete;

  // Uses the program and vertex array, loads the two matrices (in single
  // precision) and turns the depth test and face culling off.
  void bind(const MATRIXD& modelview, const MATRIXD& projection) const;
  // All vertices as one triangle strip, or as strips of `stripLength`.
  void drawStrip() const;
  void drawStrips(int stripLength) const;

  uint32_t program() const { return m_Program; }
  const CGLUniformHandles& uniforms() const { return m_Uniforms; }
  const CGLAttributeHandles& attributes() const { return m_Attributes; }
  int vertexCount() const { return m_Mesh->getVertexCount(); }

 private:
  uint32_t initVAO();

  std::unique_ptr<CGLSphereVR> m_Mesh;
  std::shared_ptr<CGLShader> m_Shader;
  uint32_t m_Program = 0;
  uint32_t m_VertexArray = 0;
  CGLUniformHandles m_Uniforms;
  CGLAttributeHandles m_Attributes;
};
