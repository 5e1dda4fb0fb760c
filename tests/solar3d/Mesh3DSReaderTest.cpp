// The 3DS reader over bytes built here: the chunks it understands, what it
// skips, and files that lie about their lengths and counts. A deterministic
// run of bit flips and truncations of a shipped mesh never reads out of
// range (the fuzz harness does the same without end).

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/foundation/Paths.h"
#include "solar3d/Mesh3DSReader.h"
#include "support/LogCapture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds 3DS files in memory, gives them to Mesh3DSReader and checks both the scene and the log
// that come out. The helpers nest: number writers fill a body, chunk puts an id and length before
// it, and object and file wrap meshes up to the main chunk, so a test spells out only the part it
// is about. Some helpers take a delta that makes a count or length disagree with the bytes. The
// parameterised cases share one test body, while separate tests cover a full scene, refused
// headers, a wrong main length and random damage to a shipped mesh.
void put16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
// Shifting writes the low byte first whatever the host's byte order: 5000, which is 0x1388,
// becomes 88 13 00 00.
void put32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// memcpy carries the bit pattern over without breaking the aliasing rules; put32 then fixes the
// byte order.
void putFloat(Bytes& b, float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  put32(b, u);
}
// The left side is taken by value and extended, so neither operand changes and a piece such as
// meshBody can be used again.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// A chunk; `lengthDelta` makes its length field lie.
Bytes chunk(uint16_t id, const Bytes& body, int64_t lengthDelta = 0) {
  Bytes b;
  put16(b, id);
  // The length counts the six header bytes as well as the body, so a body of 3 bytes declares 9.
  // The sum is made in 64 bits so that a negative delta can be added before the cast.
  put32(b, static_cast<uint32_t>(static_cast<int64_t>(body.size()) + 6 + lengthDelta));
  return b + body;
}
// Names are stored as their characters followed by a zero byte, without a length.
Bytes name(const std::string& text) {
  Bytes b(text.begin(), text.end());
  b.push_back(0);
  return b;
}
// countDelta falsifies just the vertex count. The chunk's length still matches its bytes, so a
// reader has to check the one against the other.
Bytes vertices(std::initializer_list<std::array<float, 3>> list, int countDelta = 0) {
  Bytes b;
  put16(b, static_cast<uint16_t>(list.size() + countDelta));
  for (const auto& v : list)
    for (float f : v) putFloat(b, f);
  return chunk(0x4110, b);
}
// Each face takes four 16-bit values, three vertex indices and a flags word. The sub-chunks follow
// the last face inside the same chunk, which is where the material and smoothing groups belong.
Bytes faceList(std::initializer_list<std::array<uint16_t, 3>> list, const Bytes& subChunks = {}) {
  Bytes b;
  put16(b, static_cast<uint16_t>(list.size()));
  for (const auto& f : list) {
    for (uint16_t i : f) put16(b, i);
    put16(b, 7);  // flags
  }
  return chunk(0x4120, b + subChunks);
}
Bytes texCoords(std::initializer_list<std::array<float, 2>> list) {
  Bytes b;
  put16(b, static_cast<uint16_t>(list.size()));
  for (const auto& t : list)
    for (float f : t) putFloat(b, f);
  return chunk(0x4140, b);
}
// After the name come a count of one and the face index 0, so the material is assigned to the
// first face.
Bytes faceMaterial(const std::string& material) {
  Bytes b = name(material);
  put16(b, 1);
  put16(b, 0);
  return chunk(0x4130, b);
}
Bytes triangle() { return vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}) + faceList({{0, 1, 2}}); }
Bytes object(const std::string& objectName, const Bytes& meshBody) {
  // The name stands directly in the object's body ahead of its sub-chunks and has no chunk header,
  // so a reader must consume it before it walks on.
  return chunk(0x4000, name(objectName) + chunk(0x4100, meshBody));
}
// The delta alters only the outermost length; the editor chunk inside still declares its true
// size.
Bytes file(const Bytes& editorBody, int64_t mainLengthDelta = 0) {
  return chunk(0x4D4D, chunk(0x3D3D, editorBody), mainLengthDelta);
}
Bytes byteColour(uint8_t r, uint8_t g, uint8_t b) { return chunk(0x0011, Bytes{r, g, b}); }
Bytes floatColour(float r, float g, float b) {
  Bytes c;
  for (float f : {r, g, b}) putFloat(c, f);
  return chunk(0x0010, c);
}

std::unique_ptr<Scene3DS> read(const Bytes& b) { return Mesh3DSReader::read(b.data(), b.size()); }

bool logged(ovtest::LogCapture& log, const std::string& text) {
  for (const std::string& line : log.lines())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

// Gives null when the scene has no object. Cases that cannot count on a mesh assert the result
// before using it.
const TriMesh3DS* firstMesh(const Scene3DS& s) {
  const Object3DS* o = s.object(0);
  return o ? o->mesh(0) : nullptr;
}

}  // namespace

TEST(Mesh3DSReader, ReadsObjectsMeshesAndMaterialsInFileOrder) {
  Bytes axes;
  // Twelve floats: three axis vectors and then the origin. The matrix check below expects each
  // group of three to fill one row.
  for (float f : {1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, -1.f, 0.f, 5.f, 6.f, 7.f}) putFloat(axes, f);
  Bytes smoothing;
  put32(smoothing, 3);
  // The second object carries no face material or smoothing, while the first has both nested in
  // its face list.
  const Bytes meshBody = triangle() + texCoords({{0, 0}, {1, 0}, {0, 1}}) + chunk(0x4160, axes);
  const Bytes body =
      chunk(0x1200, floatColour(51, 102, 255)) +
      chunk(0xAFFF, chunk(0xA000, name("rock")) + chunk(0xA010, byteColour(255, 0, 0)) +
                        chunk(0xA020, byteColour(0, 51, 255)) + chunk(0xA030, floatColour(255, 255, 0))) +
      object("first", vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}) +
                          faceList({{0, 1, 2}}, faceMaterial("rock") + chunk(0x4150, smoothing)) +
                          texCoords({{0, 0}, {1, 0}, {0, 1}}) + chunk(0x4160, axes)) +
      object("second", meshBody);
  // Capture starts before the read, so that a well-formed file can be shown to log nothing.
  ovtest::LogCapture log;
  auto scene = read(file(body));
  ASSERT_TRUE(scene);
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
  ASSERT_EQ(scene->objectCount(), 2u);
  EXPECT_EQ(scene->object(0)->name, "first");
  EXPECT_EQ(scene->object(1)->name, "second");
  // One past the last index gives null, and so does material(1) below; callers can probe without
  // checking the count first.
  EXPECT_EQ(scene->object(2), nullptr);
  // The mesh is dereferenced without a check of its own, relying on the object count asserted
  // above and on both objects having been given one.
  const TriMesh3DS& m = *firstMesh(*scene);
  EXPECT_EQ(m.vertexCount(), 3);
  EXPECT_EQ(m.texCoordCount(), 3);
  EXPECT_EQ(m.faceCount(), 1);
  EXPECT_EQ(m.smoothingCount(), 1);
  EXPECT_EQ(m.smoothingGroups[0], 3u);
  EXPECT_EQ(m.material, "rock");
  EXPECT_EQ(m.texCoords[1][0], 1.0f);
  // Local axes: rows X, Y, Z with 0 and the origin with 1.
  const float expected[16] = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 5, 6, 7, 1};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m.matrix[i], expected[i]) << i;
  ASSERT_EQ(scene->materialCount(), 1u);
  const Material3DS& rock = *scene->material(0);
  EXPECT_EQ(rock.name, "rock");
  EXPECT_FLOAT_EQ(rock.ambient[0], 1.0f);
  // The colour's second byte is 51, and 51 / 255 = 0.2.
  EXPECT_FLOAT_EQ(rock.diffuse[1], 0.2f);
  EXPECT_FLOAT_EQ(rock.specular[1], 1.0f);  // float colours are divided by 255 as well
  EXPECT_EQ(scene->material(1), nullptr);
  EXPECT_FLOAT_EQ(scene->background[2], 1.0f);
}

// Each case: the editor chunk's body, and what the first mesh (or the scene) must show.
struct ReaderCase {
  // This text also becomes the test's name, so it must stay distinct from the others after
  // punctuation and blanks have turned into underscores.
  const char* what;
  std::function<Bytes()> body;
  std::function<void(const Scene3DS&)> check;
  bool expectedMismatch = false;  // the "Expected ... bytes" warning
};

class Mesh3DSReaderCases : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(Mesh3DSReaderCases, ReadsWhatIsThereAndNoMore) {
  const ReaderCase& c = GetParam();
  ovtest::LogCapture log;
  auto scene = read(file(c.body()));
  ASSERT_TRUE(scene);
  c.check(*scene);
  // Compared in both directions: a case that expects no mismatch fails if the warning appears, and
  // one that expects it fails if the log is silent.
  EXPECT_EQ(logged(log, "Expected"), c.expectedMismatch);
}

INSTANTIATE_TEST_SUITE_P(
    Chunks, Mesh3DSReaderCases,
    ::testing::Values(
        ReaderCase{"no texture coordinates", [] { return object("o", triangle()); },
                   [](const Scene3DS& s) {
                     // A fatal assertion in a lambda returns from that lambda only. That is enough
                     // to protect the dereferences below it, but the shared test body still goes
                     // on to its log check.
                     ASSERT_TRUE(firstMesh(s));
                     EXPECT_EQ(firstMesh(s)->texCoordCount(), 0);
                     EXPECT_EQ(firstMesh(s)->faceCount(), 1);
                   }},
        ReaderCase{"unknown chunks at every level are skipped",
                   [] {
                     // The same four-byte chunk is placed first in every container, so the wanted
                     // data is found only if the reader steps over it by its declared length.
                     const Bytes unknown = chunk(0x7777, Bytes{1, 2, 3, 4});
                     return unknown + chunk(0xAFFF, unknown + chunk(0xA020, unknown + byteColour(255, 255, 255))) +
                            chunk(0x4000, name("o") + unknown +
                                              chunk(0x4100, unknown + vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}) +
                                                                faceList({{0, 1, 2}}, unknown + faceMaterial("m"))));
                   },
                   [](const Scene3DS& s) {
                     ASSERT_TRUE(firstMesh(s));
                     EXPECT_EQ(firstMesh(s)->faceCount(), 1);
                     EXPECT_EQ(firstMesh(s)->material, "m");
                     EXPECT_FLOAT_EQ(s.material(0)->diffuse[0], 1.0f);
                   }},
        ReaderCase{"byte colours are divided by 255",
                   [] { return chunk(0xAFFF, chunk(0xA020, byteColour(255, 51, 0))); },
                   [](const Scene3DS& s) {
                     ASSERT_EQ(s.materialCount(), 1u);
                     EXPECT_FLOAT_EQ(s.material(0)->diffuse[0], 1.0f);
                     EXPECT_FLOAT_EQ(s.material(0)->diffuse[1], 0.2f);
                     EXPECT_FLOAT_EQ(s.material(0)->diffuse[2], 0.0f);
                   }},
        ReaderCase{"the last colour chunk wins",
                   [] { return chunk(0xAFFF, chunk(0xA020, byteColour(255, 0, 0) + byteColour(0, 255, 0))); },
                   [](const Scene3DS& s) {
                     EXPECT_FLOAT_EQ(s.material(0)->diffuse[0], 0.0f);
                     EXPECT_FLOAT_EQ(s.material(0)->diffuse[1], 1.0f);
                   }},
        ReaderCase{"the second face material wins",
                   [] {
                     return object("o", vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}) +
                                            faceList({{0, 1, 2}}, faceMaterial("first") + faceMaterial("second")));
                   },
                   [](const Scene3DS& s) { EXPECT_EQ(firstMesh(s)->material, "second"); }},
        ReaderCase{"face material and smoothing directly in the mesh are skipped",
                   [] {
                     Bytes groups;
                     put32(groups, 1);
                     return object("o", triangle() + faceMaterial("m") + chunk(0x4150, groups));
                   },
                   [](const Scene3DS& s) {
                     // Both chunks are well formed but lie beside the face list, not inside it, so
                     // neither takes effect and no warning is expected.
                     EXPECT_EQ(firstMesh(s)->material, "");
                     EXPECT_EQ(firstMesh(s)->smoothingCount(), 0);
                   }},
        ReaderCase{"a face naming a missing vertex is dropped",
                   [] {
                     return object("o", vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}) +
                                            faceList({{0, 1, 2}, {0, 1, 3}, {2, 1, 0}}));
                   },
                   [](const Scene3DS& s) {
                     const TriMesh3DS& m = *firstMesh(s);
                     // Index 3 does not exist among three vertices, so the middle face goes and
                     // the third moves up to position 1, where its first index is 2.
                     ASSERT_EQ(m.faceCount(), 2);
                     EXPECT_EQ(m.faces[1][0], 2);
                   }},
        ReaderCase{"a vertex count beyond its chunk reads the vertices that are there",
                   [] {
                     // The count claims 1002 vertices while the chunk holds 24 bytes, enough for
                     // two. The chunk lengths add up, so this case expects no mismatch warning.
                     return object("o", vertices({{0, 0, 0}, {1, 0, 0}}, 1000));
                   },
                   [](const Scene3DS& s) { EXPECT_EQ(firstMesh(s)->vertexCount(), 2); }},
        ReaderCase{"smoothing groups beyond the faces are not read",
                   [] {
                     // Three groups are written for a single face, and only the first may be kept.
                     Bytes groups;
                     for (uint32_t g : {1u, 2u, 3u}) put32(groups, g);
                     return object("o", vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}) +
                                            faceList({{0, 1, 2}}, chunk(0x4150, groups)));
                   },
                   [](const Scene3DS& s) { EXPECT_EQ(firstMesh(s)->smoothingCount(), 1); }},
        ReaderCase{"a second smoothing chunk adds no groups beyond the faces",
                   [] {
                     Bytes groups;
                     for (uint32_t g : {1u, 2u}) put32(groups, g);
                     return object("o", vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}) +
                                            faceList({{0, 1, 2}, {2, 1, 0}, {0, 2, 1}},
                                                     chunk(0x4150, groups) + chunk(0x4150, groups)));
                   },
                   [](const Scene3DS& s) {
                     const TriMesh3DS& m = *firstMesh(s);
                     // The first chunk supplies groups 1 and 2. The second has room for one more,
                     // so its first value, 1, lands at index 2 and its other value is dropped.
                     ASSERT_EQ(m.smoothingCount(), 3);
                     EXPECT_EQ(m.smoothingGroups[2], 1u);
                   }},
        ReaderCase{"a chunk shorter than its header ends its container's walk",
                   [] {
                     Bytes broken;
                     put16(broken, 0x4140);
                     // A length of 3 is less than the six-byte header. The mesh's walk stops
                     // there, so the texture coordinates after it are not read, but the mesh and
                     // object declare true lengths and the next object is still found.
                     put32(broken, 3);  // would step back into itself
                     return object("o", triangle() + broken + texCoords({{0, 0}})) + object("after", triangle());
                   },
                   [](const Scene3DS& s) {
                     ASSERT_EQ(s.objectCount(), 2u);  // the outer walk goes on
                     EXPECT_EQ(firstMesh(s)->faceCount(), 1);
                     EXPECT_EQ(firstMesh(s)->texCoordCount(), 0);
                   },
                   true},
        ReaderCase{"a chunk running past its container ends that walk",
                   [] {
                     // The ten bytes hold a complete face, yet the length claims 5016. The chunk
                     // is rejected as a whole, which is why the face count stays 0 although the
                     // vertices before it are kept.
                     return object("o", vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}) +
                                            chunk(0x4120, Bytes{1, 0, 0, 0, 1, 0, 2, 0, 0, 0}, 5000)) +
                            object("after", triangle());
                   },
                   [](const Scene3DS& s) {
                     ASSERT_EQ(s.objectCount(), 2u);
                     EXPECT_EQ(firstMesh(s)->vertexCount(), 3);
                     EXPECT_EQ(firstMesh(s)->faceCount(), 0);
                     EXPECT_EQ(s.object(1)->mesh(0)->faceCount(), 1);
                   },
                   true},
        ReaderCase{"a name without its zero byte within 1024 bytes is those bytes",
                   [] {
                     // 1024 of the 1500 letters become the name. The 476 left over and the zero
                     // form no valid chunk, so the byte counts do not agree.
                     Bytes long_(1500, 'x');
                     return chunk(0x4000, long_ + Bytes{0});
                   },
                   [](const Scene3DS& s) {
                     ASSERT_EQ(s.objectCount(), 1u);
                     EXPECT_EQ(s.object(0)->name, std::string(1024, 'x'));
                   },
                   true}),
    [](const ::testing::TestParamInfo<ReaderCase>& info) {
      std::string n;
      // GoogleTest accepts only letters, digits and underscores in these names. The cast is needed
      // because isalnum is undefined for negative char values.
      for (const char* p = info.param.what; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return n;
    });

TEST(Mesh3DSReader, RefusesWhatIsNoMainChunk) {
  struct Case {
    Bytes bytes;
    const char* message;
  };
  // In order: a wrong second id byte, half an id, no bytes at all, and a correct id whose
  // four-byte length breaks off after two. Only the last gets past the magic number and so has a
  // different message.
  const Case cases[] = {
      {Bytes{0x4D, 0x4C, 6, 0, 0, 0}, "Wrong magic number in header"},
      {Bytes{0x4D}, "Wrong magic number in header"},
      {Bytes{}, "Wrong magic number in header"},
      {Bytes{0x4D, 0x4D, 6, 0}, "Error reading 3DS file."},
  };
  for (const Case& c : cases) {
    ovtest::LogCapture log;
    EXPECT_FALSE(read(c.bytes)) << c.message;
    EXPECT_TRUE(logged(log, c.message)) << c.message;
  }
  ovtest::LogCapture log;
  EXPECT_FALSE(Mesh3DSReader::read("/nonexistent/phobos.3ds"));
  EXPECT_TRUE(logged(log, "Error opening /nonexistent/phobos.3ds"));
}

TEST(Mesh3DSReader, AMainChunkLongerThanTheFileKeepsWhatWasRead) {
  ovtest::LogCapture log;
  auto scene = read(file(object("o", triangle()), 100));
  ASSERT_TRUE(scene);
  ASSERT_TRUE(firstMesh(*scene));
  EXPECT_EQ(firstMesh(*scene)->faceCount(), 1);
  EXPECT_TRUE(logged(log, "Expected")) << "the byte counts differ";
  // A main chunk declaring less than its header reads nothing.
  auto empty = read(Bytes{0x4D, 0x4D, 2, 0, 0, 0});
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->objectCount(), 0u);
}

// Bit flips and truncations of a shipped mesh, from a fixed seed: every
// result is a scene or none, and no face of a scene names a missing vertex.
TEST(Mesh3DSReader, DamagedFilesNeverReadOutOfRange) {
  const std::string path = ov::Paths::resourcePath("deimos.3ds");
  ASSERT_FALSE(path.empty());
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses around the first iterator keep the line from being parsed as a function
  // declaration.
  const Bytes original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Besides catching an empty read, this keeps the offsets 0 to 200 drawn by front within the
  // file.
  ASSERT_GT(original.size(), 1000u);
  ovtest::LogCapture quiet(ov::LogLevel::Error);
  // The engine's sequence is fixed by the standard, but the distributions' mapping is not, so
  // another standard library may damage different bytes with the same seed.
  std::mt19937 random(25);
  // The flips land in the headers and counts at the front as often as in the data.
  std::uniform_int_distribution<size_t> front(0, 200), anywhere(0, original.size() - 1);
  int scenes = 0;
  for (int run = 0; run < 400; ++run) {
    Bytes damaged = original;
    // One to four flips. Odd runs aim at the front and get two or four, even runs aim anywhere and
    // get one or three.
    const int flips = 1 + run % 4;
    for (int i = 0; i < flips; ++i) {
      const size_t at = (run & 1) ? front(random) : anywhere(random);
      damaged[at] ^= static_cast<uint8_t>(1u << (random() % 8));
    }
    // Every third run is also cut to a random shorter length, possibly zero. This comes after the
    // flips because their offsets were drawn for the full size.
    if (run % 3 == 0) damaged.resize(anywhere(random));
    auto scene = read(damaged);
    if (!scene) continue;
    ++scenes;
    for (const Object3DS& o : scene->objects)
      for (const TriMesh3DS& m : o.meshes)
        for (const auto& f : m.faces)
          for (uint16_t i : f) ASSERT_LT(i, m.vertices.size()) << "run " << run;
  }
  // Requires more than half of the 400 runs to give a scene; otherwise the index check above might
  // have had little or nothing to test.
  EXPECT_GT(scenes, 200);
}
