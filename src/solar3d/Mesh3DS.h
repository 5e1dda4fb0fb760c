#pragma once
// Triangle meshes made from a 3DS scene: interleaved float vertices of a
// chosen format (MeshVertexArray), one array per mesh of the scene with
// smoothed normals and tangents and every triangle expanded into three
// vertices (Mesh3DS). No GL here; CGLMeshVR uploads the first array.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "solar3d/MeshVertexArray.h"

struct Scene3DS;

class Mesh {
 public:
  virtual ~Mesh() = default;
};

class Mesh3DS : public Mesh {
 public:
  // Normals of faces meeting at a vertex are averaged when their dot
  // product is above this (they meet at less than 60 degrees).
  static constexpr float kSmoothAbove = 0.5f;
  // The faces of one vertex looked at for its normals, at most.
  static constexpr uint32_t kMaxFacesSmoothed = 64;

  // One array per mesh of the scene (objects, then meshes, in file order);
  // the scene stays the caller's.
  explicit Mesh3DS(const Scene3DS& scene);

  // Centres all arrays together on the origin, the longest side of their
  // common box 2 units long.
  void normalize();
  void scale(float factor);

  // Gives back every array's vertices (see MeshVertexArray::releaseData).
  void releaseVertexData() {
    for (auto& a : m_Arrays) a->releaseData();
  }

  size_t arrayCount() const { return m_Arrays.size(); }
  const MeshVertexArray* array(size_t i) const { return i < m_Arrays.size() ? m_Arrays[i].get() : nullptr; }

 private:
  std::vector<std::unique_ptr<MeshVertexArray>> m_Arrays;
};
