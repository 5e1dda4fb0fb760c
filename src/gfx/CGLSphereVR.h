#pragma once
// A textured sphere, or a band of one, built once on the CPU as a grid of
// latitude-longitude cells and uploaded into a static vertex buffer that is
// drawn as one triangle strip from vertex 0. Each vertex is a PointDesc.

#include <cstdint>
#include <vector>

struct PointDesc {
  float position[3];
  float normal[3];
  float tangent[3];  // unit, towards increasing latitude
  float uv[2];
};
static_assert(sizeof(PointDesc) == 44);

struct MeshDesc {
  uint32_t buffer = 0;
  int32_t count = 0;
  PointDesc* points = nullptr;  // not kept
};

class CGLSphereVR {
 public:
  // The whole sphere.
  CGLSphereVR(double radius, double step);
  // The whole sphere, stopping just short of the north pole; type 2 repeats
  // the texture twice around.
  CGLSphereVR(int type, double radius, double step);
  // The band between two latitudes.
  CGLSphereVR(double radius, double step, double latitudeFrom, double latitudeTo);
  // Vertices made elsewhere (a part of one of the meshes below, say).
  explicit CGLSphereVR(const std::vector<PointDesc>& points);
  ~CGLSphereVR();
  CGLSphereVR(const CGLSphereVR&) = delete;
  CGLSphereVR& operator=(const CGLSphereVR&) = delete;

  // The vertices each constructor uploads, made on the CPU only (tools that
  // follow a texture through the mesh use them).
  static std::vector<PointDesc> makePoints(double radius, double step);
  static std::vector<PointDesc> makePoints(int type, double radius, double step);
  static std::vector<PointDesc> makePoints(double radius, double step, double latitudeFrom, double latitudeTo);

  void bind() const;
  int32_t getVertexCount() const { return m_Mesh.count; }
  uint32_t getBuffer() const { return m_Mesh.buffer; }

 private:
  void upload(const PointDesc* points, int32_t count);
  MeshDesc m_Mesh;
};
