#pragma once
// Saturn's shadow on its rings. Once per frame, while Saturn is at least ten
// pixels across, the manager draws the shadow casters of the scene from a
// camera on the line from the Sun through Saturn into an off-screen colour
// target: the globe writes red, the rings their opacity in green, nearest to
// the Sun wins. Each caster keeps the matrix it drew itself with; its rings
// then look their fragments up in the map (texture unit 4): where the map
// holds the globe, the ring is in the globe's shadow.
//
// The target is the size of the drawable, made by the first pass and made
// again when that size changes (a turned device). Main thread, GL context current; nothing
// allocates per frame.

#include <cstdint>
#include <memory>

#include "astro/MATRIXD.h"
#include "astro/Vec3D.h"
#include "skyview/Visual.h"

class CGLFrameBufferObject;
class CGLRingFlicker;
class CGLSolarSystemVR;
class OVSkyLayer;
class OVSkyviewES2;

class CGLShadowManager {
 public:
  // The shadow frustum's angular size (degrees) in a landscape target; a
  // portrait one gets twice this.
  static constexpr double kAngularDiameterOfShadowcaster = 16;
  // Saturn below this many pixels across: no pass (the last map stays).
  static constexpr double kMinimumCasterPixels = 10;
  static constexpr int32_t kShadowViewpointID = 1;
  static constexpr double kNear = 0.0001, kFar = 25000;

  // The manager, made on first use with `create`; nothing otherwise.
  static CGLShadowManager* getObject(bool create);
  static void resetForTesting();
  // The sky view's shadow-map slot: once a frame, before any layer draws,
  // the map of the frame (not for the picture-in-picture); its draw step
  // clears the GL error state.
  static std::shared_ptr<OVSkyLayer> makeSkyLayer(OVSkyviewES2& view);

  CGLShadowManager();
  ~CGLShadowManager();

  // Draws Saturn's shadow map when Saturn is large enough on the main
  // viewpoint's screen; answers whether a pass ran. The bound framebuffer
  // and viewport are restored.
  bool createShadowMapIfNeeded(CGLSolarSystemVR* scene);
  // The two steps of a pass: place the shadow camera for the caster (and
  // viewpoint 1 there), then draw the casters with it.
  bool setShadowmapViewpoint(CGLSolarSystemVR& scene, int32_t viewpointID, const char* casterName);
  void createShadowmap(CGLSolarSystemVR& scene, int32_t viewpointID, const char* casterName);

  // The shadow projection for a target of w x h pixels: the field of view
  // `fovRadians` when w / h exceeds 1, twice it otherwise.
  static void getProjectionMatrixD(MATRIXD& out, double fovRadians, double width, double height);
  // The shadow camera for a caster at `caster` with `radius` (the Sun at the
  // origin): 1.3 times the distance at which it fills the frustum, sunward.
  static Vec3D shadowCameraLocation(const Vec3D& caster, double radius);

  uint32_t getShadowFBOName() const;
  CGLFrameBufferObject* getShadowFBO() const { return m_ShadowFBO.get(); }
  // The ring-flicker target (16 x 16), made with the manager; nothing when it
  // could not be made.
  CGLRingFlicker* getFlickerObject() const { return m_FlickerObject.get(); }
  CGLFrameBufferObject* getFlickerFBO() const;
  const Visual& getShadowVisual() const { return m_ShadowVisual; }
  // The shadow view's projection-view matrix after the last pass.
  const MATRIXD& getShadowMatrix() const { return m_ShadowMatrix_d; }
  // Reads and clears the GL error state.
  void sniffFBOPixels();

 private:
  void initVisual();
  // (Re)makes the target at the drawable's size when that size changed.
  void ensureShadowFBO();

  std::unique_ptr<CGLFrameBufferObject> m_ShadowFBO;
  std::unique_ptr<CGLRingFlicker> m_FlickerObject;
  int m_FBOWidth = 0, m_FBOHeight = 0;
  Visual m_ShadowVisual;
  MATRIXD m_ShadowMatrix_d{};
  Vec3D m_CameraLocation, m_CasterLocation;
  double m_AngularDiameterOfShadowcaster = kAngularDiameterOfShadowcaster;
};
