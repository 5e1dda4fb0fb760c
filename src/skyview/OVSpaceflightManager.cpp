#include "skyview/OVSpaceflightManager.h"

#include <cctype>
#include <memory>

#include "astro/OVSolarSystemQueries.h"
#include "astro/Vec3D.h"
#include "core/OVNotificationName.h"
#include "core/OVPrefs.h"
#include "core/OVSounds.h"
#include "platform/foundation/Singleton.h"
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
}

void OVSpaceflightManager::shadowTarget(const std::string& name, double x, double y, double z) {
  Vec3D o;
  if (!placementOffset(name, x, y, z, o)) return;
  OVViewpointManager::getObject().setShadowParameters(0, name, o.x, o.y, o.z);
}

void OVSpaceflightManager::flybyTarget(const std::string& name) {
  double r = 0;
  if (!displayedRadius(name, r)) return;
  float p[3] = {0, 0, 0};
  OVSolarSystemQueries::get().getWorldPosition(name, p);
  OVViewpointManager::getObject().setFreeflightParameters(0, p[0] + 5 * r, p[1], p[2] + 5 * r, true);
}

void OVSpaceflightManager::setShadowOffsets(double x, double y, double z) {
  m_ShadowOffsetX = x;
  m_ShadowOffsetY = y;
  m_ShadowOffsetZ = z;
}

void OVSpaceflightManager::getShadowOffsets(double& x, double& y, double& z) const {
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
