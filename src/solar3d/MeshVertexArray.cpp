/*
 * Packs vertices into one growing float buffer, writing just the parts the format asks for, and
 * keeps the bounding box in step. Filling and transforming belong before releaseData(), which
 * frees the floats but leaves the count.
 */
#include "solar3d/MeshVertexArray.h"

#include <algorithm>
#include <cstring>

namespace {

// The body format gives 3 + 3 + 2 + 3 = 11 floats, a stride of 44 bytes.
int floatsFor(int format) {
  int n = 3;
  if (format & kMeshNormal) n += 3;
  if (format & kMeshColour) n += 1;
  if (format & kMeshTexCoord) n += 2;
  if (format & kMeshTexCoord2) n += 2;
  if (format & kMeshTangent) n += 3;
  return n;
}

}  // namespace

MeshVertexArray::MeshVertexArray(int format) : m_Format(format), m_FloatsPerVertex(floatsFor(format)) {}

void MeshVertexArray::setConstantColour(const uint8_t rgba[4]) { std::memcpy(m_ConstantColour, rgba, 4); }

void MeshVertexArray::append(const MeshVertex& v) {
  if (m_Count == m_Capacity) {
    // Capacity doubles from 16 to 32 to 64, so copying stays cheap per vertex on average.
    const uint32_t capacity = m_Capacity == 0 ? 16 : m_Capacity * 2;
    auto grown = std::make_unique<float[]>(static_cast<size_t>(capacity) * m_FloatsPerVertex);
    if (m_Data) std::memcpy(grown.get(), m_Data.get(), static_cast<size_t>(m_Count) * m_FloatsPerVertex * 4);
    m_Data = std::move(grown);
    m_Capacity = capacity;
  }
  float* f = m_Data.get() + static_cast<size_t>(m_Count) * m_FloatsPerVertex;
  *f++ = v.position[0], *f++ = v.position[1], *f++ = v.position[2];
  if (m_Format & kMeshNormal) *f++ = v.normal[0], *f++ = v.normal[1], *f++ = v.normal[2];
  // Copied as raw bytes, because assigning a number to the float would change the bit pattern.
  if (m_Format & kMeshColour) std::memcpy(f++, v.colour, 4);
  if (m_Format & kMeshTexCoord) *f++ = v.texCoord[0] + 0.5f, *f++ = v.texCoord[1] - 1.0f;
  if (m_Format & kMeshTexCoord2) *f++ = v.texCoord2[0], *f++ = v.texCoord2[1];
  if (m_Format & kMeshTangent) *f++ = v.tangent[0], *f++ = v.tangent[1], *f++ = v.tangent[2];
  for (int k = 0; k < 3; ++k) {
    m_Min[k] = std::min(m_Min[k], v.position[k]);
    m_Max[k] = std::max(m_Max[k], v.position[k]);
  }
  ++m_Count;
}

void MeshVertexArray::transform(float cx, float cy, float cz, float factor) {
  const float centre[3] = {cx, cy, cz};
  for (uint32_t i = 0; i < m_Count; ++i) {
    float* p = m_Data.get() + static_cast<size_t>(i) * m_FloatsPerVertex;
    for (int k = 0; k < 3; ++k) p[k] = (p[k] - centre[k]) * factor;
  }
  for (int k = 0; k < 3; ++k) {
    // An empty array keeps its inverted start box, so a first vertex added later still sets both
    // ends.
    if (m_Count == 0) break;
    const float a = (m_Min[k] - centre[k]) * factor, b = (m_Max[k] - centre[k]) * factor;
    // A negative factor swaps the ends: 1 to 3 about centre 0 times -2 gives -2 and -6, stored as
    // -6 to -2.
    m_Min[k] = std::min(a, b);
    m_Max[k] = std::max(a, b);
  }
}
