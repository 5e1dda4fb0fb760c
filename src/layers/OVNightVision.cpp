#include "layers/OVNightVision.h"

#include <GLES3/gl3.h>

#include <cmath>

#include "astro/Units.h"
#include "gfx/CGLDebugGroup.h"
#include "gfx/CGLLineWidth.h"
#include "platform/foundation/Singleton.h"
#include "skyview/Visual.h"

OVNightVision& OVNightVision::getObject() { return ov::Singleton<OVNightVision>::get(); }

void OVNightVision::resetForTesting() { ov::Singleton<OVNightVision>::reset(); }

OVNightVision::OVNightVision() {
  // The tint program is the ground's.
  m_Globe = std::make_unique<CGLSphereLayer>(
      std::make_unique<CGLSphereVR>(1, 45 * kRadiansPerDegree, -90 * kRadiansPerDegree, 90 * kRadiansPerDegree),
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
