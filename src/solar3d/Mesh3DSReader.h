#pragma once
// Reads the 3D Studio chunk files ("3DS") the small irregular moons are drawn
// from into a scene of named objects, triangle meshes and materials. Only the
// chunks below are understood; every other chunk is passed over by its length.
//
// A chunk is a little-endian uint16 id, a uint32 length that counts its own
// 6-byte header, then its body. Understood, by container:
//   file   0x4D4D main chunk (must come first)
//   0x4D4D 0x3D3D editor data
//   0x3D3D 0x1200 background colour, 0xAFFF material, 0x4000 named object
//   0x4000 0x4100 triangle mesh
//   0x4100 0x4110 vertices, 0x4120 faces (then 0x4130 face material and
//          0x4150 smoothing groups within it), 0x4140 texture coordinates,
//          0x4160 local axes
//   0xAFFF 0xA000 name, 0xA010 / 0xA020 / 0xA030 ambient, diffuse, specular
//   colour 0x0010 three floats, 0x0011 three bytes (each divided by 255)
//
// The file is read whole and walked over the bytes, so any bytes at all are
// safe input: every count and length is checked against its chunk, its
// container and the file before anything is read. A chunk shorter than its
// header or running past its container ends that container's walk (the scene
// keeps what was read); a face naming a vertex the mesh does not have is
// dropped.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct TriMesh3DS {
  std::vector<std::array<float, 3>> vertices;
  std::vector<std::array<float, 2>> texCoords;
  std::vector<std::array<uint16_t, 3>> faces;
  std::vector<uint32_t> smoothingGroups;                                // one per face when present
  float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // four rows of four
  std::string material;

  // The counts as the file's uint16 fields hold them (a list longer than
  // 65535 entries reports its length modulo 65536).
  uint16_t vertexCount() const { return static_cast<uint16_t>(vertices.size()); }
  uint16_t texCoordCount() const { return static_cast<uint16_t>(texCoords.size()); }
  uint16_t faceCount() const { return static_cast<uint16_t>(faces.size()); }
  uint16_t smoothingCount() const { return static_cast<uint16_t>(smoothingGroups.size()); }
};

struct Object3DS {
  std::string name;
  std::vector<TriMesh3DS> meshes;

  size_t meshCount() const { return meshes.size(); }
  const TriMesh3DS* mesh(size_t i) const { return i < meshes.size() ? &meshes[i] : nullptr; }
};

struct Material3DS {
  std::string name;
  std::array<float, 3> ambient{}, diffuse{}, specular{};
};

struct Scene3DS {
  std::vector<Object3DS> objects;
  std::vector<Material3DS> materials;
  std::array<float, 3> background{};

  size_t objectCount() const { return objects.size(); }
  const Object3DS* object(size_t i) const { return i < objects.size() ? &objects[i] : nullptr; }
  size_t materialCount() const { return materials.size(); }
  const Material3DS* material(size_t i) const { return i < materials.size() ? &materials[i] : nullptr; }
};

class Mesh3DSReader {
 public:
  // The longest name read; a name without its zero byte within this many
  // bytes is those bytes.
  static constexpr size_t kMaxName = 1024;

  // Reads the file at `path` (UTF-8). None, with an error in the log, when
  // the file cannot be read or does not start with a main chunk.
  static std::unique_ptr<Scene3DS> read(const std::string& path);
  // The same over bytes already in memory.
  static std::unique_ptr<Scene3DS> read(const uint8_t* data, size_t size);
};
