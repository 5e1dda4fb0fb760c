#include "layers/CGLGround.h"

#include <GLES3/gl3.h>

#include <cmath>
#include <mutex>

#include "gfx/CGLDebugGroup.h"
#include "gfx/CGLLineWidth.h"
#include "skyview/Visual.h"

namespace {

constexpr double kDegree = M_PI / 180;
// Facets of 30 x 30 degrees: 12 slices of longitude, each a strip of three.
constexpr int kSliceVertices = 12;

std::mutex g_Lock;
std::unique_ptr<CGLGround>& instance() {
  static std::unique_ptr<CGLGround> shared;
  return shared;
}

}  // namespace

CGLGround& CGLGround::getObject() {
  std::lock_guard<std::mutex> hold(g_Lock);
  if (!instance()) instance() = std::make_unique<CGLGround>();
  return *instance();
}

void CGLGround::resetForTesting() {
  std::lock_guard<std::mutex> hold(g_Lock);
  instance().reset();
}

CGLGround::CGLGround() {
  m_Bowl = std::make_unique<CGLSphereLayer>(std::make_unique<CGLSphereVR>(1, 30 * kDegree, -90 * kDegree, 0),
                                            "genericGroundShader", "ground");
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
