// Meshes from 3DS scenes: vertex formats and strides, smoothing of normals
// (faces meeting at less than 60 degrees), finite tangents where the rule
// leaves none, the normalisation box, the shipped moons' meshes, and the GL
// vertex-array object CGLMeshVR makes over a program's attributes.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "Mesh3DSBytes.h"
#include "gfx/GLFixture.h"
#include "platform/foundation/Paths.h"
#include "solar3d/CGLMeshVR.h"
#include "solar3d/Mesh3DS.h"
#include "solar3d/Mesh3DSReader.h"

namespace {

struct Corner {
  float p[3], n[3], uv[2], t[3];
};

// The body format's vertex i of an array.
Corner corner(const MeshVertexArray& a, uint32_t i) {
  const float* f = a.data() + static_cast<size_t>(i) * a.floatsPerVertex();
  Corner c{};
  std::copy_n(f, 3, c.p);
  std::copy_n(f + 3, 3, c.n);
  if (a.format() & kMeshTexCoord) {
    std::copy_n(f + 6, 2, c.uv);
    std::copy_n(f + 8, 3, c.t);
  }
  return c;
}

float dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

TriMesh3DS meshOf(std::vector<std::array<float, 3>> v, std::vector<std::array<uint16_t, 3>> f, bool textured = true) {
  TriMesh3DS m;
  m.vertices = std::move(v);
  m.faces = std::move(f);
  if (textured) m.texCoords.assign(m.vertices.size(), {0, 0});
  return m;
}

Scene3DS sceneOf(std::initializer_list<TriMesh3DS> meshes) {
  Scene3DS s;
  s.objects.push_back({"o", {}});
  for (const TriMesh3DS& m : meshes) s.objects[0].meshes.push_back(m);
  return s;
}

// Two faces sharing the edge from (0,0,0) to (1,0,0): one in the plane z = 0,
// the other folded by `degrees` about that edge.
TriMesh3DS hinge(double degrees) {
  const double a = degrees * M_PI / 180;
  return meshOf(
      {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, static_cast<float>(-std::cos(a)), static_cast<float>(std::sin(a))}},
      {{0, 1, 2}, {1, 0, 3}});
}

}  // namespace

TEST(MeshVertexArray, StridesAndStoredValuesFollowTheFormat) {
  struct Case {
    int format, floats;
  };
  for (const Case c : {Case{0, 3}, Case{kMeshNormal, 6}, Case{kMeshBodyFormat, 11},
                       Case{kMeshColour | kMeshTexCoord2, 6}, Case{0x3F, 14}}) {
    MeshVertexArray a(c.format);
    EXPECT_EQ(a.getLayout().stride, c.floats * 4) << c.format;
    a.append(MeshVertex{});
    EXPECT_EQ(a.dataSize(), static_cast<size_t>(c.floats * 4)) << c.format;
  }
  // Texture coordinates are stored half a turn and a whole height on; the
  // colour's bytes stay as they are; the box widens with every vertex.
  MeshVertexArray a(kMeshBodyFormat | kMeshColour);
  MeshVertex v;
  v.position[0] = -2, v.position[2] = 3;
  v.colour[0] = 254, v.colour[3] = 255;
  a.append(v);
  const float* f = a.data();
  uint8_t rgba[4];
  std::memcpy(rgba, f + 6, 4);
  EXPECT_EQ(rgba[0], 254);
  EXPECT_EQ(rgba[3], 255);
  EXPECT_EQ(f[7], 0.5f);
  EXPECT_EQ(f[8], -1.0f);
  EXPECT_EQ(a.boxMin()[0], -2.0f);
  EXPECT_EQ(a.boxMax()[2], 3.0f);
  for (int i = 1; i < 40; ++i) a.append(v);
  EXPECT_EQ(a.vertexCount(), 40u);
  EXPECT_EQ(a.capacity(), 64u);
  EXPECT_EQ(a.data()[39 * 12], -2.0f) << "the vertices before a growth are kept";
}

TEST(Mesh3DS, FacesMeetingAtLessThanSixtyDegreesShareTheirNormals) {
  struct Case {
    double fold;
    bool smoothed;
  };
  for (const Case c : {Case{0, true}, Case{45, true}, Case{59, true}, Case{61, false}, Case{90, false}}) {
    Mesh3DS mesh(sceneOf({hinge(c.fold)}));
    const MeshVertexArray& a = *mesh.array(0);
    ASSERT_EQ(a.vertexCount(), 6u);
    // Vertex 0 of the mesh is corner 0 of the first face and corner 1 of the second.
    const Corner first = corner(a, 0), second = corner(a, 4);
    ASSERT_EQ(first.p[0], second.p[0]);
    const float d = dot3(first.n, second.n);
    if (c.smoothed) {
      EXPECT_NEAR(d, 1.0f, 1e-5) << c.fold;
      EXPECT_NEAR(first.n[2], std::cos(c.fold * M_PI / 360), 1e-4) << "the average of the two faces, " << c.fold;
    } else {
      EXPECT_NEAR(d, std::cos(c.fold * M_PI / 180), 1e-4) << c.fold;
      EXPECT_NEAR(first.n[2], 1.0f, 1e-6) << "the first face's own normal";
    }
    // The corner not shared keeps its face's normal.
    EXPECT_NEAR(corner(a, 2).n[2], 1.0f, 1e-6);
  }
}

TEST(Mesh3DS, EveryNormalAndTangentIsAFiniteUnitVector) {
  // A face of no area among good ones, a vertex at the centre, and a
  // vertex whose position lies along its normal (a pole).
  const TriMesh3DS m = meshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 2, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}},
                              {{0, 1, 2}, {0, 3, 3}, {3, 3, 3}, {4, 5, 6}});
  Mesh3DS mesh(sceneOf({m}));
  const MeshVertexArray& a = *mesh.array(0);
  ASSERT_EQ(a.vertexCount(), 12u);
  for (uint32_t i = 0; i < a.vertexCount(); ++i) {
    const Corner c = corner(a, i);
    for (float x : {c.n[0], c.n[1], c.n[2], c.t[0], c.t[1], c.t[2]}) ASSERT_TRUE(std::isfinite(x)) << i;
    EXPECT_NEAR(dot3(c.n, c.n), 1.0f, 1e-5) << i;
    EXPECT_NEAR(dot3(c.t, c.t), 1.0f, 1e-5) << i;
    EXPECT_NEAR(dot3(c.n, c.t), 0.0f, 1e-5) << "the tangent lies in the surface, " << i;
  }
  // The pole (0, 0, 1) of the face z = 1 has its normal along its position.
  const Corner pole = corner(a, 9);
  EXPECT_EQ(pole.p[2], 1.0f);
  EXPECT_NEAR(pole.n[2], 1.0f, 1e-6);
}

TEST(Mesh3DS, FormatsColoursAndWhatIsDrawn) {
  // Fewer texture coordinates than vertices: normals only.
  TriMesh3DS untextured = meshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}, false);
  untextured.texCoords = {{0, 0}};
  untextured.material = "grey";
  TriMesh3DS textured = meshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 1, 2}, {1, 3, 2}});
  textured.material = "nothing like it";
  // A face naming a missing vertex (a scene not made by the reader) is not drawn.
  textured.faces.push_back({0, 1, 9});
  Scene3DS scene = sceneOf({untextured, textured});
  scene.materials.push_back({"grey", {}, {0.5f, 2.0f, -1.0f}, {}});
  Mesh3DS mesh(scene);
  ASSERT_EQ(mesh.arrayCount(), 2u);
  EXPECT_EQ(mesh.array(0)->format(), kMeshNormal);
  EXPECT_EQ(mesh.array(0)->getLayout().stride, 24);
  const uint8_t* grey = mesh.array(0)->constantColour();
  EXPECT_EQ(grey[0], 127);
  EXPECT_EQ(grey[1], 255);
  EXPECT_EQ(grey[2], 0);
  EXPECT_EQ(grey[3], 255);
  EXPECT_EQ(mesh.array(1)->format(), kMeshBodyFormat);
  EXPECT_EQ(mesh.array(1)->vertexCount(), 6u) << "three vertices a drawn face";
  EXPECT_EQ(mesh.array(1)->constantColour()[1], 255) << "an unknown material leaves white";
  // Texture coordinates (0, 0) are stored as (0.5, -1).
  EXPECT_EQ(corner(*mesh.array(1), 0).uv[0], 0.5f);
  EXPECT_EQ(corner(*mesh.array(1), 0).uv[1], -1.0f);
}

TEST(Mesh3DS, NormalisingCentresTheModelWithItsLongestSideTwoUnits) {
  Mesh3DS mesh(sceneOf({meshOf({{10, 0, 0}, {12, 1, 0}, {11, 0.5f, 0.5f}}, {{0, 1, 2}}),
                        meshOf({{11, 0, 0.25f}, {11, 1, 0}, {10, 0, 0}}, {{0, 1, 2}})}));
  mesh.normalize();
  const float lo[3] = {-1, -0.5f, -0.25f}, hi[3] = {1, 0.5f, 0.25f};
  for (size_t i = 0; i < 2; ++i)
    for (uint32_t v = 0; v < mesh.array(i)->vertexCount(); ++v) {
      const Corner c = corner(*mesh.array(i), v);
      for (int k = 0; k < 3; ++k) {
        EXPECT_GE(c.p[k], lo[k] - 1e-6f);
        EXPECT_LE(c.p[k], hi[k] + 1e-6f);
      }
    }
  EXPECT_FLOAT_EQ(mesh.array(0)->boxMin()[0], -1);
  EXPECT_FLOAT_EQ(mesh.array(0)->boxMax()[0], 1);
  mesh.scale(3);
  EXPECT_FLOAT_EQ(mesh.array(0)->boxMax()[0], 3);
  EXPECT_FLOAT_EQ(corner(*mesh.array(0), 2).p[2], 0.75f);
  // A mesh of one point is centred, not blown up.
  Mesh3DS point(sceneOf({meshOf({{5, 5, 5}, {5, 5, 5}, {5, 5, 5}}, {{0, 1, 2}})}));
  point.normalize();
  EXPECT_EQ(corner(*point.array(0), 0).p[0], 0.0f);
}

// The shipped moons: triaxial ellipsoids with the published semi-axes
// (a along x, b along z, c along the pole y), one object and one mesh with a
// texture coordinate per vertex, faces turned outward.
TEST(Mesh3DS, TheShippedMoonsAreTheirEllipsoids) {
  struct Moon {
    const char* file;
    double a, b, c;
  };
  for (const Moon m : {Moon{"phobos.3ds", 13.0, 11.4, 9.1}, Moon{"deimos.3ds", 7.8, 6.0, 5.1},
                       Moon{"hyperion.3ds", 180.1, 133.0, 102.7}}) {
    const std::string path = ov::Paths::resourcePath(m.file);
    ASSERT_FALSE(path.empty()) << m.file;
    auto scene = Mesh3DSReader::read(path);
    ASSERT_TRUE(scene) << m.file;
    ASSERT_EQ(scene->objectCount(), 1u);
    ASSERT_EQ(scene->object(0)->meshCount(), 1u);
    const TriMesh3DS& tri = *scene->object(0)->mesh(0);
    EXPECT_EQ(tri.texCoords.size(), tri.vertices.size());
    EXPECT_LE(tri.vertices.size(), 65535u);
    float lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
    for (const auto& v : tri.vertices)
      for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], v[k]), hi[k] = std::max(hi[k], v[k]);
    EXPECT_NEAR(hi[0] - lo[0], 2 * m.a, 1e-3 * m.a) << m.file;
    EXPECT_NEAR(hi[2] - lo[2], 2 * m.b, 2e-2 * m.b) << m.file;
    EXPECT_NEAR(hi[1] - lo[1], 2 * m.c, 1e-3 * m.c) << m.file;

    Mesh3DS mesh(*scene);
    mesh.normalize();
    const MeshVertexArray& a = *mesh.array(0);
    EXPECT_EQ(a.format(), kMeshBodyFormat);
    EXPECT_EQ(a.vertexCount(), 3u * tri.faces.size());
    EXPECT_FLOAT_EQ(a.boxMax()[0] - a.boxMin()[0], 2.0f) << "the longest side spans two radii";
    for (uint32_t i = 0; i < a.vertexCount(); ++i) {
      const Corner c = corner(a, i);
      ASSERT_GT(dot3(c.n, c.p), 0) << m.file << " vertex " << i << ": the normal points out";
    }
    // Each face's own winding turns outward too.
    for (const auto& f : tri.faces) {
      const auto &p0 = tri.vertices[f[0]], &p1 = tri.vertices[f[1]], &p2 = tri.vertices[f[2]];
      const float e1[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
      const float e2[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
      const float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
      const float centre[3] = {p0[0] + p1[0] + p2[0], p0[1] + p1[1] + p2[1], p0[2] + p1[2] + p2[2]};
      ASSERT_GT(dot3(n, centre), 0) << m.file;
    }
  }
}

class MeshGL : public GLTest {
 protected:
  // A program whose attribute "Normal" is at location 0 and that has no
  // "Tangent" (its location -1).
  uint32_t program() {
    const char* vs =
        "attribute vec3 Normal; attribute vec4 Position; attribute vec2 TextureCoord; varying vec3 n;\n"
        "void main() { n = Normal + vec3(TextureCoord, 0.0); gl_Position = Position; }\n";
    const char* fs = "precision mediump float; varying vec3 n; void main() { gl_FragColor = vec4(n, 1.0); }\n";
    auto compile = [](GLenum type, const char* source) {
      const GLuint s = glCreateShader(type);
      glShaderSource(s, 1, &source, nullptr);
      glCompileShader(s);
      return s;
    };
    m_Program = glCreateProgram();
    glAttachShader(m_Program, compile(GL_VERTEX_SHADER, vs));
    glAttachShader(m_Program, compile(GL_FRAGMENT_SHADER, fs));
    glBindAttribLocation(m_Program, 0, "Normal");
    glBindAttribLocation(m_Program, 1, "Position");
    glBindAttribLocation(m_Program, 2, "TextureCoord");
    glLinkProgram(m_Program);
    GLint linked = 0;
    glGetProgramiv(m_Program, GL_LINK_STATUS, &linked);
    EXPECT_TRUE(linked);
    return m_Program;
  }
  void TearDown() override {
    if (m_Program) glDeleteProgram(m_Program);
    GLTest::TearDown();
  }
  static bool enabled(uint32_t vao, GLuint location) {
    glBindVertexArray(vao);
    GLint on = 0;
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &on);
    glBindVertexArray(0);
    return on != 0;
  }
  uint32_t m_Program = 0;
};

// The attributes a program has are enabled, the one at location 0 too; a
// file of two objects uploads and draws the first object's mesh only.
TEST_F(MeshGL, TheFirstMeshGoesIntoTheBufferWithTheProgramsAttributes) {
  const std::string path = ov::Paths::resourcePath("phobos.3ds");
  CGLMeshVR phobos(path, 2.0f);
  ASSERT_TRUE(phobos.mesh());
  EXPECT_FLOAT_EQ(phobos.mesh()->array(0)->boxMax()[0], 2.0f) << "two radii across at scale 2";
  const uint32_t prog = program();
  const GLint normal = glGetAttribLocation(prog, "Normal"), position = glGetAttribLocation(prog, "Position"),
              uv = glGetAttribLocation(prog, "TextureCoord");
  ASSERT_EQ(normal, 0);
  const uint32_t vao = phobos.initializeVAOs(prog, position, normal, -1, uv);
  ASSERT_NE(vao, 0u);
  EXPECT_TRUE(enabled(vao, 0)) << "Normal at location 0";
  EXPECT_TRUE(enabled(vao, 1));
  EXPECT_TRUE(enabled(vao, 2));
  GLint stride = 0;
  glBindVertexArray(vao);
  glGetVertexAttribiv(2, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
  glBindVertexArray(0);
  EXPECT_EQ(stride, 44);
  EXPECT_EQ(phobos.getVertexCount(), phobos.mesh()->array(0)->vertexCount());
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  // Two objects, the second larger: the first alone is counted.
  const auto tmp = std::filesystem::temp_directory_path() / "orvane_two_objects.3ds";
  {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The editor chunk starts after the main header and the version chunk
    // (10 bytes); its first object is appended once more at its end.
    uint32_t mainLength = 0, editorLength = 0;
    std::memcpy(&mainLength, bytes.data() + 2, 4);
    std::memcpy(&editorLength, bytes.data() + 18, 4);
    ASSERT_EQ(static_cast<uint8_t>(bytes[16]), 0x3D);
    // The editor's first chunk is the material, the object follows it.
    uint32_t materialLength = 0;
    std::memcpy(&materialLength, bytes.data() + 24, 4);
    const size_t objectAt = 22 + materialLength;
    ASSERT_EQ(static_cast<uint8_t>(bytes[objectAt + 1]), 0x40);
    const std::string object = bytes.substr(objectAt, 16 + editorLength - objectAt);
    bytes += object;
    mainLength += static_cast<uint32_t>(object.size());
    editorLength += static_cast<uint32_t>(object.size());
    std::memcpy(bytes.data() + 2, &mainLength, 4);
    std::memcpy(bytes.data() + 18, &editorLength, 4);
    std::ofstream(tmp, std::ios::binary) << bytes;
  }
  CGLMeshVR twice(tmp.string(), 1.0f);
  std::filesystem::remove(tmp);
  ASSERT_TRUE(twice.mesh());
  ASSERT_EQ(twice.mesh()->arrayCount(), 2u);
  EXPECT_EQ(twice.getVertexCount(), phobos.getVertexCount());

  // A file that does not read leaves no mesh: nothing to draw.
  CGLMeshVR missing("/nonexistent.3ds", 1.0f);
  EXPECT_FALSE(missing.mesh());
  EXPECT_EQ(missing.getVertexCount(), 0u);
  EXPECT_NE(missing.initializeVAOs(prog, position, normal, -1, uv), 0u);
}

TEST_F(MeshGL, AMeshWithoutTextureCoordinatesEnablesNoTextureOrTangentArray) {
  const mesh3dstest::TempFile file("orvane_untextured.3ds",
                                   mesh3dstest::oneMeshFile({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}, {{0, 1, 2}}));
  CGLMeshVR mesh(file.path.string(), 1.0f);
  ASSERT_TRUE(mesh.mesh());
  EXPECT_EQ(mesh.getVertexCount(), 3u);
  const uint32_t prog = program();
  const uint32_t vao = mesh.initializeVAOs(prog, 1, 0, 3, 2);
  EXPECT_TRUE(enabled(vao, 0));
  EXPECT_TRUE(enabled(vao, 1));
  EXPECT_FALSE(enabled(vao, 2));
  EXPECT_FALSE(enabled(vao, 3));
}

// Once in the GL buffer, the vertices leave memory (the count stays); the
// mesh draws from the buffer, and setting it up again (for another program)
// keeps drawing the same triangle rather than an empty buffer.
TEST_F(MeshGL, TheVerticesLeaveMemoryOnceUploadedAndTheBufferKeepsDrawing) {
  // Normalised to (-1, -1), (1, -1), (-1, 1): the lower-left half of the frame.
  const mesh3dstest::TempFile file("orvane_half.3ds",
                                   mesh3dstest::oneMeshFile({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}, {{0, 1, 2}}));
  CGLMeshVR mesh(file.path.string(), 1.0f);
  ASSERT_TRUE(mesh.mesh());
  const uint32_t prog = program();
  auto drawn = [&](uint32_t vao) {
    clearTo(0, 0, 0, 1);
    glUseProgram(prog);
    glBindVertexArray(vao);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(mesh.getVertexCount()));
    glBindVertexArray(0);
    // Lit near the lower-left corner, dark near the upper-right one.
    const int lower = pixelAt(kSize / 8, kSize - kSize / 8)[2], upper = pixelAt(kSize - kSize / 8, kSize / 8)[2];
    return lower > 128 && upper == 0;
  };
  EXPECT_TRUE(drawn(mesh.initializeVAOs(prog, 1, 0, -1, 2)));
  EXPECT_EQ(mesh.mesh()->array(0)->data(), nullptr) << "the vertices live in the buffer alone";
  EXPECT_EQ(mesh.getVertexCount(), 3u);
  EXPECT_TRUE(drawn(mesh.initializeVAOs(prog, 1, 0, -1, 2))) << "set up again";
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
