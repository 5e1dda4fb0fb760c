#pragma once
// The two eye images of the side-by-side stereo mode (a head-mounted
// viewer): a target for each eye half the landscape screen in size, the eyes
// 250 km (0.00025 scene units) apart, each eye's projection, and the drawing
// of an eye's image on the screen. The sky view drives it: frame 1 is the
// right eye, 2 the left; 5 names a test target that is never made. The eye
// targets are made by the first eye frame.
// Main thread, GL context current.

#include <memory>

#include "skyview/OVStereoRenderer.h"

class CGLFrameBufferObject;
class OVSkyviewES2;

class CGLStereoView : public OVStereoRenderer {
 public:
  // The eyes' separation as the single-precision value.
  static constexpr double kEyeSeparation = static_cast<double>(0.00025f);
  static constexpr double kDefaultFOVDegrees = 35;
  static constexpr double kNear = 0.0001, kFar = 25000;

  static CGLStereoView* getObject(bool create);
  static std::shared_ptr<OVStereoRenderer> makeStereoRenderer(OVSkyviewES2& view);
  static void resetForTesting();

  CGLStereoView();
  ~CGLStereoView() override;

  // Makes both eye targets; answers whether both exist.
  bool initStereoView();
  // Each eye target's size in pixels for a screen of w x h points at a scale.
  static void eyeBufferSize(double widthPoints, double heightPoints, double scale, double& width, double& height);

  void setFrameToUpdate(int vrFrameToUpdate) override;
  void getTranslationMatrixD(MATRIXD& out, int32_t viewpointID, int vrFrameToUpdate, double hoverDistance,
                             const MATRIXD& cumulativeRotation, const Vec3D& worldLocation) override;
  // The eye translation for a viewpoint known to hover or not.
  static void eyeTranslation(MATRIXD& out, bool hover, int vrFrameToUpdate, double hoverDistance,
                             const MATRIXD& cumulativeRotation, const Vec3D& worldLocation);
  OVViewportRect getProjectionMatrixD(MATRIXD& out, int drawableWidth, int drawableHeight) override;
  void draw(const MATRIXD& modelview, int vrFrameToUpdate, const MATRIXD& projection) override;
  // The right eye's image with these matrices (nothing before the eye targets
  // are made). Offered beside the per-eye draw; the sky view composes with that.
  void draw(const MATRIXD& modelview, const MATRIXD& projection);

  CGLFrameBufferObject* getRightEyeFBO() const { return m_RightEyeFBO.get(); }
  CGLFrameBufferObject* getLeftEyeFBO() const { return m_LeftEyeFBO.get(); }

 private:
  std::shared_ptr<CGLFrameBufferObject> m_RightEyeFBO, m_LeftEyeFBO, m_TestFBO;
  bool m_TestFBONess = false;
  bool m_TriedEyeTargets = false;
};
