#include "skyview/OVSpaceflightManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

#include "astro/OVSolarSystemQueries.h"
#include "astro/Vec3D.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVSounds.h"
#include "platform/foundation/Singleton.h"
#include "skyview/OVViewMatrixBuilder.h"
#include "skyview/OVViewpointManager.h"

namespace {

// Never destroyed at exit: its destructor unregisters from interfaces whose
// own statics may already be gone by then. Tests reset it.
using SpaceflightManagerInstance = ov::Singleton<OVSpaceflightManager, ov::AtExit::Keep>;

// The body's radius as displayed, in scene units; false without such a body.
bool displayedRadius(const std::string& name, double& radius) {
  OVSolarSystemQueries& scene = OVSolarSystemQueries::get();
  const OVSceneBody body = scene.getObjectByName(name);
  if (!body) return false;
  radius = scene.getRadiusInUnits(body, OVSolarSystemQueries::kUnitScene, true);
  return true;
}

// The offset of the fixed and shadow placements: the stored one when one is
// stored and the body is the current target, else (3r, 0, 3r); false
// without the body.
bool placementOffset(const std::string& name, double x, double y, double z, Vec3D& offset) {
  double r = 0;
  if (!displayedRadius(name, r)) return false;
  const std::string current = OVViewpointManager::getObject().getCurrentTargetName();
  if ((x != 0 || y != 0 || z != 0) && !current.empty() && current == name)
    offset = {x, y, z};
  else
    offset = {3 * r, 0, 3 * r};
  return true;
}

Vec3D plus(const Vec3D& a, const Vec3D& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3D minus(const Vec3D& a, const Vec3D& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3D times(const Vec3D& a, double k) { return {a.x * k, a.y * k, a.z * k}; }
double dot(const Vec3D& a, const Vec3D& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double length(const Vec3D& a) { return std::sqrt(dot(a, a)); }
Vec3D unit(const Vec3D& a) {
  const double l = length(a);
  return l > 0 ? times(a, 1 / l) : a;
}

// `from` turned toward `to` (both unit) by `angle`, or as far as `to` when
// that is nearer; `from` when the two are parallel.
Vec3D turnedToward(const Vec3D& from, const Vec3D& to, double angle) {
  const Vec3D across = minus(to, times(from, dot(to, from)));
  if (length(across) < 1e-9) return from;
  const double between = std::acos(std::clamp(dot(from, to), -1.0, 1.0));
  const double a = std::min(angle, between);
  return unit(plus(times(from, std::cos(a)), times(unit(across), std::sin(a))));
}

// The camera of viewpoint 0 stands where the manager put it; where it is.
Vec3D cameraPlace() {
  OVViewpointManager& manager = OVViewpointManager::getObject();
  Vec3D w;
  if (manager.isShadowMode(0))
    manager.getShadowWorldLocation(0, w.x, w.y, w.z);
  else
    manager.getWorldLocation(0, w.x, w.y, w.z);
  return w;
}

}  // namespace

OVSpaceflightManager& OVSpaceflightManager::getObject() { return SpaceflightManagerInstance::get(); }

void OVSpaceflightManager::resetForTesting() { SpaceflightManagerInstance::reset(); }

OVSpaceflightManager::OVSpaceflightManager() {
  namespace N = OVNotificationName;
  m_Observer.observe({N::hoverOverTarget, N::fixedInSpace, N::shadowTarget, N::flybyTarget, N::flyingStopped,
                      N::returnToEarth, N::orbitEarth, N::switchingToSpaceflight},
                     [this](const ov::Notification& n) { handleNotifications(n); });
}

void OVSpaceflightManager::hoverOverTarget(const std::string& name, double multiplier) {
  double r = 0;
  if (name.empty() || !displayedRadius(name, r)) return;
  OVViewpointManager::getObject().setHoverParameters(0, name, (multiplier == 0 ? 5 : multiplier) * r, 1.0, true);
}

void OVSpaceflightManager::setFixedNearTarget(const std::string& name, double x, double y, double z) {
  Vec3D o;
  if (!placementOffset(name, x, y, z, o)) return;
  OVViewpointManager& manager = OVViewpointManager::getObject();
  manager.setFixedParameters(0, name, o.x, o.y, o.z);
  manager.setViewpointIdiom(0, 4);
  lookAtTarget(name);
}

void OVSpaceflightManager::shadowTarget(const std::string& name, double x, double y, double z) {
  Vec3D o;
  if (!placementOffset(name, x, y, z, o)) return;
  OVViewpointManager::getObject().setShadowParameters(0, name, o.x, o.y, o.z);
  lookAtTarget(name);
}

void OVSpaceflightManager::flybyTarget(const std::string& name) {
  double r = 0;
  if (!displayedRadius(name, r)) return;
  float p[3] = {0, 0, 0};
  OVSolarSystemQueries::get().getWorldPosition(name, p);
  OVViewpointManager::getObject().setFreeflightParameters(0, p[0] + 5 * r, p[1], p[2] + 5 * r, true);
  lookAtTarget(name);
}

void OVSpaceflightManager::lookAlong(const Vec3D& direction) {
  const Vec3D d = unit(direction);
  if (length(d) == 0) return;
  // The spaceflight look rotation RotX(el) x RotY(-(az + offset)) takes
  // (sin(az + offset) cos el, sin el, -cos(az + offset) cos el) to the view axis.
  OVViewpointManager& manager = OVViewpointManager::getObject();
  manager.setLookangleDeltasAzEl(0, 0, 0);
  manager.setLookangles(0, std::atan2(d.x, -d.z) - OVViewMatrixBuilder::kAzimuthOffset,
                        std::asin(std::clamp(d.y, -1.0, 1.0)));
}

void OVSpaceflightManager::lookAtTarget(const std::string& name) {
  OVSolarSystemQueries& scene = OVSolarSystemQueries::get();
  const OVSceneBody body = scene.getObjectByName(name);
  if (body) lookAlong(minus(scene.getPositionD(body), cameraPlace()));
}

Vec3D OVSpaceflightManager::litSide(const std::string& name) {
  OVSolarSystemQueries& scene = OVSolarSystemQueries::get();
  const OVSceneBody body = scene.getObjectByName(name);
  if (!body) return {0, 0, 1};
  const Vec3D place = scene.getPositionD(body);
  // Toward the Sun, which stands at the scene's origin.
  const Vec3D side = length(place) > 0 ? unit(times(place, -1)) : Vec3D{0, 0, 1};
  // The Moon keeps its near side to the camera: from the Earth's direction
  // turned toward the Sun by half the angle between them, by no more than
  // kMoonMostTurn (a crescent near new moon rather than the far side).
  if (scene.getNodeName(body) == "moon") {
    const Vec3D toEarth = minus(scene.getWorldLocationD("earth"), place);
    if (length(toEarth) > 0) {
      const Vec3D earth = unit(toEarth);
      const double between = std::acos(std::clamp(dot(earth, side), -1.0, 1.0));
      return turnedToward(earth, side, std::min(between / 2, kMoonMostTurn));
    }
  }
  // Raised toward the pole, so that rings open out (the ecliptic's north
  // when the pole lies along the line of sight).
  Vec3D pole = scene.getPoleD(body);
  if (length(minus(pole, times(side, dot(pole, side)))) < 0.2) pole = {0, 1, 0};
  return turnedToward(side, unit(pole), kLitSideRaise);
}

void OVSpaceflightManager::openOnLitSide(const std::string& name) {
  OVSolarSystemQueries& scene = OVSolarSystemQueries::get();
  const OVSceneBody body = scene.getObjectByName(name);
  if (!body) return;
  OVViewpointManager& manager = OVViewpointManager::getObject();
  const Vec3D place = scene.getPositionD(body), side = litSide(name);
  // The camera keeps its distance and moves round to the lit side; a hover
  // camera follows its look by itself.
  const Vec3D at = times(side, length(minus(cameraPlace(), place)));
  switch (manager.getViewpointIdiom(0)) {
    case 3: manager.setShadowParameters(0, name, at.x, at.y, at.z); break;
    case 4:
      manager.setFixedParameters(0, name, at.x, at.y, at.z);
      manager.setViewpointIdiom(0, 4);
      break;
    case 2: manager.setFreeflightParameters(0, place.x + at.x, place.y + at.y, place.z + at.z, true); break;
    default: break;
  }
  lookAlong(times(side, -1));
}

void OVSpaceflightManager::setShadowOffsets(double x, double y, double z) {
  m_ShadowOffsetX = x;
  m_ShadowOffsetY = y;
  m_ShadowOffsetZ = z;
}

void OVSpaceflightManager::getShadowOffsets(double& x, double& y, double& z) const {  // offered
  x = m_ShadowOffsetX;
  y = m_ShadowOffsetY;
  z = m_ShadowOffsetZ;
}

void OVSpaceflightManager::handleNotifications(const ov::Notification& n) {
  namespace N = OVNotificationName;
  const ov::Dict& info = n.info();
  std::string name = ov::getString(info, OVNotificationKey::searchname).value_or("");
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  ov::NotificationCenter& center = ov::NotificationCenter::defaultCenter();
  if (n.name == N::hoverOverTarget) {
    center.post(N::unlockFromTarget);
    hoverOverTarget(name, ov::getDouble(info, OVNotificationKey::hoverMultiplier).value_or(0));
  } else if (n.name == N::fixedInSpace) {
    center.post(N::unlockFromTarget);
    setFixedNearTarget(name, m_ShadowOffsetX, m_ShadowOffsetY, m_ShadowOffsetZ);
  } else if (n.name == N::shadowTarget) {
    center.post(N::unlockFromTarget);
    shadowTarget(name, m_ShadowOffsetX, m_ShadowOffsetY, m_ShadowOffsetZ);
  } else if (n.name == N::flybyTarget) {
    flybyTarget(name);
  } else if (n.name == N::flyingStopped) {
    OVPrefs::getObject().setTimeState(OVTimeStateRestore);
    OVSounds::getObject().playBeep(9);
  } else if (n.name == N::returnToEarth) {
    OVViewpointManager::getObject().moveEyepointHome();
  }
}
