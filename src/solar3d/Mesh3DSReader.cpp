/*
 * Turns the bytes of a chunk file into a Scene3DS. Both read() overloads end in a ChunkWalker,
 * whose walk() splits a byte range into chunks and hands each body to a lambda; that lambda fills
 * its part of the scene or calls walk() again on the body, so the nesting of the file becomes
 * nested calls. Counts are cut to what the body can hold before elements are read. Everything kept
 * is copied into the scene, so the bytes need to live only until read() returns.
 */
#include "solar3d/Mesh3DSReader.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/foundation/Log.h"

namespace {

constexpr uint16_t kMain = 0x4D4D, kEditor = 0x3D3D, kBackground = 0x1200, kMaterial = 0xAFFF, kObject = 0x4000,
                   kTriMesh = 0x4100, kVertices = 0x4110, kFaces = 0x4120, kFaceMaterial = 0x4130, kTexCoords = 0x4140,
                   kSmoothing = 0x4150, kLocalAxes = 0x4160, kMaterialName = 0xA000, kAmbient = 0xA010,
                   kDiffuse = 0xA020, kSpecular = 0xA030, kFloatColour = 0x0010, kByteColour = 0x0011;
constexpr size_t kHeader = 6;

// The file's bytes and the walks over them. Every read is of a range the
// caller has checked to lie within the chunk being read.
class ChunkWalker {
 public:
  // Borrows the bytes without copying them, so the walker must not outlive the caller's buffer.
  ChunkWalker(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}

  // Putting the value together byte by byte gives the same result on any host byte order and needs
  // no alignment, which matters because chunk bodies can start at odd offsets.
  uint16_t u16(size_t at) const { return static_cast<uint16_t>(m_Data[at] | (m_Data[at + 1] << 8)); }
  uint32_t u32(size_t at) const {
    // Each byte is widened to unsigned before its shift; a plain int would run into its sign bit
    // when the top byte is 0x80 or more.
    return static_cast<uint32_t>(m_Data[at]) | (static_cast<uint32_t>(m_Data[at + 1]) << 8) |
           (static_cast<uint32_t>(m_Data[at + 2]) << 16) | (static_cast<uint32_t>(m_Data[at + 3]) << 24);
  }
  float f32(size_t at) const {
    const uint32_t bits = u32(at);
    float f;
    // Copying the bits reinterprets them as a float without breaking the aliasing rules a pointer
    // cast would.
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }
  uint8_t u8(size_t at) const { return m_Data[at]; }

  // A zero-terminated name starting at `at` within [at, end): at most
  // kMaxName bytes; `at` moves past the name and its zero byte.
  std::string name(size_t& at, size_t end) const {
    // The search stops at the end of the body or after kMaxName bytes, whichever comes first. With
    // "box" and its zero byte at offset 100 the text is 3 long and `at` becomes 104; without a
    // zero byte `at` stops at the limit and the caller goes on from there.
    const size_t limit = std::min(end, at + Mesh3DSReader::kMaxName);
    const uint8_t* start = m_Data + at;
    const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(start, 0, limit - at));
    std::string text(reinterpret_cast<const char*>(start), zero ? zero - start : limit - at);
    at = zero ? at + text.size() + 1 : limit;
    return text;
  }

  // Walks the chunks of `budget` bytes from `start`, handing each chunk's id
  // and body [begin, end) to `handler`, which reads the body or ignores it.
  // A chunk shorter than its header or running past the budget or the file
  // ends the walk.
  template <class Handler>
  void walk(size_t start, int64_t budget, Handler&& handler) const {
    // A container with an empty body, or a main chunk whose declared length is below its own
    // header, has nothing to walk and gives no warning.
    if (budget < 1) return;
    // The budget is what the container declares and `end` is what the file really holds, so a
    // truncated file shortens the range but not the budget, and the shortfall shows up in the
    // warning below.
    const size_t end = start + static_cast<size_t>(std::min<int64_t>(budget, static_cast<int64_t>(m_Size - start)));
    int64_t consumed = 0;
    size_t at = start;
    while (consumed < budget) {
      if (end - at < kHeader) break;
      const uint16_t id = u16(at);
      const uint32_t length = u32(at + 2);
      // The lower bound guarantees that `at` moves forward, since a length of 0 would otherwise
      // repeat the same chunk for ever. The upper bound is compared with the bytes left, so no sum
      // can overflow.
      if (length < kHeader || length > end - at) break;
      handler(id, at + kHeader, at + length);
      at += length;
      consumed += length;
    }
    // With a budget of 100 and chunks of 40 and 50 bytes, the 10 bytes left may hold a header with
    // a bad length; the walk then stops at 90 and warns, and what the handler has stored stays.
    if (consumed != budget)
      OV_LOG_WARN("Expected %lld bytes but read %lld", static_cast<long long>(budget),
                  static_cast<long long>(consumed));
  }

  void readScene(Scene3DS& scene, int64_t budget) const {
    walk(kHeader, budget, [&](uint16_t id, size_t begin, size_t end) {
      if (id == kEditor) readEditor(scene, begin, end);
    });
  }

 private:
  void readEditor(Scene3DS& scene, size_t begin, size_t end) const {
    walk(begin, end - begin, [&](uint16_t id, size_t b, size_t e) {
      switch (id) {
        case kBackground: readColour(scene.background, b, e); break;
        case kMaterial: scene.materials.push_back(readMaterial(b, e)); break;
        case kObject: {
          Object3DS object;
          // The name stands before the object's chunks without a header of its own; name() moves
          // `b` past it, so readObject starts at the first nested chunk.
          object.name = name(b, e);
          readObject(object, b, e);
          scene.objects.push_back(std::move(object));
          break;
        }
        default: break;
      }
    });
  }

  void readObject(Object3DS& object, size_t begin, size_t end) const {
    walk(begin, end - begin, [&](uint16_t id, size_t b, size_t e) {
      if (id != kTriMesh) return;
      TriMesh3DS mesh;
      readMesh(mesh, b, e);
      // Done only after the whole mesh is read, because the faces may come before the vertices
      // they name.
      dropFacesOutOfRange(mesh);
      object.meshes.push_back(std::move(mesh));
    });
  }

  // Lists grow when their chunk occurs more than once, while the matrix is overwritten. A `return`
  // in the lambda skips just the current chunk; the walk carries on with the next one.
  void readMesh(TriMesh3DS& mesh, size_t begin, size_t end) const {
    walk(begin, end - begin, [&](uint16_t id, size_t b, size_t e) {
      const size_t length = e - b;
      switch (id) {
        case kVertices: {
          if (length < 2) return;
          // A vertex takes 12 bytes after the 2-byte count. The smaller of the declared count and
          // the number that fits is used, so a count of 100 in a 62-byte body gives (62 - 2) / 12
          // = 5 vertices.
          const size_t n = std::min<size_t>(u16(b), (length - 2) / 12);
          for (size_t i = 0, at = b + 2; i < n; ++i, at += 12)
            mesh.vertices.push_back({f32(at), f32(at + 4), f32(at + 8)});
          break;
        }
        case kTexCoords: {
          if (length < 2) return;
          const size_t n = std::min<size_t>(u16(b), (length - 2) / 8);
          for (size_t i = 0, at = b + 2; i < n; ++i, at += 8) mesh.texCoords.push_back({f32(at), f32(at + 4)});
          break;
        }
        case kFaces: {
          if (length < 2) return;
          const size_t n = std::min<size_t>(u16(b), (length - 2) / 8);
          // A face record is 8 bytes: three vertex indices and a fourth uint16 that is skipped.
          for (size_t i = 0, at = b + 2; i < n; ++i, at += 8) mesh.faces.push_back({u16(at), u16(at + 2), u16(at + 4)});
          // Nested chunks begin right after the last face read, so the faces are already in the
          // mesh when readFaceChunks compares the smoothing groups with them.
          const size_t rest = b + 2 + 8 * n;
          if (rest < e) readFaceChunks(mesh, rest, e);
          break;
        }
        case kLocalAxes: {
          if (length < 48) return;
          // The body holds four rows of three floats; the fourth column is filled in as 0, 0, 0,
          // 1. Row 3 starts at byte 36 and lands in matrix[12] to matrix[14].
          for (int row = 0; row < 4; ++row) {
            for (int c = 0; c < 3; ++c) mesh.matrix[4 * row + c] = f32(b + 12 * row + 4 * c);
            mesh.matrix[4 * row + 3] = row == 3 ? 1.0f : 0.0f;
          }
          break;
        }
        default: break;
      }
    });
  }

  void readFaceChunks(TriMesh3DS& mesh, size_t begin, size_t end) const {
    walk(begin, end - begin, [&](uint16_t id, size_t b, size_t e) {
      if (id == kFaceMaterial) {
        // The face indices that follow the name are not kept.
        mesh.material = name(b, e);
      } else if (id == kSmoothing) {
        // One group a face, counted over every smoothing chunk of the mesh.
        const size_t room = mesh.faces.size() - std::min(mesh.faces.size(), mesh.smoothingGroups.size());
        // Keeps the groups from outnumbering the faces: with 10 faces and 4 groups already stored,
        // at most 6 more are taken, however long the chunk is.
        const size_t n = std::min(room, (e - b) / 4);
        for (size_t i = 0; i < n; ++i) mesh.smoothingGroups.push_back(u32(b + 4 * i));
      }
    });
  }

  Material3DS readMaterial(size_t begin, size_t end) const {
    Material3DS material;
    walk(begin, end - begin, [&](uint16_t id, size_t b, size_t e) {
      switch (id) {
        case kMaterialName: material.name = name(b, e); break;
        case kAmbient: readColour(material.ambient, b, e); break;
        case kDiffuse: readColour(material.diffuse, b, e); break;
        case kSpecular: readColour(material.specular, b, e); break;
        default: break;
      }
    });
    return material;
  }

  // The last colour chunk of the body wins.
  void readColour(std::array<float, 3>& colour, size_t begin, size_t end) const {
    // A colour body too short for its three components is ignored, leaving the value set before it
    // or the zeros of the default.
    walk(begin, end - begin, [&](uint16_t id, size_t b, size_t e) {
      if (id == kFloatColour && e - b >= 12) {
        for (int i = 0; i < 3; ++i) colour[i] = f32(b + 4 * i) / 255.0f;
      } else if (id == kByteColour && e - b >= 3) {
        for (int i = 0; i < 3; ++i) colour[i] = static_cast<float>(u8(b + i)) / 255.0f;
      }
    });
  }

  // A face naming a vertex the mesh does not have is dropped (with its
  // smoothing group): nothing downstream reads past the vertices.
  static void dropFacesOutOfRange(TriMesh3DS& mesh) {
    const size_t v = mesh.vertices.size();
    size_t kept = 0;
    // Groups can be moved along with their faces only when the two lists pair up one to one; this
    // is settled before either list changes size.
    const bool groups = mesh.smoothingGroups.size() == mesh.faces.size();
    for (size_t i = 0; i < mesh.faces.size(); ++i) {
      const auto& f = mesh.faces[i];
      if (f[0] >= v || f[1] >= v || f[2] >= v) continue;
      if (groups) mesh.smoothingGroups[kept] = mesh.smoothingGroups[i];
      // Compacts in place. `kept` never passes `i`, so no face is overwritten before it has been
      // looked at.
      mesh.faces[kept++] = f;
    }
    if (kept == mesh.faces.size()) return;
    mesh.faces.resize(kept);
    if (groups)
      mesh.smoothingGroups.resize(kept);
    else
      mesh.smoothingGroups.resize(std::min(mesh.smoothingGroups.size(), kept));
  }

  const uint8_t* m_Data;
  size_t m_Size;
};

}  // namespace

std::unique_ptr<Scene3DS> Mesh3DSReader::read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    OV_LOG_ERROR("Error opening %s", path.c_str());
    return nullptr;
  }
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    OV_LOG_ERROR("Error reading 3DS file.");
    return nullptr;
  }
  return read(bytes.data(), bytes.size());
}

std::unique_ptr<Scene3DS> Mesh3DSReader::read(const uint8_t* data, size_t size) {
  const ChunkWalker file(data, size);
  // The size test comes first so that the id is not read from fewer than two bytes.
  if (size < 2 || file.u16(0) != kMain) {
    OV_LOG_ERROR("Wrong magic number in header");
    return nullptr;
  }
  // The length field takes up bytes 2 to 5, so all six header bytes must be there before it is
  // read below.
  if (size < kHeader) {
    OV_LOG_ERROR("Error reading 3DS file.");
    return nullptr;
  }
  auto scene = std::make_unique<Scene3DS>();
  // The subtraction is done in signed 64 bits: a declared length of 0 becomes -6, which walk()
  // treats as nothing to read, and the result is an empty scene rather than null.
  file.readScene(*scene, static_cast<int64_t>(file.u32(2)) - static_cast<int64_t>(kHeader));
  return scene;
}
