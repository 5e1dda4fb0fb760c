#include "layers/CGLMilkyWay.h"

#include <GLES3/gl3.h>

#include <chrono>

#include "core/OVPrefs.h"
#include "gfx/CGLDebugGroup.h"
#include "gfx/MATRIX.h"
#include "layers/BackgroundReads.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/gl/TextureLoader.h"
#include "skyview/Visual.h"

namespace {
constexpr double kStep = 1.0471975511965976;  // 60 degrees
constexpr int kStripVertices = 12;
}  // namespace

std::vector<PointDesc> CGLMilkyWay::meshPoints() { return CGLSphereVR::makePoints(1, 20000, kStep); }

void CGLMilkyWay::orientation(MATRIXD& out) {
  MATRIXD rx, ry, rz;
  matrixRotateXD(rx, -0.4363323129985824);
  matrixRotateYD(ry, -1.5446163880149817);
  matrixRotateZD(rz, -1.1344640137963142);
  matrixMultiplyD(out, rx, rz);
  matrixMultiplyD(out, out, ry);
}

CGLMilkyWay::CGLMilkyWay() {
  orientation(m_Orientation);
  // The picture, decoded on a worker thread.
  m_Decoding = std::async(std::launch::async, [path = ov::Paths::resourcePath(kImage)] {
    return path.empty() ? std::nullopt : ov::Image::load(path);
  });
  m_Sphere = std::make_unique<CGLSphereLayer>(std::make_unique<CGLSphereVR>(1, 20000, kStep), "milkyWay", "milkyWay");
  if (m_Sphere->program()) glUniform1i(m_Sphere->uniforms().Texture, kTextureUnit);
}

bool CGLMilkyWay::pictureReady() {
  if (!m_Decoding.valid()) return true;
  const bool wait = BackgroundReads::passWaits(m_PassesWhileDecoding++);
  if (!wait && m_Decoding.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
  // A missing or unreadable picture leaves the sphere black.
  const std::optional<ov::Image> picture = m_Decoding.get();
  glActiveTexture(GL_TEXTURE0 + kTextureUnit);
  if (auto info = picture ? ov::TextureLoader::textureWithImage(*picture) : std::nullopt)
    m_Texture = info->name;
  else
    OV_LOG_WARN("Milky Way: cannot load %s", kImage);
  glBindTexture(GL_TEXTURE_2D, m_Texture);
  glActiveTexture(GL_TEXTURE0);
  return true;
}

CGLMilkyWay::~CGLMilkyWay() {
  if (m_Texture) glDeleteTextures(1, &m_Texture);
}

float CGLMilkyWay::intensity() const {
  const OVPrefs& prefs = OVPrefs::getObject();
  float i = prefs.isOn(53, true) ? m_EnhancedIntensity : m_PlainIntensity;
  if (prefs.isOn(74, true)) i *= 0.3f;
  return i;
}

void CGLMilkyWay::draw(const Visual* visual) {
  if (!visual || !m_Sphere->program() || !pictureReady()) return;
  CGLDebugGroup group("Drawing Milky Way");
  glActiveTexture(GL_TEXTURE0 + kTextureUnit);
  glBindTexture(GL_TEXTURE_2D, m_Texture);
  MATRIXD modelview;
  matrixMultiplyD(modelview, visual->catalogueModelview, m_Orientation);
  m_Sphere->bind(modelview, visual->projection);
  glDisable(GL_BLEND);
  glUniform1f(m_Sphere->uniforms().Intensity, intensity());
  // Six slices of longitude, each a strip of three facets.
  m_Sphere->drawStrips(kStripVertices);
  glEnable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
}
