#include "skyview/OVViewpointNew.h"

#include <cmath>

#include "astro/OVAstroLib.h"
#include "astro/Units.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

// Into [0, 2 pi) with the single-precision turn.
double reduceAzimuth(double a) {
  double r = std::fmod(a, OVViewpointNew::kTwoPi);
  if (r < 0) r += OVViewpointNew::kTwoPi;
  return r;
}

Vec3D forward(double azimuth, double elevation, double radius) {
  return {radius * std::cos(elevation) * std::cos(azimuth), radius * std::sin(elevation),
          radius * std::cos(elevation) * std::sin(azimuth)};
}

Vec3D plus(const Vec3D& a, const Vec3D& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

OVSolarSystemQueries& scene() { return OVSolarSystemQueries::get(); }

// The context travels as the notification's object, no user info.
void postSlewNotification(const char* name, const ov::Dict& context) {
  ov::Notification n{name, std::nullopt, &context};
  ov::NotificationCenter::defaultCenter().post(n);
}

}  // namespace

OVViewpointNew::OVViewpointNew() = default;

OVViewpointNew& OVViewpointNew::getDefaultViewpoint() {  // offered
  static OVViewpointNew* record = [] {
    auto* v = new OVViewpointNew;
    v->m_FOV = 0;
    v->m_HoverScale = 0;
    v->m_AllowedIdioms = 0;
    v->m_Idiom = 0;
    v->m_FrameOfReference = 0;
    return v;
  }();
  return *record;
}

double OVViewpointNew::getFOV(int type) const { return type == 2 ? m_FOV : m_FOV * kDegreesPerRadian; }

void OVViewpointNew::getRADec(double& ra, double& dec) const {  // offered
  ra = m_LookRA;
  dec = m_LookDec;
}

void OVViewpointNew::setRADec(double ra, double dec) {  // offered
  m_LookRA = ra;
  m_LookDec = dec;
}

bool OVViewpointNew::isHover() const { return m_Idiom == kHover && (m_AllowedIdioms & kAllowHover); }
bool OVViewpointNew::isFreeflight() const { return m_Idiom == kFreeflight && (m_AllowedIdioms & kAllowFreeflight); }
bool OVViewpointNew::isFixed() const { return m_Idiom == kFixed && (m_AllowedIdioms & kAllowFixed); }
bool OVViewpointNew::isShadow() const { return m_Idiom == kShadow && (m_AllowedIdioms & kAllowShadow); }

int64_t OVViewpointNew::getFrameOfReference() const {
  if (m_Idiom == kBound)
    m_FrameOfReference =
        OVPrefs::getObject().isOnIgnoringClear(OVPrefFlag::ChartMode) ? kCelestialEquator : kLocalHorizon;
  else
    m_FrameOfReference = kEcliptic;
  return m_FrameOfReference;
}

Vec3D OVViewpointNew::refreshWorldLocation() {
  if (m_Idiom == kBound && m_TargetBody) m_WorldLocation = scene().getPositionD(m_TargetBody);
  return m_WorldLocation;
}

Vec3D OVViewpointNew::getShadowWorldLocation() {
  if (m_TargetBody) m_WorldLocation = plus(scene().getPositionD(m_TargetBody), m_TargetOffset);
  return m_WorldLocation;
}

void OVViewpointNew::setLookPoint(const Vec3D* point) {
  if (!point) {
    m_LookPointValid = false;
    return;
  }
  m_LookPoint = *point;
  m_Orientation = lookAtQuaternion(m_EyePoint, *point, Vec3D{0, 1, 0});
  m_EyeOffset = {m_EyePoint.x - point->x, m_EyePoint.y - point->y, m_EyePoint.z - point->z};
  m_LookPointValid = true;
}

void OVViewpointNew::setLookangle(int64_t aimProvider, double azimuth, double elevation) {
  if (elevation > -100) m_LookElevation = elevation;
  m_LookAzimuth = reduceAzimuth(azimuth);
  m_AimProvider = aimProvider;
  Vec3D p;
  sphericalToXYZ(p.x, p.y, p.z, azimuth, m_LookElevation, 1);
  setLookPoint(&p);
}

void OVViewpointNew::addLookangleDelta(double deltaAz, double deltaEl) {
  m_LookAzimuth = reduceAzimuth(m_LookAzimuth + deltaAz);
  m_LookElevation += deltaEl;
}

void OVViewpointNew::setLookangleDeltas(double deltaAz, double deltaEl) {
  m_AzimuthDelta = deltaAz;
  m_ElevationDelta = deltaEl;
}

void OVViewpointNew::foldLookangleDeltas() {
  m_LookAzimuth = reduceAzimuth(m_LookAzimuth + m_AzimuthDelta);
  m_LookElevation += m_ElevationDelta;
  m_AzimuthDelta = m_ElevationDelta = 0;
}

void OVViewpointNew::getLookangle(const std::string* targetName, double& azimuth, double& elevation,
                                  OVHoverTarget* hover) {
  azimuth = m_LookAzimuth + m_AzimuthDelta;
  elevation = m_LookElevation + m_ElevationDelta;
  const OVPrefs& prefs = OVPrefs::getObject();
  if (prefs.isOn(OVPrefFlag::AugmentedReality) && prefs.isOn(OVPrefFlag::VRSplitView)) {
    elevation = 0.5235987755982988 - elevation;
    azimuth += M_PI;
  }
  if (targetName && (m_AllowedIdioms & kAllowHover) && m_Idiom == kHover && hover) {
    const Vec3D position = scene().getWorldLocationD(*targetName);
    m_HoverDistance = m_HoverBaseDistance * m_HoverScale;
    hover->filled = true;
    hover->name = *targetName;
    hover->distance = m_HoverDistance;
    hover->position = position;
  }
}

bool OVViewpointNew::setHover(const std::string& targetName, bool turnOnNow, double baseDistance, double scale) {
  m_HoverScale = scale;
  m_HoverBaseDistance = baseDistance;
  m_TargetBodyName = targetName;
  if (m_TargetBody) {
    scene().setHoverTarget(m_TargetBody, false);
    scene().setDrawState(m_TargetBody, OVSolarSystemQueries::kDrawDefault);
  }
  m_TargetBody = scene().getObjectByName(targetName);
  if (m_TargetBody) scene().setHoverTarget(m_TargetBody, true);
  if (turnOnNow) {
    m_Idiom = kHover;
    if (m_TargetBody) scene().setDrawState(m_TargetBody, OVSolarSystemQueries::kDrawDefault);
  }
  return static_cast<bool>(m_TargetBody);
}

void OVViewpointNew::setIdiom(int64_t idiom) {
  m_Idiom = idiom;
  if (m_TargetBody)
    scene().setDrawState(
        m_TargetBody, idiom == kBound ? OVSolarSystemQueries::kDrawBoundToEarth : OVSolarSystemQueries::kDrawDefault);
}

void OVViewpointNew::setFixedParameters(const std::string& targetName, const Vec3D& offset) {
  m_TargetBodyName = targetName;
  m_TargetBody = scene().getObjectByName(targetName);
  if (!m_TargetBody) OV_ASSERT(0);
  scene().setShadowTarget(m_TargetBody, false);
  scene().setDrawState(m_TargetBody, OVSolarSystemQueries::kDrawDefault);
  m_Idiom = kFixed;
  m_MajorMode = kSpaceflight;
  m_WorldLocation = plus(scene().getPositionD(m_TargetBody), offset);
}

void OVViewpointNew::setShadowParameters(const std::string& targetName, const Vec3D& offset) {
  m_TargetBodyName = targetName;
  m_TargetOffset = offset;
  m_TargetBody = scene().getObjectByName(targetName);
  if (!m_TargetBody) OV_ASSERT(0);
  scene().setShadowTarget(m_TargetBody, true);
  scene().setDrawState(m_TargetBody, OVSolarSystemQueries::kDrawDefault);
  m_Idiom = kShadow;
  m_MajorMode = kSpaceflight;
  m_WorldLocation = plus(scene().getPositionD(m_TargetBody), m_TargetOffset);
}

void OVViewpointNew::setHomeBody(OVSceneBody body) {
  if (body && m_TargetBody) m_WorldLocation = scene().getPositionD(m_TargetBody);
  m_TargetBody = body;
}

void OVViewpointNew::beginSlew(const Vec3D& direction, int64_t length, int32_t context, double finalFOV) {
  m_SlewContext = context;
  m_SlewContextObject[OVNotificationKey::centerContext] = context;
  const Vec3D start = forward(m_LookAzimuth, m_LookElevation, kSlewRadius);
  m_Orientation = lookAtQuaternion({}, start, Vec3D{0, 1, 0});
  m_SlewStart = m_Orientation;
  m_LookVector = direction;
  m_SlewEnd = lookAtQuaternion({}, direction, Vec3D{0, 1, 0});
  m_SlewLength = length;
  m_SlewCount = 0;
  m_SlewFinalFOV = finalFOV;
  postSlewNotification(OVNotificationName::slewStart, m_SlewContextObject);
  m_Slewing = true;
}

void OVViewpointNew::stepSlew() {
  if (!m_Slewing) {
    m_Orientation = rotateAboutVertical(m_Orientation, m_SpinRate);
    return;
  }
  ++m_SlewCount;
  double t = static_cast<double>(m_SlewCount) / static_cast<double>(m_SlewLength) - 0.1;
  if (t < 0) t = 0;
  if (t < 0.5) {
    const double e = (1 + std::sin(2 * t * 3.141592654 - 1.570796327)) / 2;
    const OVQuaternion& q0 = m_SlewStart;
    OVQuaternion q1 = m_SlewEnd;
    const double dw = q0.w - q1.w, dx = q0.x - q1.x, dy = q0.y - q1.y, dz = q0.z - q1.z;
    const double sw = q0.w + q1.w, sx = q0.x + q1.x, sy = q0.y + q1.y, sz = q0.z + q1.z;
    // The shorter arc: q1 and -q1 are the same rotation.
    if (!(dw * dw + dx * dx + dy * dy + dz * dz < sw * sw + sx * sx + sy * sy + sz * sz))
      q1 = {-q1.w, -q1.x, -q1.y, -q1.z};
    m_SlewCurrent = slerpQuaternion(q0, q1, e);
    if (m_SlewFinalFOV > 0) {
      if (e < 0.2 && m_FOV < 1.0471975511965976)
        m_FOV *= 1.035;
      else if (e > 0.6 && m_SlewFinalFOV < m_FOV)
        m_FOV *= 0.93;
    }
    m_LookVector = quaternionForward(m_SlewCurrent);
  } else {
    m_Orientation = m_SlewEnd;
    // The view ends on the target, not on the last interpolated direction
    // (which stops about 0.1 % of the turn short), and a zoom ends on its
    // field even when its steps could not narrow that far in time.
    m_LookVector = quaternionForward(m_SlewEnd);
    if (m_SlewFinalFOV > 0 && m_SlewFinalFOV < m_FOV) m_FOV = m_SlewFinalFOV;
    postSlewNotification(OVNotificationName::slewDone, m_SlewContextObject);
    m_Slewing = false;
  }
  const Vec3D& l = m_LookVector;
  double azimuth = std::atan2(l.z, l.x);
  if (azimuth < 0) azimuth += kTwoPi;
  const double length = std::sqrt(l.x * l.x + l.y * l.y + l.z * l.z);
  const double elevation = length > 0 ? std::asin(std::fmax(-1.0, std::fmin(1.0, l.y / length))) : 0;
  setLookangle(kAimProviderAim, azimuth, elevation);
}
