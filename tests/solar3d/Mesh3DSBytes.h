#pragma once
// Small 3DS files for the mesh tests: chunks, a file of one object with one
// mesh, and a temporary file holding bytes while the holder lives.

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace mesh3dstest {

inline std::string chunk(uint16_t id, const std::string& body) {
  std::string c(6, '\0');
  const uint32_t length = static_cast<uint32_t>(body.size() + 6);
  std::memcpy(c.data(), &id, 2);
  std::memcpy(c.data() + 2, &length, 4);
  return c + body;
}

template <class T>
void append(std::string& out, T value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// One object "o" with one mesh: the vertices, their texture coordinates
// (no chunk when empty) and the faces.
inline std::string oneMeshFile(const std::vector<std::array<float, 3>>& vertices,
                               const std::vector<std::array<float, 2>>& uvs,
                               const std::vector<std::array<uint16_t, 3>>& faces) {
  std::string v, t, f;
  append(v, static_cast<uint16_t>(vertices.size()));
  for (const auto& p : vertices)
    for (float x : p) append(v, x);
  append(t, static_cast<uint16_t>(uvs.size()));
  for (const auto& p : uvs)
    for (float x : p) append(t, x);
  append(f, static_cast<uint16_t>(faces.size()));
  for (const auto& face : faces) {
    for (uint16_t i : face) append(f, i);
    append(f, uint16_t{0});
  }
  const std::string mesh = chunk(0x4110, v) + (uvs.empty() ? std::string() : chunk(0x4140, t)) + chunk(0x4120, f);
  return chunk(0x4D4D, chunk(0x3D3D, chunk(0x4000, std::string("o\0", 2) + chunk(0x4100, mesh))));
}

struct TempFile {
  std::filesystem::path path;
  TempFile(const std::string& name, const std::string& bytes) : path(std::filesystem::temp_directory_path() / name) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  ~TempFile() {
    std::error_code ec;
    std::filesystem::remove(path, ec);
  }
};

}  // namespace mesh3dstest
