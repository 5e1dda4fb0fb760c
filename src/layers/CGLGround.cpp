#include "layers/CGLGround.h"

#include <GLES3/gl3.h>

#include <cmath>

#include "astro/Units.h"
#include "gfx/CGLDebugGroup.h"
#include "gfx/CGLLineWidth.h"
#include "platform/foundation/Singleton.h"
#include "skyview/Visual.h"

namespace {

// Facets of 30 x 30 degrees: 12 slices of longitude, each a strip of three.
constexpr int kSliceVertices = 12;

}  // namespace

CGLGround& CGLGround::getObject() { return ov::Singleton<CGLGround>::get(); }

void CGLGround::resetForTesting() { ov::Singleton<CGLGround>::reset(); }

CGLGround::CGLGround() {
  m_Bowl = std::make_unique<CGLSphereLayer>(
      std::make_unique<CGLSphereVR>(1, 30 * kRadiansPerDegree, -90 * kRadiansPerDegree, 0), "genericGroundShader",
      "ground");
}

void CGLGround::draw(const Visual* visual) {
  if (!visual) return;
  CGLDebugGroup group("Drawing ground");
  m_Bowl->bind(visual->azElRotation, visual->projection);
  glEnable(GL_BLEND);
  glBlendFunc(GL_DST_COLOR, GL_SRC_COLOR);
  glUniform4fv(m_Bowl->uniforms().TintColor, 1, kTint);
  setLineWidthClamped(10);
  // Slice by slice: as one strip the joins between slices would cover the
  // ground a second time and darken it twice there.
  m_Bowl->drawStrips(kSliceVertices);
}
