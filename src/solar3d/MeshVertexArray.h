#pragma once
// Interleaved float vertices of a chosen format, with their bounding box
// (the arrays of Mesh3DS.h).

#include <cstddef>
#include <cstdint>
#include <memory>

// What a vertex holds besides its position, in this order within it.
enum MeshVertexFormat : int {
  kMeshNormal = 0x1,      // 3 floats
  kMeshColour = 0x2,      // four bytes R, G, B, A in one float slot
  kMeshTexCoord = 0x8,    // u, v (stored shifted: u + 0.5, v - 1)
  kMeshTexCoord2 = 0x10,  // u, v
  kMeshTangent = 0x20,    // 3 floats
  kMeshBodyFormat = kMeshNormal | kMeshTexCoord | kMeshTangent,
};

struct MeshVertex {
  float position[3] = {0, 0, 0};
  float normal[3] = {0, 0, 0};
  uint8_t colour[4] = {0, 0, 0, 255};
  float texCoord[2] = {0, 0};
  float texCoord2[2] = {0, 0};
  float tangent[3] = {0, 0, 0};
};

struct MeshLayout {
  int stride = 0;  // bytes
  // Fixed offsets: those of the body format (normal, first texture set, tangent).
  static constexpr int kNormalOffset = 12, kTexCoordOffset = 24, kTangentOffset = 32;
};

class MeshVertexArray {
 public:
  explicit MeshVertexArray(int format);

  void append(const MeshVertex& v);
  // Every position becomes (position - centre) x factor.
  void transform(float cx, float cy, float cz, float factor);
  MeshLayout getLayout() const { return MeshLayout{m_FloatsPerVertex * 4}; }

  int format() const { return m_Format; }
  int floatsPerVertex() const { return m_FloatsPerVertex; }
  uint32_t vertexCount() const { return m_Count; }
  uint32_t capacity() const { return m_Capacity; }
  size_t dataSize() const { return static_cast<size_t>(m_FloatsPerVertex) * m_Count * 4; }
  // The vertices; null once released (the count, format and box stay).
  const float* data() const { return m_Data.get(); }
  // Gives the vertices back (once they are in a GL buffer, say).
  void releaseData() {
    m_Data.reset();
    m_Capacity = 0;
  }
  const float* boxMin() const { return m_Min; }
  const float* boxMax() const { return m_Max; }
  const uint8_t* constantColour() const { return m_ConstantColour; }
  void setConstantColour(const uint8_t rgba[4]);

 private:
  int m_Format;
  int m_FloatsPerVertex;
  uint32_t m_Count = 0, m_Capacity = 0;
  std::unique_ptr<float[]> m_Data;
  uint8_t m_ConstantColour[4] = {255, 255, 255, 255};
  float m_Min[3] = {1e20f, 1e20f, 1e20f};
  float m_Max[3] = {-1e20f, -1e20f, -1e20f};
};
