/*
 * Keeps an offscreen picture for each eye and shows it on the screen. For an eye frame,
 * setFrameToUpdate binds that eye's target, the translation and projection calls supply the
 * matrices, and draw shows the picture with the matrices it is given. These steps share the two
 * target members, which stay null until a first frame 1 or 2 asks for them.
 */
#include "solar3d/CGLStereoView.h"

#include <GLES3/gl3.h>

#include <algorithm>

#include "astro/Units.h"
#include "gfx/CGLDebugGroup.h"
#include "gfx/CGLFrameBufferObject.h"
#include "platform/device/Device.h"
#include "platform/foundation/Singleton.h"
#include "skyview/OVViewpointManager.h"

CGLStereoView* CGLStereoView::getObject(bool create) {
  return create ? &ov::Singleton<CGLStereoView>::get() : ov::Singleton<CGLStereoView>::existing();
}

std::shared_ptr<OVStereoRenderer> CGLStereoView::makeStereoRenderer(OVSkyviewES2&) {
  return ov::Singleton<CGLStereoView>::getShared();
}

void CGLStereoView::resetForTesting() { ov::Singleton<CGLStereoView>::reset(); }

CGLStereoView::CGLStereoView() { m_TestFBONess = false; }

CGLStereoView::~CGLStereoView() = default;

// Taking the longer side for the width gives the same size in portrait and landscape. A screen of
// 800 x 400 points at scale 2 gives 2 * 800 * 0.5 = 800 by 2 * 400 = 800 pixels.
void CGLStereoView::eyeBufferSize(double w, double h, double scale, double& width, double& height) {
  width = scale * std::max(w, h) * 0.5;
  height = scale * std::min(w, h);
}

bool CGLStereoView::initStereoView() {
  float w = 0, h = 0;
  ov::Device::screenBounds(w, h);
  double width = 0, height = 0;
  eyeBufferSize(w, h, ov::Device::screenScale(), width, height);
  // Making a framebuffer can change the binding, so the caller's is remembered here and bound
  // again after both are made.
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  const double corners[12] = {0, 1, 1, 0, 0, 1, 1, 1, 1, 1, 0, 1};
  auto make = [&]() -> std::shared_ptr<CGLFrameBufferObject> {
    std::shared_ptr<CGLFrameBufferObject> fbo =
        CGLFrameBufferObject::init(0, "", static_cast<float>(width), static_cast<float>(height));
    if (fbo) fbo->setCornerDataOnly(corners);
    return fbo;
  };
  m_RightEyeFBO = make();
  m_LeftEyeFBO = make();
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
  return m_RightEyeFBO && m_LeftEyeFBO;
}

void CGLStereoView::setFrameToUpdate(int frame) {
  // The eye targets (two screen-sized pictures) are made when stereo first draws.
  if ((frame == 1 || frame == 2) && !m_RightEyeFBO && !m_TriedEyeTargets) {
    // Set before the attempt, so that a failure is not repeated on every frame; the null targets
    // then leave the current framebuffer bound.
    m_TriedEyeTargets = true;
    initStereoView();
  }
  CGLFrameBufferObject* target = frame == 1   ? m_RightEyeFBO.get()
                                 : frame == 2 ? m_LeftEyeFBO.get()
                                 : frame == 5 ? m_TestFBO.get()
                                              : nullptr;
  // Without the test target frame 5 binds nothing (the drawable stays bound).
  if (target) target->drawIntoPreamble(frame, -1, true);
}

void CGLStereoView::eyeTranslation(MATRIXD& out, bool hover, int frame, double hoverDistance, const MATRIXD& rotation,
                                   const Vec3D& location) {
  matrixIdentityD(out);
  const double d = kEyeSeparation;
  if (hover) {
    // The right eye stands on the viewpoint itself and the left a full separation along x, not
    // half to either side. Rotation and location play no part while hovering.
    out.f[12] = frame == 1 ? 0 : d;
    out.f[13] = 0;
    out.f[14] = hoverDistance;
    return;
  }
  out.f[12] = location.x, out.f[13] = location.y, out.f[14] = location.z;
  // The first three elements of the rotation are its turned x axis, so the offset follows that
  // axis and not the scene's x. Any frame but 1 gets it.
  if (frame != 1) {
    out.f[12] += d * rotation.f[0];
    out.f[13] += d * rotation.f[1];
    out.f[14] += d * rotation.f[2];
  }
}

void CGLStereoView::getTranslationMatrixD(MATRIXD& out, int32_t viewpointID, int frame, double hoverDistance,
                                          const MATRIXD& rotation, const Vec3D& location) {
  eyeTranslation(out, OVViewpointManager::getObject().isHoverMode(viewpointID), frame, hoverDistance, rotation,
                 location);
}

OVViewportRect CGLStereoView::getProjectionMatrixD(MATRIXD& out, int w, int h) {
  OVViewpointManager& manager = OVViewpointManager::getObject();
  const double fov = manager.getFOV(manager.getCurrentViewpointID(0), 1);
  const double degrees = fov > 0 ? fov : kDefaultFOVDegrees;
  // The cast drops the half pixel of an odd width, 1081 giving 540, while the aspect below uses
  // the exact 540.5. A height of 0 takes the aspect 1, which avoids dividing by it.
  const int half = static_cast<int>(w * 0.5);
  glViewport(0, 0, half, h);
  matrixPerspectiveD(out, false, degrees * kRadiansPerDegree, h > 0 ? (w * 0.5) / h : 1, static_cast<float>(kNear),
                     kFar);
  return OVViewportRect{0, 0, half, h};
}

void CGLStereoView::draw(const MATRIXD& modelview, int frame, const MATRIXD& projection) {
  if (frame == 2 && m_LeftEyeFBO) {
    CGLDebugGroup group("drawing Left Frame");
    m_LeftEyeFBO->draw(modelview, projection);
  } else if (frame == 1 && m_RightEyeFBO) {
    CGLDebugGroup group("drawing Right Frame");
    m_RightEyeFBO->draw(modelview, projection);
  } else if (frame == 5) {
    CGLDebugGroup group("drawIntoFBOT: Drawing FBO");
  }
}

void CGLStereoView::draw(const MATRIXD& modelview, const MATRIXD& projection) {
  if (m_RightEyeFBO) m_RightEyeFBO->draw(modelview, projection);
}
