#pragma once
// One camera of the system: where it stands (on the Earth or in the solar
// system), where it looks, how wide it sees and how it turns. The viewpoint
// manager owns the records; the sky view and the layers read them every
// frame. Main thread only.
//
// Angles are radians; lengths are scene units (millions of km) in the scene
// frame (y up). A look angle (azimuth A, elevation E) has the forward vector
// F(A, E) = (cos E cos A, sin E, cos E sin A). In the local-horizon frame A
// and E are the horizontal azimuth and elevation; in the celestial-equator
// frame A is 2 pi minus the right ascension and E the declination; in the
// ecliptic frame (spaceflight) they are the clockwise ecliptic longitude and
// the latitude.

#include <cstdint>
#include <string>

#include "astro/OVSolarSystemQueries.h"
#include "astro/Vec3D.h"
#include "core/OVViewpointQueries.h"
#include "platform/foundation/Value.h"
#include "skyview/OVQuaternion.h"

// The hover target of a look-angle read: the body the camera hovers over,
// its hover distance and its position. Zeros when nothing was filled.
struct OVHoverTarget {
  bool filled = false;
  std::string name;
  double distance = 0;
  Vec3D position;
};

class OVViewpointNew {
 public:
  // Major modes.
  static constexpr int kPlanetarium = OVMajorModePlanetarium;
  static constexpr int kSpaceflight = OVMajorModeSpaceflight;
  // Idioms and the bits of the allowed-idiom mask.
  static constexpr int64_t kHover = 1, kFreeflight = 2, kShadow = 3, kFixed = 4, kBound = 6;
  static constexpr int64_t kAllowHover = 1, kAllowFreeflight = 2, kAllowFixed = 4, kAllowShadow = 8;
  // Frames of reference.
  static constexpr int64_t kCelestialEquator = 0, kEcliptic = 1, kLocalHorizon = 2;
  // Aim providers: an aim or a slew, setLookangles.
  static constexpr int64_t kAimProviderAim = 3, kAimProviderLookangles = 4;
  // 2 pi in azimuth arithmetic (the single-precision value).
  static constexpr double kTwoPi = 6.2831854820251465;
  // 65 degrees.
  static constexpr double kDefaultFOV = 1.1344640137963142;
  // Radius of the sky sphere on which slews start and end.
  static constexpr double kSlewRadius = 23936;

  OVViewpointNew();
  // A process-wide record with the constructed values except that the field
  // of view, hover scale, allowed idioms, idiom and frame of reference are 0;
  // a few readers take it in place of a managed viewpoint.
  static OVViewpointNew& getDefaultViewpoint();

  // Radians for type 2, degrees for any other type.
  double getFOV(int type) const;
  void setFOV(double radians) { m_FOV = radians; }
  void getRADec(double& ra, double& dec) const;
  void setRADec(double ra, double dec);
  // The point looked at (m_LookPoint).
  Vec3D getLookVector() const { return m_LookPoint; }
  int getMajorMode() const { return m_MajorMode; }
  bool isSpaceflightMajorMode() const { return m_MajorMode == kSpaceflight; }
  void setMajorMode(int mode) { m_MajorMode = mode; }
  // 2 for the bound idiom, 3 for the others.
  int getMajorModeForIdiom() const { return m_Idiom == kBound ? kPlanetarium : kSpaceflight; }
  bool isSlewing() const { return m_Slewing; }
  int64_t getIdiom() const { return m_Idiom; }
  // The idiom is the one asked and its bit of the allowed mask is set.
  bool isHover() const;
  bool isFreeflight() const;
  bool isFixed() const;
  bool isShadow() const;
  bool isBound() const { return m_Idiom == kBound; }
  void setAllowedIdioms(int64_t mask) { m_AllowedIdioms = mask; }
  int64_t getAllowedIdioms() const { return m_AllowedIdioms; }
  // Bound: 0 in chart mode (flag 97), else 2; any spaceflight idiom: 1.
  int64_t getFrameOfReference() const;
  const std::string& getTargetName() const { return m_TargetBodyName; }
  OVSceneBody getTargetBody() const { return m_TargetBody; }
  double getHoverScale() const { return m_HoverScale; }
  void setHoverScale(double scale) { m_HoverScale = scale; }
  double getHoverDistance() const { return m_HoverDistance; }

  Vec3D getWorldLocation() const { return m_WorldLocation; }
  // In the bound idiom with a target body, first moves to the body.
  Vec3D refreshWorldLocation();
  void setWorldLocation(double x, double y, double z) { m_WorldLocation = {x, y, z}; }
  // The target's position plus the shadow offset (also stored) when a target
  // body is held; the stored location otherwise.
  Vec3D getShadowWorldLocation();

  // With no point only marks the look point invalid; with one, looks at it
  // from the eye point.
  void setLookPoint(const Vec3D* point);
  bool isLookPointValid() const { return m_LookPointValid; }
  OVQuaternion getOrientation() const { return m_Orientation; }

  // Stores the look angle: the azimuth reduced into [0, 2 pi), the
  // elevation unless it is -100 or less (then the stored one stays).
  void setLookangle(int64_t aimProvider, double azimuth, double elevation);
  int64_t getAimProvider() const { return m_AimProvider; }
  void addLookangleDelta(double deltaAz, double deltaEl);
  void setLookangleDeltas(double deltaAz, double deltaEl);
  void foldLookangleDeltas();
  // The look angle with the pending deltas (mirrored for the augmented
  // reality split view). With a target name, a hover idiom and a place for
  // it, also fills the hover target.
  void getLookangle(const std::string* targetName, double& azimuth, double& elevation, OVHoverTarget* hover);
  // The stored angles without deltas.
  double getStoredAzimuth() const { return m_LookAzimuth; }
  double getStoredElevation() const { return m_LookElevation; }

  // Spaceflight placements. setHover answers whether the body was found;
  // setFixedParameters and setShadowParameters need a body the scene knows
  // (their callers look it up first).
  bool setHover(const std::string& targetName, bool turnOnNow, double baseDistance, double scale);
  void setIdiom(int64_t idiom);
  void setFixedParameters(const std::string& targetName, const Vec3D& offset);
  void setShadowParameters(const std::string& targetName, const Vec3D& offset);
  void setHomeBody(OVSceneBody body);

  // Starts a slew of `length` updates towards the direction; a final field
  // of view of 0 or less means no zoom. "slewStart" and "slewDone" carry no
  // user info; their object points at the dictionary {"centerContext":
  // context} (a const ov::Dict*, valid while they are delivered).
  void beginSlew(const Vec3D& direction, int64_t length, int32_t context, double finalFOV);
  // One update of the running slew; without one, the spin about the vertical.
  void stepSlew();
  int64_t getSlewCount() const { return m_SlewCount; }
  int64_t getSlewLength() const { return m_SlewLength; }
  double getSlewFinalFOV() const { return m_SlewFinalFOV; }

 private:
  double m_FOV = kDefaultFOV;
  int32_t m_SlewContext = 0;
  // {"centerContext": m_SlewContext}: the object of the slew's notifications.
  ov::Dict m_SlewContextObject;
  OVQuaternion m_Orientation;
  double m_SpinRate = 0;
  bool m_Slewing = false;
  bool m_LookPointValid = false;
  Vec3D m_LookPoint;
  Vec3D m_EyePoint;
  Vec3D m_EyeOffset;
  double m_LookRA = 0, m_LookDec = 0;
  int32_t m_MajorMode = kPlanetarium;
  double m_LookAzimuth = 0;
  double m_LookElevation = 0;
  double m_AzimuthDelta = 0, m_ElevationDelta = 0;
  double m_HoverDistance = 0;
  double m_SlewFinalFOV = 0;
  int64_t m_AllowedIdioms = 15;
  double m_HoverScale = 1.0;
  double m_HoverBaseDistance = 0;
  int64_t m_SlewLength = 0;
  int64_t m_SlewCount = 0;
  OVQuaternion m_SlewStart{0, 0, 0, 0}, m_SlewEnd{0, 0, 0, 0}, m_SlewCurrent{0, 0, 0, 0};
  std::string m_TargetBodyName;
  OVSceneBody m_TargetBody;
  Vec3D m_WorldLocation;
  Vec3D m_TargetOffset;
  int64_t m_Idiom = kBound;
  int64_t m_AimProvider = 0;
  mutable int64_t m_FrameOfReference = kLocalHorizon;
  Vec3D m_LookVector;
};
