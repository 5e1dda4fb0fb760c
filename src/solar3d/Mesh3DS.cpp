#include "solar3d/Mesh3DS.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "solar3d/Mesh3DSReader.h"

namespace {

struct V3 {
  float x = 0, y = 0, z = 0;
};
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// The unit vector, or zero for a vector too short (or not finite) to have a direction.
V3 unit(V3 v) {
  const float l = std::sqrt(dot(v, v));
  if (!(l > 1e-30f) || !std::isfinite(l)) return {};
  return v * (1.0f / l);
}
bool isZero(V3 v) { return v.x == 0 && v.y == 0 && v.z == 0; }
V3 at(const std::array<float, 3>& p) { return {p[0], p[1], p[2]}; }

// Any unit vector at right angles to the unit vector n.
V3 perpendicular(V3 n) {
  const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
  const V3 axis = ax <= ay && ax <= az ? V3{1, 0, 0} : (ay <= az ? V3{0, 1, 0} : V3{0, 0, 1});
  V3 t = unit(cross(n, axis));
  return isZero(t) ? V3{1, 0, 0} : t;
}

std::unique_ptr<MeshVertexArray> buildArray(const TriMesh3DS& mesh, const Scene3DS& scene) {
  const size_t v = mesh.vertices.size();
  const bool textured = mesh.texCoords.size() == v;
  auto array = std::make_unique<MeshVertexArray>(textured ? kMeshBodyFormat : kMeshNormal);

  // Faces naming a vertex the mesh lacks are not drawn (the reader drops
  // them already; a scene made otherwise may hold them).
  std::vector<uint32_t> faces;
  faces.reserve(mesh.faces.size());
  for (uint32_t f = 0; f < mesh.faces.size(); ++f) {
    const auto& c = mesh.faces[f];
    if (c[0] < v && c[1] < v && c[2] < v) faces.push_back(f);
  }
  std::vector<V3> faceNormal(faces.size());
  for (size_t i = 0; i < faces.size(); ++i) {
    const auto& c = mesh.faces[faces[i]];
    const V3 p0 = at(mesh.vertices[c[0]]), p1 = at(mesh.vertices[c[1]]), p2 = at(mesh.vertices[c[2]]);
    faceNormal[i] = unit(cross(p1 - p0, p2 - p1));
  }
  // The faces using each vertex, once per corner naming it.
  std::vector<uint32_t> first(v + 1, 0), list(faces.size() * 3);
  for (uint32_t f : faces)
    for (uint16_t c : mesh.faces[f]) ++first[c + 1];
  for (size_t i = 0; i < v; ++i) first[i + 1] += first[i];
  {
    std::vector<uint32_t> fill(first.begin(), first.end() - 1);
    for (uint32_t i = 0; i < faces.size(); ++i)
      for (uint16_t c : mesh.faces[faces[i]]) list[fill[c]++] = i;
  }

  MeshVertex out;
  for (uint32_t i = 0; i < faces.size(); ++i) {
    const V3 n0 = faceNormal[i];
    for (uint16_t c : mesh.faces[faces[i]]) {
      // The face's own normal, then those of the vertex's other faces within
      // the rule. A vertex of more faces than any surface has (a damaged
      // file) is smoothed over its first ones, so the work stays linear.
      V3 sum = n0, all = n0;
      const uint32_t last = std::min(first[c + 1], first[c] + Mesh3DS::kMaxFacesSmoothed);
      for (uint32_t k = first[c]; k < last; ++k) {
        if (list[k] == i) continue;
        const V3 n = faceNormal[list[k]];
        all = all + n;
        if (dot(n, n0) > Mesh3DS::kSmoothAbove) sum = sum + n;
      }
      const V3 p = at(mesh.vertices[c]);
      const V3 radial = unit(p);
      // A corner of faces without area: the vertex's faces together, else
      // the direction from the centre, else any.
      V3 normal = unit(sum);
      if (isZero(normal)) normal = unit(all);
      if (isZero(normal)) normal = isZero(radial) ? V3{0, 0, 1} : radial;
      // The tangent: the position's direction with its part along the
      // normal taken away; any direction at right angles to the normal where
      // that leaves nothing (the centre, or a position along the normal).
      const V3 along = radial - normal * dot(normal, radial);
      V3 tangent = dot(along, along) > 1e-8f ? unit(along) : perpendicular(normal);

      std::memcpy(out.position, mesh.vertices[c].data(), sizeof out.position);
      out.normal[0] = normal.x, out.normal[1] = normal.y, out.normal[2] = normal.z;
      out.tangent[0] = tangent.x, out.tangent[1] = tangent.y, out.tangent[2] = tangent.z;
      out.texCoord[0] = textured ? mesh.texCoords[c][0] : 0;
      out.texCoord[1] = textured ? mesh.texCoords[c][1] : 0;
      array->append(out);
    }
  }

  if (!mesh.material.empty()) {
    for (const Material3DS& m : scene.materials) {
      if (m.name != mesh.material) continue;
      uint8_t rgba[4] = {0, 0, 0, 255};
      for (int k = 0; k < 3; ++k) {
        const float d = std::isnan(m.diffuse[k]) ? 0.0f : std::clamp(m.diffuse[k], 0.0f, 1.0f);
        rgba[k] = static_cast<uint8_t>(d * 255.99f);
      }
      array->setConstantColour(rgba);
      break;
    }
  }
  return array;
}

}  // namespace

Mesh3DS::Mesh3DS(const Scene3DS& scene) {
  for (const Object3DS& object : scene.objects)
    for (const TriMesh3DS& mesh : object.meshes) m_Arrays.push_back(buildArray(mesh, scene));
}

void Mesh3DS::normalize() {
  float lo[3] = {1e20f, 1e20f, 1e20f}, hi[3] = {-1e20f, -1e20f, -1e20f};
  bool any = false;
  for (const auto& a : m_Arrays) {
    if (a->vertexCount() == 0) continue;
    any = true;
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], a->boxMin()[k]);
      hi[k] = std::max(hi[k], a->boxMax()[k]);
    }
  }
  if (!any) return;
  const float extent = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
  // A mesh without extent (one point) is only centred.
  const float factor = extent > 0 && std::isfinite(extent) ? 2.0f / extent : 1.0f;
  for (auto& a : m_Arrays) a->transform((lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2, factor);
}

void Mesh3DS::scale(float factor) {
  for (auto& a : m_Arrays) a->transform(0, 0, 0, factor);
}
