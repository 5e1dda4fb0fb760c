#include "skyview/OVViewpointManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "astro/OVAstroLib.h"
#include "astro/OVAstroTransforms.h"
#include "astro/OVPrecession.h"
#include "astro/OVSolarSystemQueries.h"
#include "astro/OVUtilsAngle.h"
#include "astro/Units.h"
#include "catalogue/PlanetsAndMoonsTable.h"
#include "catalogue/SkyObject.h"
#include "core/OVError.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVPrefsManager.h"
#include "core/OVSounds.h"
#include "core/OVState.h"
#include "core/OVUtilsUI.h"
#include "core/OVViewpointActions.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "skyview/OVTelescopeArrayStatus.h"

namespace {

// Never destroyed at exit: its destructor unregisters from interfaces whose
// own statics may already be gone by then. Tests reset it.
using ViewpointManagerInstance = ov::Singleton<OVViewpointManager, ov::AtExit::Keep>;

constexpr double kTwoPi = OVViewpointNew::kTwoPi;
// The fixed obliquity of equatorialToEcliptic.
constexpr double kCosObliquity = 0.9174640774726868;
constexpr double kSinObliquity = 0.39781802892684937;
// Fields of view of the aiming notifications.
constexpr double kSolarSystemFOV = 0.6981317007977318;  // 40 degrees
constexpr double kDSOFOV = 0.04363323129985824;         // 2.5 degrees
constexpr double kSETIFOV = 0.06981316953897476;        // 4 degrees
constexpr int kCenterContext = 2;

std::string lowerCased(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

ov::NotificationCenter& center() { return ov::NotificationCenter::defaultCenter(); }

// The inverse of equatorialToEcliptic: a clockwise ecliptic longitude and a
// latitude back to right ascension and declination, same fixed obliquity.
void clockwiseEclipticToEquatorial(double longitude, double latitude, double& ra, double& dec) {
  const double lambda = kTwoPi - longitude;
  dec = std::asin(std::clamp(std::sin(latitude) * kCosObliquity + std::cos(latitude) * kSinObliquity * std::sin(lambda),
                             -1.0, 1.0));
  ra = std::atan2(std::sin(lambda) * kCosObliquity - std::tan(latitude) * kSinObliquity, std::cos(lambda));
  if (ra < 0) ra += kTwoPi;
}

void unpack(const Vec3D& v, double& x, double& y, double& z) {
  x = v.x;
  y = v.y;
  z = v.z;
}

float floatOf(const ov::Dict& d, const char* key) {
  const ov::Value* v = ov::find(d, key);
  return v ? static_cast<float>(v->toDouble()) : 0.0f;
}

// The late-bound face the core and the engine reach the manager through.
class ViewpointQueries final : public OVViewpointQueries {
 public:
  explicit ViewpointQueries(OVViewpointManager& m) : m_Manager(m) {}
  bool hasCurrentViewpoint() const override { return m_Manager.getViewpoint(-1) != nullptr; }
  int currentMajorMode() const override {
    OVViewpointNew* v = m_Manager.getViewpoint(-1);
    return v ? v->getMajorMode() : OVViewpointNew::kPlanetarium;
  }
  bool isLockedOnObject() const override { return m_Manager.isLockedOnObject(0); }
  bool currentLookAngle(double& az, double& el, double& fov) const override {
    if (!m_Manager.getViewpoint(-1)) return false;
    m_Manager.getAzimuth(-1, az, el);
    fov = m_Manager.getFOV(-1, 2);
    return true;
  }
  bool mainRADec(double& ra, double& dec) const override {
    if (!m_Manager.getViewpoint(0)) return false;
    m_Manager.getRADecNew(0, ra, dec);
    return true;
  }
  bool mainHeading(double& heading, double& altitude) const override {
    if (!m_Manager.getViewpoint(0)) return false;
    m_Manager.getLookangleHeading(0, heading, altitude);
    return true;
  }
  bool mainFieldOfView(double& fov) const override {
    if (!m_Manager.getViewpoint(0)) return false;
    fov = m_Manager.getFOV(0, 2);
    return true;
  }

 private:
  OVViewpointManager& m_Manager;
};

// What the core asks the manager to do: the start-up aims, a command URL's
// aim (J2000 coordinates) and the way home.
class ViewpointActions final : public OVViewpointActions {
 public:
  explicit ViewpointActions(OVViewpointManager& m) : m_Manager(m) {}
  void aimAtLookAngle(int context, double az, double el, double fov, bool showSpinner) override {
    m_Manager.aimAt(context, az, el, fov, showSpinner);
  }
  void aimAtRADec(int context, J2000RaDec place, double fov, bool showSpinner, bool removeDialogsIfNeeded) override {
    m_Manager.aimAtRADec(nullptr, context, place, fov, showSpinner, removeDialogsIfNeeded);
  }
  void moveEyepointHome() override { m_Manager.moveEyepointHome(); }

 private:
  OVViewpointManager& m_Manager;
};

}  // namespace

// ====================================================================== life

bool OVViewpointManager::isOfDate(const ov::Dict& record) { return SkyObject::isOfDate(record); }

OVViewpointManager& OVViewpointManager::getObject() { return ViewpointManagerInstance::get(); }

void OVViewpointManager::resetForTesting() { ViewpointManagerInstance::reset(); }

OVViewpointManager::OVViewpointManager() : m_LockObject(std::make_unique<OVLockObject>()) {
  m_LockObject->setSolarSystemObjectLock("moon", static_cast<int32_t>(OVObjectID::kMoon));
  m_Viewpoints.max_load_factor(1.0f);
  m_Viewpoints[kMainViewpointID] = std::make_unique<OVViewpointNew>();
  m_Viewpoints[kPickPIPViewpointID] = std::make_unique<OVViewpointNew>();
  m_CurrentViewpointID = kMainViewpointID;
  auto spare = std::make_unique<OVViewpointNew>();
  spare->setWorldLocation(0, 0, 0);
  spare->setAllowedIdioms(15);
  m_Viewpoints[kSpareViewpointID] = std::move(spare);

  namespace N = OVNotificationName;
  m_Observer.observe(
      {N::lookangleChangedByCompass, N::centerSolarSystemObject, N::aimAtDSO, N::testSomethingA, N::aimLookangle,
       N::aimRADecl, N::unlockFromTarget, N::lockTarget, N::slewStart, N::slewDone, N::turnOnCompass, N::centerSETI},
      [this](const ov::Notification& n) { handleNotifications(n); });
  m_Queries = std::make_shared<ViewpointQueries>(*this);
  OVViewpointQueries::registerProvider(m_Queries);
  m_Actions = std::make_shared<ViewpointActions>(*this);
  OVViewpointActions::registerProvider(m_Actions);
}

OVViewpointManager::~OVViewpointManager() {
  m_Observer.reset();
  if (&OVViewpointQueries::get() == m_Queries.get()) OVViewpointQueries::registerProvider(nullptr);
  if (&OVViewpointActions::get() == m_Actions.get()) OVViewpointActions::registerProvider(nullptr);
}

void OVViewpointManager::setMomentumStop(std::function<void()> stop) { m_MomentumStop = std::move(stop); }

void OVViewpointManager::setPIPFrameBufferSize(std::function<void(int&, int&)> size) { m_PIPSize = std::move(size); }

void OVViewpointManager::getPIPFrameBufferSize(int& width, int& height) const {
  width = height = kDefaultPIPSize;
  if (m_PIPSize) m_PIPSize(width, height);
}

// ================================================================ viewpoints

OVViewpointNew* OVViewpointManager::getViewpoint(int32_t viewpointID) {
  if (viewpointID == kCurrentViewpoint) {
    OV_ASSERT(m_CurrentViewpointID >= 0);
    viewpointID = m_CurrentViewpointID;
  }
  auto it = m_Viewpoints.find(viewpointID);
  return it == m_Viewpoints.end() ? nullptr : it->second.get();
}

OVViewpointNew& OVViewpointManager::requireViewpoint(int32_t viewpointID) {
  OVViewpointNew* viewpoint = getViewpoint(viewpointID);
  OV_ASSERT(viewpoint);
  return *viewpoint;
}

// ============================================================ field of view

double OVViewpointManager::getFOV(int32_t viewpointID, int type) {
  OVViewpointNew* v = getViewpoint(viewpointID);
  return v ? v->getFOV(type) : -1;
}

void OVViewpointManager::setFOV(int32_t viewpointID, int type, double fov) {
  if (OVViewpointNew* v = getViewpoint(viewpointID)) v->setFOV(type == 2 ? fov / kDegreesPerRadian : fov);
}

void OVViewpointManager::setMainViewpointFOV(double radians) {
  OVViewpointNew* mainViewpoint = getViewpoint(kMainViewpointID);
  OVViewpointNew* pickViewpoint = getViewpoint(kPickPIPViewpointID);
  OV_ASSERT(mainViewpoint);
  OV_ASSERT(pickViewpoint);
  int widthPIP = 0, heightPIP = 0;
  getPIPFrameBufferSize(widthPIP, heightPIP);
  OV_ASSERT(heightPIP != 0);
  if (heightPIP < 0) return;
  mainViewpoint->setFOV(radians);
  int renderWidth = 0, renderHeight = 0;
  OVUtilsUI::getGLRenderbuffSize(renderWidth, renderHeight);
  // Without a drawable there is nothing to scale by.
  if (renderHeight <= 0) return;
  pickViewpoint->setFOV(static_cast<double>(heightPIP) / renderHeight * radians * 0.5);
}

// ============================================================== look angles

void OVViewpointManager::setLookangle(int32_t viewpointID, double az, double el, int64_t aimProvider) {
  OVViewpointNew& viewpoint = requireViewpoint(viewpointID);
  if (OVPrefs::getObject().isOn(OVPrefFlag::CompassHeadingOnly)) el = -100;
  viewpoint.setLookangle(aimProvider, az, el);
}

void OVViewpointManager::setLookangleAimPoint(int32_t viewpointID, const Vec3D& p, int64_t aimProvider) {  // offered
  double r = 0, azimuth = 0, elevation = 0;
  xyzToRADec(r, azimuth, &elevation, p.x, -p.z, p.y);
  setLookangle(viewpointID, azimuth, elevation, aimProvider);
}

void OVViewpointManager::setLookangles(int32_t viewpointID, double azimuth, double elevation) {
  requireViewpoint(viewpointID).setLookangle(OVViewpointNew::kAimProviderLookangles, azimuth, elevation);
}

void OVViewpointManager::setLookangleAzimuth(int32_t viewpointID, double azimuth, double elevation) {
  m_Azimuth = azimuth;
  m_Elevation = elevation;
  Vec3D p;
  sphericalToXYZ(p.x, p.y, p.z, azimuth, elevation, kSkySphereRadius);
  requireViewpoint(viewpointID).setLookPoint(&p);
}

void OVViewpointManager::setLookangleRA(double ra, double dec) {  // offered
  OVUtilsAngle::getAzEl(ra, dec, m_Azimuth, m_Elevation, getSkyLST(), currentObserver().latitude);
  OVViewpointNew& viewpoint = requireViewpoint(kCurrentViewpoint);
  Vec3D p;
  sphericalToXYZ(p.x, p.y, p.z, m_Azimuth, m_Elevation, kSkySphereRadius);
  viewpoint.setLookPoint(&p);
  viewpoint.setRADec(ra, dec);
}

void OVViewpointManager::addToLookangleAzElForMainDisplay(double deltaAz, double deltaEl) {
  addToLookangleAzEl(kMainViewpointID, deltaAz, deltaEl);
  addToLookangleAzEl(kPickPIPViewpointID, deltaAz, deltaEl);
}

void OVViewpointManager::setMainLookangleDeltasAzEl(double deltaAz, double deltaEl) {
  setLookangleDeltasAzEl(kMainViewpointID, deltaAz, deltaEl);
  setLookangleDeltasAzEl(kPickPIPViewpointID, deltaAz, deltaEl);
}

void OVViewpointManager::resetAndAddLookangleDeltasAzElForMainDisplay() {
  resetAndAddLookangleDeltasAzEl(kMainViewpointID);
  resetAndAddLookangleDeltasAzEl(kPickPIPViewpointID);
}

void OVViewpointManager::addToLookangleAzEl(int32_t viewpointID, double deltaAz, double deltaEl) {
  requireViewpoint(viewpointID).addLookangleDelta(deltaAz, deltaEl);
}

void OVViewpointManager::setLookangleDeltasAzEl(int32_t viewpointID, double deltaAz, double deltaEl) {
  requireViewpoint(viewpointID).setLookangleDeltas(deltaAz, deltaEl);
}

void OVViewpointManager::resetAndAddLookangleDeltasAzEl(int32_t viewpointID) {
  requireViewpoint(viewpointID).foldLookangleDeltas();
}

void OVViewpointManager::getAzimuth(int32_t viewpointID, double& azimuth, double& elevation) {
  if (OVViewpointNew* v = getViewpoint(viewpointID)) v->getLookangle(nullptr, azimuth, elevation, nullptr);
}

void OVViewpointManager::getLookangleHeading(int32_t viewpointID, double& heading, double& altitude) {
  double azimuth = 0, elevation = 0;
  getAzimuth(viewpointID, azimuth, elevation);
  altitude = elevation;
  if (isVisRefLocalHorizon(viewpointID)) {
    heading = azimuth;
    return;
  }
  heading = kTwoPi - azimuth;
  if (heading < 0)
    heading += kTwoPi;
  else if (heading > kTwoPi)
    heading -= kTwoPi;
}

void OVViewpointManager::getLookangleRADec(int32_t viewpointID, double& azimuth, double& elevation, double& ra,
                                           double& dec) {
  double heading = 0, altitude = 0;
  getLookangleHeading(viewpointID, heading, altitude);
  switch (getVisualFrameOfReference(viewpointID)) {
    case OVViewpointNew::kLocalHorizon:
      azimuth = heading;
      elevation = altitude;
      OVUtilsAngle::getRADec(azimuth, elevation, ra, dec, getSkyLST(), currentObserver().latitude);
      break;
    case OVViewpointNew::kCelestialEquator:
      ra = heading;
      dec = altitude;
      OVUtilsAngle::getAzEl(ra, dec, azimuth, elevation, getSkyLST(), currentObserver().latitude);
      break;
    default:
      azimuth = kTwoPi - heading;
      elevation = altitude;
      clockwiseEclipticToEquatorial(azimuth, elevation, ra, dec);
      break;
  }
}

void OVViewpointManager::getRADecNew(int32_t viewpointID, double& ra, double& dec) {
  double azimuth = 0, elevation = 0;
  getLookangleRADec(viewpointID, azimuth, elevation, ra, dec);
}

bool OVViewpointManager::getLookangleFrame(int32_t viewpointID, const std::string* targetName, double& az, double& el,
                                           OVHoverTarget* hover) {
  OVViewpointNew* v = getViewpoint(viewpointID);
  if (!v) return false;
  v->getLookangle(targetName, az, el, hover);
  return true;
}

bool OVViewpointManager::getLookangleTarget(int32_t viewpointID, const std::string* targetName, double& az, double& el,
                                            OVHoverTarget* hover) {
  OVViewpointNew* v = getViewpoint(viewpointID);
  if (!v) return false;
  const int64_t idiom = v->getIdiom();
  if (idiom == OVViewpointNew::kFreeflight || idiom == OVViewpointNew::kShadow || idiom == OVViewpointNew::kBound) {
    getLookangleFrame(viewpointID, targetName, az, el, hover);
    return true;
  }
  const std::string& name = targetName ? *targetName : v->getTargetName();
  if (name.empty()) return false;
  return getLookangleFrame(viewpointID, &name, az, el, hover);
}

void OVViewpointManager::getAzimuthElevation(double& azimuth, double& elevation) const {  // offered
  azimuth = m_Azimuth;
  elevation = m_Elevation;
}

void OVViewpointManager::updateAzEl() {
  OVViewpointNew* main = getMainViewpoint();
  if (!main) main = getViewpoint(kMainViewpointID);
  const Vec3D p = main->getLookVector();
  double r = 0, alpha = 0, delta = 0;
  xyzToRADec(r, alpha, &delta, p.x, p.z, -p.y);
  m_Elevation = (delta > 0 && delta < 0.017453292519943295) ? 0 : -delta;
  m_Azimuth = alpha < 0 ? alpha + 6.283185307 : alpha;
}

// ======================================================== frames and idioms

int64_t OVViewpointManager::getVisualFrameOfReference(int32_t viewpointID) {
  OVViewpointNew* v = getViewpoint(viewpointID);
  return v ? v->getFrameOfReference() : OVViewpointNew::kLocalHorizon;
}

bool OVViewpointManager::isVisRefCelestialEquator(int32_t viewpointID) {  // offered
  return getVisualFrameOfReference(viewpointID) == OVViewpointNew::kCelestialEquator;
}

bool OVViewpointManager::isVisRefEcliptic(int32_t viewpointID) {  // offered
  return getVisualFrameOfReference(viewpointID) == OVViewpointNew::kEcliptic;
}

bool OVViewpointManager::isVisRefLocalHorizon(int32_t viewpointID) {
  return getVisualFrameOfReference(viewpointID) == OVViewpointNew::kLocalHorizon;
}

int64_t OVViewpointManager::getViewpointIdiom(int32_t viewpointID) { return requireViewpoint(viewpointID).getIdiom(); }

bool OVViewpointManager::isHoverMode(int32_t viewpointID) { return requireViewpoint(viewpointID).isHover(); }
bool OVViewpointManager::isShadowMode(int32_t viewpointID) { return requireViewpoint(viewpointID).isShadow(); }
bool OVViewpointManager::isSpaceflightFixedMode(int32_t viewpointID) { return requireViewpoint(viewpointID).isFixed(); }
bool OVViewpointManager::isBoundMode(int32_t viewpointID) {  // offered
  return requireViewpoint(viewpointID).isBound();
}

bool OVViewpointManager::isFreeflightMode(int32_t viewpointID) {
  OVViewpointNew* v = getViewpoint(viewpointID);
  return v && v->isFreeflight();
}

bool OVViewpointManager::isSpaceflight(int32_t viewpointID) {
  OVViewpointNew* v = getViewpoint(viewpointID == kCurrentViewpoint ? kMainViewpointID : viewpointID);
  return v && v->getIdiom() != OVViewpointNew::kBound;
}

void OVViewpointManager::setViewpointIdiom(int32_t viewpointID, int64_t idiom) {
  requireViewpoint(viewpointID).setIdiom(idiom);
  setMajorMode(viewpointID,
               idiom == OVViewpointNew::kBound ? OVViewpointNew::kPlanetarium : OVViewpointNew::kSpaceflight);
  center().post(OVNotificationName::changeViewpointIdiom);
}

void OVViewpointManager::setAllowedViewpointIdioms(int32_t viewpointID, int64_t mask) {  // offered
  requireViewpoint(viewpointID).setAllowedIdioms(mask);
}

void OVViewpointManager::setMajorMode(int32_t viewpointID, int mode) {
  requireViewpoint(viewpointID).setMajorMode(mode);
  center().post(OVNotificationName::majorModeChanged, ov::Dict{{OVNotificationKey::majorMode, mode}});
}

// ==================================================== spaceflight placement

void OVViewpointManager::setHoverParameters(int32_t viewpointID, const std::string& targetName,
                                            double distanceToHoverTarget, double scale, bool turnOnNow) {
  requireViewpoint(viewpointID).setHover(targetName, turnOnNow, distanceToHoverTarget, scale);
  if (turnOnNow) setMajorMode(viewpointID, OVViewpointNew::kSpaceflight);
  setViewpointIdiom(viewpointID, OVViewpointNew::kHover);
}

void OVViewpointManager::setFixedParameters(int32_t viewpointID, const std::string& targetName, double x, double y,
                                            double z) {
  requireViewpoint(viewpointID).setFixedParameters(targetName, Vec3D{x, y, z});
  setMajorMode(viewpointID, OVViewpointNew::kSpaceflight);
  setViewpointIdiom(viewpointID, OVViewpointNew::kFixed);
}

void OVViewpointManager::setShadowParameters(int32_t viewpointID, const std::string& targetName, double x, double y,
                                             double z) {
  requireViewpoint(viewpointID).setShadowParameters(targetName, Vec3D{x, y, z});
  setMajorMode(viewpointID, OVViewpointNew::kSpaceflight);
  setViewpointIdiom(viewpointID, OVViewpointNew::kShadow);
}

void OVViewpointManager::setFreeflightParameters(int32_t viewpointID, double x, double y, double z, bool turnOnNow) {
  requireViewpoint(viewpointID).setWorldLocation(x, y, z);
  if (turnOnNow) setViewpointIdiom(viewpointID, OVViewpointNew::kFreeflight);
}

void OVViewpointManager::setHoverScale(double scale) { requireViewpoint(kMainViewpointID).setHoverScale(scale); }

double OVViewpointManager::getHoverScale() { return requireViewpoint(kMainViewpointID).getHoverScale(); }

std::string OVViewpointManager::getCurrentTargetName() { return requireViewpoint(kMainViewpointID).getTargetName(); }

void OVViewpointManager::getWorldLocation(int32_t viewpointID, double& x, double& y, double& z) {
  unpack(requireViewpoint(viewpointID).refreshWorldLocation(), x, y, z);
}

Vec3D OVViewpointManager::getStoredWorldLocation(int32_t viewpointID) {  // offered
  return requireViewpoint(viewpointID).getWorldLocation();
}

void OVViewpointManager::setWorldLocation(int32_t viewpointID, double x, double y, double z) {
  requireViewpoint(viewpointID).setWorldLocation(x, y, z);
}

void OVViewpointManager::getShadowWorldLocation(int32_t viewpointID, double& x, double& y, double& z) {
  unpack(requireViewpoint(viewpointID).getShadowWorldLocation(), x, y, z);
}

void OVViewpointManager::setViewpointLocationToHomeWorld(int32_t viewpointID) {
  requireViewpoint(viewpointID).setHomeBody(OVSolarSystemQueries::get().getObjectByName("earth"));
  setViewpointIdiom(kMainViewpointID, OVViewpointNew::kBound);
}

void OVViewpointManager::moveEyepointHome() {
  setViewpointLocationToHomeWorld(kMainViewpointID);
  setViewpointLocationToHomeWorld(kPickPIPViewpointID);
}

// ==================================================================== aiming

void OVViewpointManager::aimAt(int context, double az, double el, double fov, bool showSpinner) {
  aimAtAzEl(nullptr, context, az, el, fov, showSpinner);
}

void OVViewpointManager::aimAtAzEl(const void*, int context, double az, double el, double fov, bool) {
  if (m_MomentumStop) m_MomentumStop();
  if (!OVUtilsUI::canWeMove()) return;
  if (OVPrefs::getObject().isOnUnlessCleared(OVPrefFlag::Slew)) {
    slew(az, el, fov, context);
    return;
  }
  if (fov > 0) setFOV(kCurrentViewpoint, 1, fov);
  aim(static_cast<float>(az), static_cast<float>(el));
}

void OVViewpointManager::postDismissDialogs() {
  center().post(isIPad() ? OVNotificationName::dismissPopover : OVNotificationName::popToFront);
}

void OVViewpointManager::aimAtRADec(const void* contextObject, int context, OfDateRaDec place, double fov,
                                    bool showSpinner, bool removeDialogsIfNeeded) {
  if (removeDialogsIfNeeded) postDismissDialogs();
  double az = 0, el = 0;
  if (isVisRefLocalHorizon(kMainViewpointID)) {
    OVUtilsAngle::getAzEl(place.ra, place.dec, az, el, getSkyLST(), currentObserver().latitude);
  } else if (isSpaceflight(kMainViewpointID)) {
    equatorialToEcliptic(az, el, place.ra, place.dec);
  } else {
    az = kTwoPi - place.ra;
    el = place.dec;
  }
  aimAtAzEl(contextObject, context, az, el, fov, showSpinner);
}

void OVViewpointManager::aimAtRADec(const void* contextObject, int context, J2000RaDec place, double fov,
                                    bool showSpinner, bool removeDialogsIfNeeded) {
  // A locked view aims at the same catalogue place every frame.
  Precessed& p = m_LastPrecessed;
  const double jd = getAstroJulianDate();
  if (p.jd != jd || p.place.ra != place.ra || p.place.dec != place.dec) p = {jd, place, precessToDate(place, jd)};
  aimAtRADec(contextObject, context, p.ofDate, fov, showSpinner, removeDialogsIfNeeded);
}

void OVViewpointManager::aim(float az, float el) {
  requireViewpoint(kCurrentViewpoint).setLookangle(OVViewpointNew::kAimProviderAim, az, el);
}

void OVViewpointManager::aimAtSolarSystemObjectWithName(const std::optional<std::string>& name, double fov) {
  if (!name) return;
  const std::string lower = lowerCased(*name);
  if (!isSpaceflight(kMainViewpointID) && lower == "earth") {
    OVError::alert(std::nullopt, ov::localized("Hey! You can't center the Earth when on the Earth."),
                   ov::localized("Sorry"));
    return;
  }
  postDismissDialogs();
  std::string lookup = lower;
  const int edition = getAppType();
  if (edition == 3 || edition == 6) {
    OVSolarSystemQueries& scene = OVSolarSystemQueries::get();
    if (const OVSceneBody body = scene.getObjectByName(*name)) {
      const std::string nodeName = scene.getNodeName(body);
      if (nodeName != "<none>" && *name != "moon") lookup = lowerCased(nodeName);
    }
  }
  // The engine wants a satellite's planet; the planets-and-moons table knows it.
  std::string parent;
  for (const ObjectRecord& row : PlanetsAndMoonsTable::instance().getArray()) {
    const ov::Value* searchname = ov::find(row, "searchname");
    if (searchname && searchname->toString() == lookup) {
      if (const ov::Value* p = ov::find(row, "parent")) parent = lowerCased(p->toString());
      break;
    }
  }
  double ra = 0, dec = 0, az = 0, el = 0;
  getEquLocation(lookup, parent, ra, dec, getAstroJulianDate(), currentObserver());
  if (isVisRefLocalHorizon(kMainViewpointID)) {
    OVUtilsAngle::getAzEl(ra, dec, az, el, getSkyLST(), currentObserver().latitude);
  } else if (isSpaceflight(kMainViewpointID)) {
    double a = 0, d = 0;
    getCoordsOfSolarSystemObjectsInSpaceflightMode(*name, a, d);
    equatorialToEcliptic(az, el, a, -d);
  } else {
    az = kTwoPi - ra;
    el = dec;
  }
  aimAtAzEl(name->c_str(), kCenterContext, az, el, fov, false);
  OVSounds::getObject().playBeep(6);
}

void OVViewpointManager::centerSETITargets() {
  OVTelescopeArrayStatus& array = OVTelescopeArrayStatus::get();
  if (!array.isConfigured()) {
    OVError::alert(std::nullopt, ov::localized("The Allen Telescope Array status service is not configured"),
                   ov::localized("OK"));
    return;
  }
  const int state = array.getATAState();
  double ra = 0, dec = 0;
  // Idle, no status, or no beam whose place is known: nothing to aim at.
  if (state == OVTelescopeArrayStatus::kIdle || state == OVTelescopeArrayStatus::kNoData ||
      !array.getBeamClusterRA(ra, dec)) {
    OVError::alert(std::nullopt, ov::localized("Allen Telescope Array is not currently active"), ov::localized("OK"));
    return;
  }
  const double fov = OVPrefs::getObject().isOn(OVPrefFlag::CentreOnTelescopeArrayTargets) ? -1 : kSETIFOV;
  // The array reports J2000 coordinates; the aim converts them for the frame.
  aimAtRADec(nullptr, kCenterContext, J2000RaDec{ra, dec}, fov, false, false);
}

void OVViewpointManager::getCoordsOfSolarSystemObjectsInSpaceflightMode(const std::string& name, double& ra,
                                                                        double& dec) {
  const Vec3D body = OVSolarSystemQueries::get().getWorldLocationD(name);
  const Vec3D camera = requireViewpoint(kMainViewpointID).getWorldLocation();
  double r = 0, longitude = 0, latitude = 0;
  xyzToSpherical(r, longitude, &latitude, true, body.x - camera.x, body.y - camera.y, body.z - camera.z);
  double lambda = 0, beta = 0;
  equatorialToEcliptic(lambda, beta, longitude, latitude);
  lambda = std::fmod(lambda, kTwoPi);
  if (lambda < 0) lambda += kTwoPi;
  ra = kTwoPi - lambda;
  dec = beta;
}

// ============================================================ slew and lock

void OVViewpointManager::slew(double az, double el, double finalFOV, int32_t context) {
  const double r = OVViewpointNew::kSlewRadius;
  const Vec3D direction{r * std::cos(el) * std::cos(az), r * std::sin(el), r * std::cos(el) * std::sin(az)};
  const double zoomTo = OVPrefs::getObject().isOn(OVPrefFlag::AutoZoomDuringSlews) ? finalFOV : -1;
  requireViewpoint(kCurrentViewpoint).beginSlew(direction, kAzElSlewLength, context, zoomTo);
}

void OVViewpointManager::slewToVector(const Vec3D& direction, double finalFOV, int32_t context) {  // offered
  requireViewpoint(kCurrentViewpoint).beginSlew(direction, kVectorSlewLength, context, finalFOV);
}

bool OVViewpointManager::isSlewing() { return requireViewpoint(kCurrentViewpoint).isSlewing(); }

bool OVViewpointManager::updateSlew() {
  requireViewpoint(kCurrentViewpoint).stepSlew();
  return true;
}

bool OVViewpointManager::lockOnObject(const ObjectRecord& record, int32_t) {
  unlockFromObject(0);
  m_LockedOnObject = true;
  const bool found = m_LockObject->setLockObject(record);
  const ov::Value* bestname = ov::find(record, OVNotificationKey::bestname);
  m_LockedObject = bestname ? bestname->toString() : std::string();
  if (found) center().post(OVNotificationName::lockedTarget, record);
  return found;
}

void OVViewpointManager::unlockFromObject(int32_t) {
  m_LockedOnObject = false;
  center().post(OVNotificationName::unlockedFromTarget);
}

bool OVViewpointManager::lockOnCurrentObject() {
  const ObjectRecord record = m_LockObject->getObjectDictionary();
  return lockOnObject(record, 0);
}

void OVViewpointManager::aimAtLockedObject() {
  double ra = 0, dec = 0;
  switch (m_LockObject->getObjectPosition(ra, dec)) {
    case OVLockObject::Source::None: return;  // no coordinates: hold the view where it is
    case OVLockObject::Source::Catalogue:
      aimAtRADec(nullptr, kCenterContext, J2000RaDec{ra, dec}, 0, false, false);
      return;
    default: aimAtRADec(nullptr, kCenterContext, OfDateRaDec{ra, dec}, 0, false, false); return;
  }
}

void OVViewpointManager::freeFlightMode() {  // offered
  m_LockedOnObject = false;
  m_LockedObject.clear();
}

// ============================================================ notifications

void OVViewpointManager::handleNotifications(const ov::Notification& n) {
  namespace N = OVNotificationName;
  if (m_LockedOnObject) unlockFromObject(0);
  const ov::Dict& info = n.info();
  if (n.name == N::lookangleChangedByCompass) {
    updateAzEl();
  } else if (n.name == N::centerSETI) {
    centerSETITargets();
  } else if (n.name == N::centerSolarSystemObject) {
    std::optional<std::string> name = ov::getString(info, OVNotificationKey::searchname);
    if (!name) {
      if (auto best = ov::getString(info, OVNotificationKey::bestname)) name = lowerCased(*best);
    }
    aimAtSolarSystemObjectWithName(name, kSolarSystemFOV);
  } else if (n.name == N::aimAtDSO) {
    const J2000RaDec place{floatOf(info, OVNotificationKey::ra), floatOf(info, OVNotificationKey::dec)};
    aimAtRADec(nullptr, kCenterContext, place, kDSOFOV, true, true);
  } else if (n.name == N::aimRADecl) {
    OVPrefsManager::getObject().turnOff(OVPrefFlag::CompassAiming, N::turnOffCompass);
    namespace K = OVNotificationKey;
    const float ra = floatOf(info, K::ra), dec = floatOf(info, K::dec);
    const float raRads = floatOf(info, K::raRads), decRads = floatOf(info, K::decRads), fov = floatOf(info, K::fov);
    const bool useRads = raRads != 0 || decRads != 0;
    const double a = useRads ? raRads : ra, d = useRads ? decRads : dec;
    const double field = fov == 0 ? -1 : fov / kDegreesPerRadian;
    if (SkyObject::isOfDate(info))
      aimAtRADec(nullptr, kCenterContext, OfDateRaDec{a, d}, field, true, true);
    else
      aimAtRADec(nullptr, kCenterContext, J2000RaDec{a, d}, field, true, true);
  } else if (n.name == N::slewStart) {
    slewingStatus(1);
  } else if (n.name == N::slewDone) {
    slewingStatus(2);
  } else if (n.name == N::lockTarget) {
    // A locked view follows its object; compass aiming would hold it still.
    OVPrefsManager::getObject().turnOff(OVPrefFlag::CompassAiming, N::turnOffCompass);
    lockOnObject(info, 0);
  } else if (n.name == N::turnOnCompass) {
    center().post(N::unlockFromTarget);
  }
}
