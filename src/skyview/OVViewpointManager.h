#pragma once
// The owner of the viewpoints and the one place through which the rest of
// the program aims the camera: it turns object coordinates into look angles
// for the viewpoint's frame of reference, chooses between an instant aim and
// a slew, keeps the lock on an object, places the camera in the solar system
// and answers the aiming notifications of the menus, lists and panes.
// Creating it registers it as the provider of OVViewpointQueries and
// OVViewpointActions, through which the core reaches it.
//
// Viewpoints: 0 main, 1 spare at the world origin, 2 picture-in-picture;
// -1 in any call means the current one. Angles are radians, 2 pi in azimuth
// arithmetic the single-precision 6.2831854820251465. Positions are scene
// coordinates (millions of km, y up). Main thread only.
//
// Where two operations share a name in the shape this class follows, the
// second word tells them apart: setLookangle (azimuth and elevation with an
// aim provider), setLookangleAimPoint (a point), setLookangleAzimuth (notes
// the angle and the look point only); aimAt (azimuth and elevation),
// aimAtAzEl (the same with a context object), aimAtRADec (right ascension
// and declination, of date or J2000 by the place's type); getLookangleHeading, getLookangleRADec,
// getLookangleFrame and getLookangleTarget.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "catalogue/ObjectRecord.h"
#include "core/OVViewpointActions.h"
#include "core/RaDec.h"
#include "core/OVViewpointQueries.h"
#include "platform/foundation/NotificationCenter.h"
#include "skyview/OVLockObject.h"
#include "skyview/OVViewpointNew.h"

struct Visual;

class OVViewpointManager {
 public:
  static constexpr int32_t kMainViewpointID = 0;
  static constexpr int32_t kSpareViewpointID = 1;
  static constexpr int32_t kPickPIPViewpointID = 2;
  static constexpr int32_t kCurrentViewpoint = -1;
  // Slew lengths in updates.
  static constexpr int64_t kAzElSlewLength = 100;
  static constexpr int64_t kVectorSlewLength = 150;
  // The picture-in-picture framebuffer before the picture-in-picture
  // manager says otherwise (pixels).
  static constexpr int kDefaultPIPSize = 350;

  static OVViewpointManager& getObject();
  // Whether a record's position is of date (bodies, meteor radiants, records
  // marked "ofDate") rather than J2000 catalogue coordinates.
  static bool isOfDate(const ov::Dict& record);
  // Tests: forget the instance (and its registration).
  static void resetForTesting();

  OVViewpointManager();
  ~OVViewpointManager();
  OVViewpointManager(const OVViewpointManager&) = delete;
  OVViewpointManager& operator=(const OVViewpointManager&) = delete;

  // Hooks the sky view fills. The momentum stop runs at every aim (nothing
  // without a sky view); the picture-in-picture size comes from the
  // picture-in-picture manager (350 x 350 without one).
  void setMomentumStop(std::function<void()> stop);
  void setPIPFrameBufferSize(std::function<void(int& width, int& height)> size);
  void getPIPFrameBufferSize(int& width, int& height) const;

  // ---------------------------------------------------------- viewpoints
  // The record, or nullptr for an identifier without one.
  OVViewpointNew* getViewpoint(int32_t viewpointID);
  int32_t getMainViewpointID() const { return kMainViewpointID; }
  int32_t getPickPIPViewpointID() const { return kPickPIPViewpointID; }
  int32_t getCurrentViewpointID(int unused) const { return m_CurrentViewpointID; }
  void setCurrentViewpointID(int32_t viewpointID) { m_CurrentViewpointID = viewpointID; }
  // The record of the view drawn last (the sky view registers each one).
  Visual* getCurrentVisual() const { return m_CurrentVisual; }
  void setCurrentVisual(Visual* visual) { m_CurrentVisual = visual; }

  // -------------------------------------------------------- field of view
  // Radians for type 2, degrees for any other; -1 without the viewpoint.
  double getFOV(int32_t viewpointID, int type);
  // Degrees for type 2, radians for any other; nothing without the viewpoint.
  void setFOV(int32_t viewpointID, int type, double fov);
  // The main view's field of view, and the picture-in-picture's scaled from
  // it by the two heights (left alone while there is no drawable).
  void setMainViewpointFOV(double radians);

  // ---------------------------------------------------------- look angles
  // With flag 144 (compass heading only) the viewpoint keeps its elevation.
  void setLookangle(int32_t viewpointID, double az, double el, int64_t aimProvider);
  void setLookangleAimPoint(int32_t viewpointID, const Vec3D& point, int64_t aimProvider);
  void setLookangles(int32_t viewpointID, double azimuth, double elevation);
  // Notes the angle and sets the look point; the look angle stays.
  void setLookangleAzimuth(int32_t viewpointID, double azimuth, double elevation);
  // Notes the horizontal angle of (ra, dec) and keeps ra and dec in the
  // current viewpoint.
  void setLookangleRA(double ra, double dec);
  // Pending look-angle changes of the main and picture-in-picture views
  // together, and of one view.
  void addToLookangleAzElForMainDisplay(double deltaAz, double deltaEl);
  void setMainLookangleDeltasAzEl(double deltaAz, double deltaEl);
  void resetAndAddLookangleDeltasAzElForMainDisplay();
  void addToLookangleAzEl(int32_t viewpointID, double deltaAz, double deltaEl);
  void setLookangleDeltasAzEl(int32_t viewpointID, double deltaAz, double deltaEl);
  void resetAndAddLookangleDeltasAzEl(int32_t viewpointID);
  // The look angle with its pending deltas, in the viewpoint's frame.
  void getAzimuth(int32_t viewpointID, double& azimuth, double& elevation);
  // Heading (the azimuth in the local-horizon frame, else 2 pi minus it)
  // and altitude.
  void getLookangleHeading(int32_t viewpointID, double& heading, double& altitude);
  // The look direction as azimuth and elevation on the Earth and as right
  // ascension and declination of date, whatever the frame of reference. In
  // the ecliptic frame the azimuth and elevation are the clockwise ecliptic
  // longitude and the latitude.
  void getLookangleRADec(int32_t viewpointID, double& azimuth, double& elevation, double& ra, double& dec);
  // The right ascension and declination of date of the look direction,
  // pending deltas included, in every frame of reference.
  void getRADecNew(int32_t viewpointID, double& ra, double& dec);
  // The viewpoint's look angle, filling the hover target for a hover view
  // with a target name; false without the viewpoint.
  bool getLookangleFrame(int32_t viewpointID, const std::string* targetName, double& az, double& el,
                         OVHoverTarget* hover);
  // The same for the frame builder: idioms 2, 3 and 6 as above; the others
  // use the given target name or the viewpoint's own and answer false when
  // there is none.
  bool getLookangleTarget(int32_t viewpointID, const std::string* targetName, double& az, double& el,
                          OVHoverTarget* hover);
  // The angle noted by compass updates and setLookangleAzimuth.
  void getAzimuthElevation(double& azimuth, double& elevation) const;
  // Notes the main view's look point as an angle (on compass updates).
  void updateAzEl();

  // ---------------------------------------------------- frames and idioms
  int64_t getVisualFrameOfReference(int32_t viewpointID);
  bool isVisRefCelestialEquator(int32_t viewpointID);
  bool isVisRefEcliptic(int32_t viewpointID);
  bool isVisRefLocalHorizon(int32_t viewpointID);
  int64_t getViewpointIdiom(int32_t viewpointID);
  bool isHoverMode(int32_t viewpointID);
  bool isShadowMode(int32_t viewpointID);
  bool isFreeflightMode(int32_t viewpointID);
  bool isSpaceflightFixedMode(int32_t viewpointID);
  bool isBoundMode(int32_t viewpointID);
  // Not bound to the Earth; -1 means the main view here.
  bool isSpaceflight(int32_t viewpointID);
  // Also sets the major mode (2 bound, 3 otherwise) and posts "changeViewpointIdiom".
  void setViewpointIdiom(int32_t viewpointID, int64_t idiom);
  void setAllowedViewpointIdioms(int32_t viewpointID, int64_t mask);
  // Posts "majorModeChanged" with {"majorMode": mode}.
  void setMajorMode(int32_t viewpointID, int mode);

  // ------------------------------------------------ spaceflight placement
  void setHoverParameters(int32_t viewpointID, const std::string& targetName, double distanceToHoverTarget,
                          double scale, bool turnOnNow);
  // The body must exist in the scene (the caller looks it up first).
  void setFixedParameters(int32_t viewpointID, const std::string& targetName, double x, double y, double z);
  void setShadowParameters(int32_t viewpointID, const std::string& targetName, double x, double y, double z);
  void setFreeflightParameters(int32_t viewpointID, double x, double y, double z, bool turnOnNow);
  void setHoverScale(double scale);
  double getHoverScale();
  std::string getCurrentTargetName();
  // The camera's world position, first moved onto its body when bound.
  void getWorldLocation(int32_t viewpointID, double& x, double& y, double& z);
  // The stored position without that refresh.
  Vec3D getStoredWorldLocation(int32_t viewpointID);
  void setWorldLocation(int32_t viewpointID, double x, double y, double z);
  void getShadowWorldLocation(int32_t viewpointID, double& x, double& y, double& z);
  // Stands the viewpoint on the Earth and binds the main view to it.
  void setViewpointLocationToHomeWorld(int32_t viewpointID);
  void moveEyepointHome();

  // ------------------------------------------------------------- aiming
  // An aim at a look angle of the viewpoint's frame: a slew with flag 70,
  // else an instant turn (with a field of view of 0 or less kept).
  void aimAt(int context, double az, double el, double fov, bool showSpinner);
  void aimAtAzEl(const void* contextObject, int context, double az, double el, double fov, bool showSpinner);
  // An aim at a place of date, converted for the main view's frame of
  // reference.
  void aimAtRADec(const void* contextObject, int context, OfDateRaDec place, double fov, bool showSpinner,
                  bool removeDialogsIfNeeded);
  // The same for a catalogue place (J2000), precessed to the engine's date.
  void aimAtRADec(const void* contextObject, int context, J2000RaDec place, double fov, bool showSpinner,
                  bool removeDialogsIfNeeded);
  // Turns the current viewpoint at once (single precision, as the aims give it).
  void aim(float az, float el);
  // Centres a body of the solar system (nothing without a name).
  void aimAtSolarSystemObjectWithName(const std::optional<std::string>& name, double fov);
  void centerSETITargets();
  // The direction of a body from the main view's camera in spaceflight.
  void getCoordsOfSolarSystemObjectsInSpaceflightMode(const std::string& name, double& ra, double& dec);

  // ------------------------------------------------------- slew and lock
  void slew(double az, double el, double finalFOV, int32_t context);
  void slewToVector(const Vec3D& direction, double finalFOV, int32_t context);
  bool isSlewing();
  // One slew update of the current viewpoint.
  bool updateSlew();
  bool lockOnObject(const ObjectRecord& record, int32_t viewpointID);
  void unlockFromObject(int32_t viewpointID);
  bool isLockedOnObject(int32_t viewpointID) const { return m_LockedOnObject; }
  const std::string& getLockedObject() const { return m_LockedObject; }
  bool lockOnCurrentObject();
  // Re-aims the view at the locked object (the frame builder calls it while
  // the lock holds); nothing when the object's position is not known.
  void aimAtLockedObject();
  OVLockObject& getLockObject() { return *m_LockObject; }
  // Clears the lock without notifying.
  void freeFlightMode();
  // Kept for the sky view's notifications; they do nothing.
  void slewingStatus(int status) {}
  void changeTarget(int direction) {}
  void jumpAway(double factor) {}

  void handleNotifications(const ov::Notification& notification);

 private:
  OVViewpointNew& requireViewpoint(int32_t viewpointID);
  void postDismissDialogs();

  // The last catalogue position precessed, and for which date.
  struct Precessed {
    double jd = 0;
    J2000RaDec place;
    OfDateRaDec ofDate;
  };

  double m_Elevation = 0, m_Azimuth = 0;
  bool m_LockedOnObject = false;
  std::string m_LockedObject;
  std::unique_ptr<OVLockObject> m_LockObject;
  int32_t m_CurrentViewpointID = kMainViewpointID;
  Visual* m_CurrentVisual = nullptr;
  std::unordered_map<int32_t, std::unique_ptr<OVViewpointNew>> m_Viewpoints;
  Precessed m_LastPrecessed;
  std::function<void()> m_MomentumStop;
  std::function<void(int&, int&)> m_PIPSize;
  std::shared_ptr<OVViewpointQueries> m_Queries;
  std::shared_ptr<OVViewpointActions> m_Actions;
  ov::ObserverToken m_Observer;
};
