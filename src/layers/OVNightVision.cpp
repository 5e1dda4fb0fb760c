#include "layers/OVNightVision.h"

#include <GLES3/gl3.h>

#include <cmath>
#include <mutex>

#include "gfx/CGLDebugGroup.h"
#include "gfx/CGLLineWidth.h"
#include "skyview/Visual.h"

namespace {

constexpr double kDegree = M_PI / 180;

std::mutex g_Lock;
std::unique_ptr<OVNightVision>& instance() {
  static std::unique_ptr<OVNightVision> shared;
  return shared;
}

}  // namespace

OVNightVision& OVNightVision::getObject() {
  std::lock_guard<std::mutex> hold(g_Lock);
  if (!instance()) instance() = std::make_unique<OVNightVision>();
  return *instance();
}

void OVNightVision::resetForTesting() {
  std::lock_guard<std::mutex> hold(g_Lock);
  instance().reset();
}

OVNightVision::OVNightVision() {
  // The tint program is the ground's.
  m_Globe = std::make_unique<CGLSphereLayer>(std::make_unique<CGLSphereVR>(1, 45 * kDegree, -90 * kDegree, 90 * kDegree),
                                             "genericGlobeShader", "ground");
}

void OVNightVision::draw(const Visual* visual) {
  if (!visual) return;
  CGLDebugGroup group("Drawing Nightvision");
  m_Globe->bind(visual->azElRotation, visual->projection);
  glEnable(GL_BLEND);
  glBlendFunc(GL_DST_COLOR, GL_SRC_COLOR);
  glUniform4f(m_Globe->uniforms().TintColor, 1, 0, 0, 1);
  setLineWidthClamped(10);
  m_Globe->drawStrip();
}
