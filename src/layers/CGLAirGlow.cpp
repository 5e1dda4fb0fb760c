#include "layers/CGLAirGlow.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>

#include "astro/Units.h"
#include "gfx/CGLDebugGroup.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Singleton.h"
#include "platform/gl/TextureLoader.h"
#include "skyview/Visual.h"

namespace {

constexpr double kStep = 45 * kRadiansPerDegree;
// The part of the facet below the horizon that still samples the picture's
// lowest lit row: the picture's lower half is black, and linear filtering
// reaches half a texel (of 512 rows) into it, 1/256 of that facet's height.
constexpr float kSliver = 1.0f / 64;

PointDesc along(const PointDesc& from, const PointDesc& to, float f) {
  PointDesc p = from;
  for (int i = 0; i < 3; ++i) p.position[i] = from.position[i] + (to.position[i] - from.position[i]) * f;
  for (int i = 0; i < 2; ++i) p.uv[i] = from.uv[i] + (to.uv[i] - from.uv[i]) * f;
  return p;
}

}  // namespace

std::vector<PointDesc> CGLAirGlow::bowlPoints() {
  // The sphere's cells of 4 vertices (lower edge, upper edge), column by
  // column from the nadir up. Cells above the horizon are kept as they are;
  // of the cell just below it only the sliver under its upper edge, on the
  // cell's own plane and with its own texture coordinates, so what is drawn
  // there is what the whole cell drew. Runs of cells are stitched into one
  // strip with two repeated vertices (triangles of no area).
  const std::vector<PointDesc> sphere = CGLSphereVR::makePoints(1, kStep);
  std::vector<PointDesc> out;
  bool joined = false;  // the last cell written ends where the next begins
  constexpr float kFlat = 1e-5f;
  for (size_t c = 0; c + 4 <= sphere.size(); c += 4) {
    const PointDesc* cell = &sphere[c];
    const float low = cell[0].position[1], high = cell[2].position[1];
    PointDesc run[4];
    if (low >= -kFlat) {
      std::copy(cell, cell + 4, run);
    } else if (std::fabs(high) <= kFlat) {
      run[0] = along(cell[2], cell[0], kSliver);
      run[1] = along(cell[3], cell[1], kSliver);
      run[2] = cell[2];
      run[3] = cell[3];
    } else {
      joined = false;
      continue;
    }
    if (!out.empty() && !joined) {
      out.push_back(out.back());
      out.push_back(run[0]);
    }
    out.insert(out.end(), run, run + 4);
    joined = true;
  }
  return out;
}

CGLAirGlow& CGLAirGlow::getObject() { return ov::Singleton<CGLAirGlow>::get(); }

void CGLAirGlow::resetForTesting() { ov::Singleton<CGLAirGlow>::reset(); }

int64_t CGLAirGlow::loadTexture(const std::string& imageName, int textureUnit) {
  glActiveTexture(GL_TEXTURE0 + textureUnit);
  const std::string path = ov::Paths::resourcePath(imageName);
  auto info = path.empty() ? std::nullopt : ov::TextureLoader::textureWithContentsOfFile(path);
  if (!info) return -1;
  glBindTexture(GL_TEXTURE_2D, info->name);
  return info->name;
}

CGLAirGlow::CGLAirGlow() {
  m_Bowl = std::make_unique<CGLSphereLayer>(std::make_unique<CGLSphereVR>(bowlPoints()), "airglowShader", "airglow");
  m_AirGlowTextureName = loadTexture(kImage, kTextureUnit);
  if (m_Bowl->program()) glUniform1i(m_Bowl->uniforms().Texture, kTextureUnit);
  glActiveTexture(GL_TEXTURE0);
}

CGLAirGlow::~CGLAirGlow() {
  if (m_AirGlowTextureName > 0) {
    const GLuint name = static_cast<GLuint>(m_AirGlowTextureName);
    glDeleteTextures(1, &name);
  }
}

void CGLAirGlow::draw(const Visual* visual) {
  if (!visual) return;
  CGLDebugGroup group("Drawing airglow");
  m_Bowl->bind(visual->azElRotation, visual->projection);
  glActiveTexture(GL_TEXTURE0 + kTextureUnit);
  // Without its picture the sphere still draws, sampling no texture.
  glBindTexture(GL_TEXTURE_2D, m_AirGlowTextureName > 0 ? static_cast<GLuint>(m_AirGlowTextureName) : 0);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  m_Bowl->drawStrip();
  glActiveTexture(GL_TEXTURE0);
}
