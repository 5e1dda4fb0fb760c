#include "solar3d/CGLShadowManager.h"

#include <GLES3/gl3.h>

#include <cmath>

#include "astro/Units.h"
#include "gfx/CGLDebugGroup.h"
#include "gfx/CGLFrameBufferObject.h"
#include "platform/foundation/Singleton.h"
#include "platform/gl/GLSurface.h"
#include "skyview/OVSkyLayer.h"
#include "skyview/OVViewpointManager.h"
#include "solar3d/CGLBodyMatrices.h"
#include "solar3d/CGLPlanetVR.h"
#include "solar3d/CGLRingFlicker.h"
#include "solar3d/CGLSolarSystemVR.h"
#include "solar3d/CGLViewState.h"

namespace {

constexpr double kObliquity = 0.40913805867057845;
constexpr double kCameraFactor = 1.3;

Vec3D sub(const Vec3D& a, const Vec3D& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3D cross(const Vec3D& a, const Vec3D& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The camera's rotation looking from `eye` at `target` (down its -z).
void lookRotation(MATRIXD& m, const Vec3D& eye, const Vec3D& target) {
  const Vec3D f = CGLBodyMatrices::normalised(sub(target, eye));
  Vec3D up{0, 1, 0};
  if (std::fabs(f.y) > 0.99) up = {1, 0, 0};
  const Vec3D s = CGLBodyMatrices::normalised(cross(f, up));
  const Vec3D u = cross(s, f);
  matrixIdentityD(m);
  m.f[0] = s.x, m.f[4] = s.y, m.f[8] = s.z;
  m.f[1] = u.x, m.f[5] = u.y, m.f[9] = u.z;
  m.f[2] = -f.x, m.f[6] = -f.y, m.f[10] = -f.z;
}

class ShadowMapSlot : public OVSkyLayer {
 public:
  void prepare(const Visual&, const OVSkyPass& pass) override {
    if (pass.displayType == 4 || (m_Drawn && pass.frameNumber == m_LastFrame)) return;
    m_Drawn = true;
    m_LastFrame = pass.frameNumber;
    if (CGLShadowManager* manager = CGLShadowManager::getObject(true))
      manager->createShadowMapIfNeeded(CGLSolarSystemVR::getObject(false));
  }
  void draw(const Visual&, const OVSkyPass&) override {
    if (CGLShadowManager* manager = CGLShadowManager::getObject(false)) manager->sniffFBOPixels();
  }

 private:
  bool m_Drawn = false;
  uint64_t m_LastFrame = 0;
};

}  // namespace

std::shared_ptr<OVSkyLayer> CGLShadowManager::makeSkyLayer(OVSkyviewES2&) {
  getObject(true);
  return std::make_shared<ShadowMapSlot>();
}

namespace {
const OVSkyLayers::Registrar shadowMapLayer(OVSkyLayerSlot::ShadowMap,
                                            {"shadow map", CGLShadowManager::makeSkyLayer, nullptr, true,
                                             [] { CGLShadowManager::getObject(true); }});
}  // namespace

CGLShadowManager* CGLShadowManager::getObject(bool create) {
  return create ? &ov::Singleton<CGLShadowManager>::get() : ov::Singleton<CGLShadowManager>::existing();
}

void CGLShadowManager::resetForTesting() { ov::Singleton<CGLShadowManager>::reset(); }

CGLShadowManager::CGLShadowManager() {
  initVisual();
  // The target is made by the first pass (createShadowMapIfNeeded): until
  // then the rings and globes read texture 0, which holds no shadow either.
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  auto flicker = std::make_unique<CGLRingFlicker>();
  if (flicker->init(CGLRingFlicker::kSize, CGLRingFlicker::kSize)) m_FlickerObject = std::move(flicker);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
}

CGLFrameBufferObject* CGLShadowManager::getFlickerFBO() const { return m_FlickerObject.get(); }  // offered

CGLShadowManager::~CGLShadowManager() = default;

void CGLShadowManager::ensureShadowFBO() {
  int w = 0, h = 0;
  ov::GLSurface::drawableSize(w, h);
  if (w <= 0 || h <= 0) return;
  if (m_ShadowFBO && w == m_FBOWidth && h == m_FBOHeight) return;
  CGLDebugGroup group("Creating Shadow FBO");
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  m_ShadowFBO.reset();
  m_ShadowFBO = CGLFrameBufferObject::init(1, "", static_cast<float>(w), static_cast<float>(h));
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
  m_FBOWidth = w, m_FBOHeight = h;
  m_AngularDiameterOfShadowcaster = kAngularDiameterOfShadowcaster;
}

uint32_t CGLShadowManager::getShadowFBOName() const { return m_ShadowFBO ? m_ShadowFBO->getName(0) : 0; }

void CGLShadowManager::initVisual() {
  m_ShadowVisual = Visual{};
  matrixRotateXD(m_ShadowVisual.equatorToEcliptic, kObliquity);
  matrixRotateXD(m_ShadowVisual.eclipticToEquator, -kObliquity);
  m_ShadowVisual.hoverDistance = -0.2;
}

void CGLShadowManager::getProjectionMatrixD(MATRIXD& out, double fov, double width, double height) {
  const double aspect = height > 0 ? width / height : 1;
  matrixPerspectiveD(out, false, aspect > 1 ? fov : 2 * fov, aspect, static_cast<float>(kNear), kFar);
}

Vec3D CGLShadowManager::shadowCameraLocation(const Vec3D& p, double radius) {
  const double distance = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
  if (!(distance > 0)) return p;
  const double fill = radius / std::tan(kAngularDiameterOfShadowcaster / 2 * kRadiansPerDegree);
  const double e = kCameraFactor * fill / distance;
  return {p.x - e * p.x, p.y - e * p.y, p.z - e * p.z};
}

bool CGLShadowManager::setShadowmapViewpoint(CGLSolarSystemVR& scene, int32_t viewpointID, const char* casterName) {
  const CGLSystem* caster = scene.getObjectByName(casterName);
  if (!caster) return false;
  m_CasterLocation = caster->getPositionD();
  m_CameraLocation = shadowCameraLocation(m_CasterLocation, caster->getRadiusInUnits(kRadiusSceneUnits, true));
  OVViewpointManager& manager = OVViewpointManager::getObject();
  if (manager.getViewpoint(viewpointID))
    manager.setWorldLocation(viewpointID, m_CameraLocation.x, m_CameraLocation.y, m_CameraLocation.z);
  return true;
}

void CGLShadowManager::createShadowmap(CGLSolarSystemVR& scene, int32_t viewpointID, const char* casterName) {
  if (!setShadowmapViewpoint(scene, viewpointID, casterName)) return;
  initVisual();
  Visual& v = m_ShadowVisual;
  MATRIXD translate;
  matrixIdentityD(translate);
  translate.f[12] = -m_CameraLocation.x, translate.f[13] = -m_CameraLocation.y, translate.f[14] = -m_CameraLocation.z;
  lookRotation(v.cumulativeRotation, m_CameraLocation, m_CasterLocation);
  v.translation = translate;
  CGLBodyMatrices::product(v.modelview, v.cumulativeRotation, translate);
  GLint viewport[4] = {0, 0, m_FBOWidth, m_FBOHeight};
  getProjectionMatrixD(v.projection, m_AngularDiameterOfShadowcaster * kRadiansPerDegree, viewport[2], viewport[3]);
  CGLBodyMatrices::product(v.modelviewProjection, v.projection, v.modelview);
  v.eclipticToEquatorMVP = v.modelviewProjection;
  v.cameraPosition = m_CameraLocation;
  scene.draw(v, 0, nullptr, 1);
  m_ShadowMatrix_d = v.modelviewProjection;
}

bool CGLShadowManager::createShadowMapIfNeeded(CGLSolarSystemVR* scene) {
  if (!scene) return false;
  CGLPlanetVR* saturn = dynamic_cast<CGLPlanetVR*>(scene->getObjectByName("saturn"));
  if (!saturn) return false;
  if (!(saturn->getPixelSizeForMainViewpoint() >= kMinimumCasterPixels)) return false;
  ensureShadowFBO();
  if (!m_ShadowFBO) return false;
  GLint bound = 0, viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  glGetIntegerv(GL_VIEWPORT, viewport);
  glBindFramebuffer(GL_FRAMEBUFFER, m_ShadowFBO->getHandle());
  glViewport(0, 0, m_FBOWidth, m_FBOHeight);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  createShadowmap(*scene, kShadowViewpointID, "saturn");
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  return true;
}

void CGLShadowManager::sniffFBOPixels() {
  for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
  }
}
