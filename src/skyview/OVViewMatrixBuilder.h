#pragma once
// Builds the matrices of one drawn view into a Visual record: the rotation
// from the viewpoint's look angle, the observer's latitude and sidereal-time
// rotation, the translation (plain, shadow, hover or stereo eye), the
// projection, the obliquity rotations and the catalogue (J2000) matrices.
// It touches no GL: the caller hands in the drawable's size and sets the
// viewport the build answers.
//
// The sky view owns one builder and, for every view it draws:
//   OVViewportRect vp = builder.buildVisual(visual, viewpointID, displayType, frame, w, h);
//   glViewport(vp.x, vp.y, vp.width, vp.height);
// Display types: 1 main view, 3 one eye of the stereo pair, 4 picture-in-
// picture. Frames: 0 single view, 1 right eye, 2 left eye, 6 picture-in-
// picture. Matrices are MATRIXD (see Visual.h); angles are radians; the
// drawable size and the viewport are pixels, origin lower left.
//
// Per view it allocates nothing; the precession matrix is rebuilt only when
// the engine's date changes.

#include <cstdint>

#include "astro/MATRIXD.h"
#include "astro/Vec3D.h"
#include "skyview/OVViewpointNew.h"
#include "skyview/Visual.h"

// x, y, width, height in pixels.
struct OVViewportRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const OVViewportRect&) const = default;
};

// The stereo pair's eyes, which the 3-D solar system provides through the
// sky view's stereo slot. Without one an eye is built like a single view.
class OVStereoEyes {
 public:
  virtual ~OVStereoEyes() = default;
  // The eye's translation for a viewpoint and frame (1 right, 2 left), from
  // the hover distance, the cumulative rotation and the negated world
  // location.
  virtual void getTranslationMatrixD(MATRIXD& out, int32_t viewpointID, int vrFrameToUpdate, double hoverDistance,
                                     const MATRIXD& cumulativeRotation, const Vec3D& worldLocation) = 0;
  // One eye's projection and viewport in a drawable of the given size.
  virtual OVViewportRect getProjectionMatrixD(MATRIXD& out, int drawableWidth, int drawableHeight) = 0;
};

class OVViewMatrixBuilder {
 public:
  // The hover distance until a hover view has been drawn.
  static constexpr double kInitialHoverDistance = -0.2;
  // The azimuth offset of the look rotation: a right angle, so the middle
  // of the view is the direction it is aimed at (1.57 turned the whole sky
  // 2.7 arcminutes in azimuth away from the aim).
  static constexpr double kAzimuthOffset = 1.5707963267948966;
  static constexpr double kObliquity = 0.40913805867057845;

  // Fills `visual` for the viewpoint drawn as the display type and frame
  // into a drawable of width x height pixels, registers it with the
  // viewpoint manager as the current record, and answers the viewport.
  OVViewportRect buildVisual(Visual& visual, int32_t viewpointID, int displayType, int vrFrameToUpdate,
                             int drawableWidth, int drawableHeight);

  // The steps, for the sky view and the tests.
  // R from the look angle (re-aiming a locked main view first); `hover`
  // receives the hover target of a hover view.
  void getCumulativeAzElRotationMatrix(int32_t viewpointID, MATRIXD& r, OVHoverTarget& hover);
  // L from the current place's latitude and the sidereal time (both kept).
  void getLatLongDiurnalMatrix(MATRIXD& l);
  // D, the identity.
  static void getDiurnalMatrix(MATRIXD& d);
  // The negated camera position, and the negated shadow position.
  void getWorldLocation(int32_t viewpointID, Vec3D& w);
  void getShadowWorldLocation(int32_t viewpointID, Vec3D& w);
  // Places a hover camera at the hover distance behind the target along
  // the view axis of `rc`; answers minus that distance.
  double setHoverPosition(int32_t viewpointID, const OVHoverTarget& hover, Vec3D& centroid, Vec3D& cameraWorldLocation,
                          Vec3D& cameraOffset, const MATRIXD& rc);
  // P and the viewport for a display type, and for a viewpoint.
  OVViewportRect getProjectionMatrixD(int displayType, int drawableWidth, int drawableHeight, MATRIXD& p);
  OVViewportRect getProjectionMatrixForViewpointD(int32_t viewpointID, int drawableWidth, int drawableHeight,
                                                  MATRIXD& p);
  // The obliquity rotations E and E2.
  static void initVisual(Visual& visual);

  // The sky view's stereo slot (not owned; nullptr empties it).
  void setStereoEyes(OVStereoEyes* eyes) { m_Stereo = eyes; }
  double hoverDistance() const { return m_HoverDistance; }
  // From the last local-horizon view: latitude in degrees, sidereal time in radians.
  double observerLatitudeDegrees() const { return m_LatitudeDegrees; }
  float siderealTime() const { return m_LST; }
  Vec3D hoverCameraLocation() const { return m_HoverCameraLocation; }

 private:
  const MATRIXD& precession();

  double m_HoverDistance = kInitialHoverDistance;
  double m_LatitudeDegrees = 0;
  float m_LST = 0;
  Vec3D m_HoverCameraLocation;
  Vec3D m_ShadowWorldLocation;
  OVHoverTarget m_Hover;
  OVStereoEyes* m_Stereo = nullptr;
  MATRIXD m_Precession{};
  double m_PrecessionJulianDate = -1;
};
