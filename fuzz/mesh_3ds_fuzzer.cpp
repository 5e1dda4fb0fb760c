// 3DS meshes: any bytes read into a scene or into none; no face of a scene
// names a vertex its mesh lacks; the meshes built from it hold three
// vertices a face, and every normal and tangent is finite.

#include <cmath>
#include <cstdlib>

#include "FuzzSupport.h"
#include "solar3d/Mesh3DS.h"
#include "solar3d/Mesh3DSReader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ovfuzz::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto scene = Mesh3DSReader::read(data, size);
  if (!scene) return 0;
  size_t meshes = 0;
  for (const Object3DS& o : scene->objects)
    for (const TriMesh3DS& m : o.meshes) {
      ++meshes;
      for (const auto& f : m.faces)
        for (uint16_t i : f)
          if (i >= m.vertices.size()) std::abort();
      if (m.smoothingGroups.size() > m.faces.size()) std::abort();
    }
  Mesh3DS mesh(*scene);
  if (mesh.arrayCount() != meshes) std::abort();
  mesh.normalize();
  size_t i = 0;
  for (const Object3DS& o : scene->objects)
    for (const TriMesh3DS& m : o.meshes) {
      const MeshVertexArray& a = *mesh.array(i++);
      if (a.vertexCount() != 3 * m.faces.size()) std::abort();
      const bool textured = a.format() & kMeshTangent;
      for (uint32_t v = 0; v < a.vertexCount(); ++v) {
        const float* f = a.data() + static_cast<size_t>(v) * a.floatsPerVertex();
        for (int k = 3; k < 6; ++k)
          if (!std::isfinite(f[k])) std::abort();
        if (textured)
          for (int k = 8; k < 11; ++k)
            if (!std::isfinite(f[k])) std::abort();
      }
    }
  return 0;
}
